#pragma once
// Announces that the asset library changed as a whole: it was reloaded (EditorApp::RebuildAssetLibrary), or
// an import wrote new library files and assets. Views of the library (the asset browsers) rebuild. Whatever
// changes the library calls AssetLibraryNotifier::Get()->Announce().
#include "engine/core/hcObservable.h"
#include "story/model/tesNotifierInstance.h"

class AssetLibraryNotifier;

template <>
class hcObserver<AssetLibraryNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnAssetLibraryChanged() {}
};

class AssetLibraryNotifier : public hcObservable<AssetLibraryNotifier>, public tesNotifierInstance<AssetLibraryNotifier>
{
public:
    void Announce() { NotifyAll(&Observer::OnAssetLibraryChanged); }
};
