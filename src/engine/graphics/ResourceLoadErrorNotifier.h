#pragma once
// Announces failed resource loads to whoever listens (the editor shows them); unhandled ones go to the log.
#include "engine/core/hcObservable.h"

#include <string>

struct ResourceLoadError
{
    int code = 0;
    std::string text;    // what failed
    std::string subject; // whose load failed
    bool handled = false;
};

class ResourceLoadErrorNotifier;

template <>
class hcObserver<ResourceLoadErrorNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // Set error.handled when the failure was dealt with.
    virtual void OnResourceLoadError(ResourceLoadError& error) = 0;
};

class ResourceLoadErrorNotifier : public hcObservable<ResourceLoadErrorNotifier>
{
public:
    static ResourceLoadErrorNotifier* Get();
    static void Destroy();

    void Report(int code, const std::string& text, const std::string& subject);
};
