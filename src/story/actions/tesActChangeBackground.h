#pragma once
// Replaces the texture of the current page's background while the story plays, optionally cross-fading: an
// image of the old texture laid first under the camera fades out and removes itself while the new texture
// already shows beneath it. May hold the runner for the fade time. In the editor it previews the new texture
// on the page being edited.
#include "story/actions/tesWaitAction.h"

#include <string>

class tesPage;

class tesActChangeBackground : public tesWaitAction
{
public:
    tesActChangeBackground();

    void FillPropertySet(hcPropertySet* set) override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return "background"; }
    std::string GetSummary() const override;
    void CollectDependencies(hcAssetDependencySet& set) override;

    const std::string& GetTextureName() const { return m_texture; }
    void SetTextureName(const std::string& name) { m_texture = name; }
    bool GetFade() const { return m_fade; }
    void SetFade(bool fade) { m_fade = fade; }

private:
    // The image of the old texture that fades out over the scene, when every condition for it holds.
    void StartCrossFade(const class tesPageBackground& background);

    std::string m_texture;
    std::string m_previousTexture;
    bool m_previousColor = false;
    bool m_fade = false;
    tesPage* m_previewPage = nullptr;
};
