#pragma once
// Announces every asset definition added one at a time (imports) to listeners that rebuild their views of
// the asset library.
#include "engine/core/hcObservable.h"

class hcAssetDefinition;
class hcAssetNotifier;

template <>
class hcObserver<hcAssetNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnAssetDefinitionAdded(hcAssetDefinition definition) = 0;
};

class hcAssetNotifier : public hcObservable<hcAssetNotifier>
{
public:
    static hcAssetNotifier* Get();
    static void Destroy();
    static bool Exists();
};
