/*
 * Offers each failed load to the observers first and logs it only if handled is still false; the
 * notifier is created on demand, and anew after Destroy.
 */
#include "engine/graphics/ResourceLoadErrorNotifier.h"

#include "engine/core/hcDebug.h"

namespace {
ResourceLoadErrorNotifier* g_notifier = nullptr;
} // namespace

ResourceLoadErrorNotifier* ResourceLoadErrorNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new ResourceLoadErrorNotifier();
    return g_notifier;
}

void ResourceLoadErrorNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}

void ResourceLoadErrorNotifier::Report(int code, const std::string& text, const std::string& subject)
{
    ResourceLoadError error{code, text, subject, false};
    // The callback takes the error by reference, and the flag read next carries an observer's
    // answer back.
    NotifyAll(&hcObserver<ResourceLoadErrorNotifier>::OnResourceLoadError, error);
    if (error.handled) return;
    // The text is logged as it is, never used as a format.
    if (!subject.empty()) LogError(hcDebug::Get(), "%s: %s", subject.c_str(), text.c_str());
    else LogError(hcDebug::Get(), "%s", text.c_str());
}
