#pragma once
// Shows a saved game's thumbnail on its image while the story plays (the texture the saved-game provider
// registers as "GameStateThumbnail#<slot>"), and the editor's placeholder picture while editing. It follows
// the asset manager's named textures whenever it is attached.
#include "engine/assets/hcAssetManager.h"
#include "engine/scene/tesTraitStoryState.h"

class hcTexture;

class tesTraitGameStateThumbnail : public tesTraitSavedGameSlot, public hcObserver<hcAssetManager>
{
public:
    ~tesTraitGameStateThumbnail() override;

    std::string GetTypeName() const override { return "GameStateThumbnail"; }
    std::string GetDisplayName() const override { return "Show game state thumbnail"; }
    void OnAttach(hcObject* target, bool loaded) override;
    void OnDetach(hcObject* target) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;
    bool CanAttachTo(hcObject* object) override;

    void OnNamedTexturesChanged() override { Refresh(); }

    void Refresh() override;

private:
    void StopObservingAssets();

    bool m_observingAssets = false;
};

// The picture thumbnail traits show while editing; the editor sets it at start-up. Owned from here on:
// setting another one deletes the previous.
void SetThumbnailPlaceholder(hcTexture* texture);
hcTexture* GetThumbnailPlaceholder();
// Deletes the placeholder; the editor calls it when it shuts down.
void ReleaseThumbnailPlaceholder();
