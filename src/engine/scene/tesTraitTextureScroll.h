#pragma once
// Scrolls an image's texture coordinates, its mask coordinates or both along one axis by the periodic value.
// Attached to an image it switches the image's texture wrapping on, so the scrolled texture repeats;
// removed it puts that axis' offsets back to 0.
#include "engine/scene/tesTraitTransformBase.h"

class tesTraitTextureScroll : public tesTraitTransformBase
{
public:
    enum Target : int32_t { TargetTexture = 1, TargetMask = 2, TargetBoth = 3 };

    void OnAttach(hcObject* target, bool loaded) override;
    void OnDetach(hcObject* target) override;
    void Load(hcXML* xml) override;
    // Never writes the phase: the scroll restarts with every load.
    void Save(hcXML* xml, int flag) override;

    int32_t GetTarget() const { return m_target; }
    void SetTarget(int32_t target) { m_target = target; }

protected:
    explicit tesTraitTextureScroll(bool vertical) : m_vertical(vertical) {}
    const char* GetAttachableKind() const override { return "Image"; }
    void Apply(hcObject& target, float value) override;

private:
    bool m_vertical;
    int32_t m_target = TargetTexture;
};

class tesTraitTextureU : public tesTraitTextureScroll
{
public:
    tesTraitTextureU() : tesTraitTextureScroll(false) {}
    std::string GetTypeName() const override { return "AnimateTextureX"; }
    std::string GetDisplayName() const override { return "Scroll texture (u)"; }
};

class tesTraitTextureV : public tesTraitTextureScroll
{
public:
    tesTraitTextureV() : tesTraitTextureScroll(true) {}
    std::string GetTypeName() const override { return "AnimateTextureY"; }
    std::string GetDisplayName() const override { return "Scroll texture (v)"; }
};
