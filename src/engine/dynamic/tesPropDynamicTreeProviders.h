#pragma once
// The folder-tree providers of dynamic properties: assets of one kind, audio assets of some classes, and
// fonts (library fonts under "Assets\", installed families under "System\"). Folders come from the assets'
// filters.
#include "engine/dynamic/tesPropDynamicProvider.h"

class tesPropDynamicAssetTreeProvider : public tesPropDynamicTreeProvider
{
public:
    explicit tesPropDynamicAssetTreeProvider(const std::string& assetKind) : m_assetKind(assetKind) {}

    void Populate() override;
    bool HasIcons() const override { return true; }
    // The asset kind, whatever the label.
    std::string GetIconName(const std::string& label) const override;

private:
    std::string m_assetKind;
};

// Audio assets filtered by class: bit 1 "effect", 2 "bgm", 4 "vocal"; mask 0 lists every audio asset.
class tesPropDynamicAudioProvider : public tesPropDynamicTreeProvider
{
public:
    enum ClassBits : int32_t { Effect = 1, Music = 2, Vocal = 4 };

    explicit tesPropDynamicAudioProvider(int32_t classMask) : m_classMask(classMask) {}

    void Populate() override;
    bool HasIcons() const override { return true; }
    std::string GetIconName(const std::string& label) const override;

private:
    int32_t m_classMask;
};

class tesPropDynamicFontProvider : public tesPropDynamicTreeProvider
{
public:
    void Populate() override;
    bool HasIcons() const override { return true; }
    // "Text" for a font asset of that name, "SystemText" for anything else.
    std::string GetIconName(const std::string& label) const override;
};
