/*
 * Builds the folder trees for assets, audio and fonts. Each Populate clears the tree and its
 * choices together, adds the choice for "nothing selected", files the names into folders and
 * finally derives the remaining choices from the tree. That order matters: the special choice must
 * come first, and AddTreeEntries sees only nodes that already exist.
 */
#include "engine/dynamic/tesPropDynamicTreeProviders.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/text/hcNativeFontRenderer.h"

#include <algorithm>

namespace {

// Every asset name of the kind in byte order, each once.
std::vector<std::string> SortedUniqueAssets(const std::string& kind)
{
    std::vector<std::string> names;
    hcAssetManager::Get()->EnumerateAssets(kind, names);
    // std::unique removes only neighbouring duplicates, so the names must be sorted first.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The comparison is case-sensitive; 0 stands for an empty or unknown class, which the filter in
// Populate lets through.
int32_t AudioClassBit(const std::string& audioClass)
{
    if (audioClass == "effect") return tesPropDynamicAudioProvider::Effect;
    if (audioClass == "bgm") return tesPropDynamicAudioProvider::Music;
    if (audioClass == "vocal") return tesPropDynamicAudioProvider::Vocal;
    return 0;
}

} // namespace

void tesPropDynamicAssetTreeProvider::Populate()
{
    ClearTree();
    std::vector<std::string> names;
    // Taken as enumerated: unlike the audio and font lists, these names are neither sorted nor
    // freed of duplicates.
    hcAssetManager::Get()->EnumerateAssets(m_assetKind, names);
    // A texture row's "(None)" is the null texture, which always resolves.
    AddChoice("(None)", m_assetKind == "Texture" ? "null" : "");
    BuildAssetTree(m_assetKind, names, "");
    AddTreeEntries();
}

std::string tesPropDynamicAssetTreeProvider::GetIconName(const std::string& label) const
{
    (void)label;
    return m_assetKind;
}

void tesPropDynamicAudioProvider::Populate()
{
    ClearTree();
    std::vector<std::string> names = SortedUniqueAssets("Audio");
    // Mask 0 skips the filter and with it the definition look-ups.
    if (m_classMask != 0) {
        const hcAssetManager* assets = hcAssetManager::Get();
        // Names of a known class outside the mask go; names without a known class stay.
        std::erase_if(names, [&](const std::string& name) {
            const hcAssetDefinition& definition = assets->FindAssetDefinition("Audio", name, hcAssetManager::kBothCatalogues);
            const int32_t bit = AudioClassBit(definition.GetMeta().GetClass());
            // With mask 3 (Effect and Music), "vocal" has bit 4 and 4 & 3 is 0, so it goes; "bgm"
            // has bit 2 and stays.
            return bit != 0 && (bit & m_classMask) == 0;
        });
    }
    AddChoice("(None)", "");
    BuildAssetTree("Audio", names, "");
    AddTreeEntries();
}

std::string tesPropDynamicAudioProvider::GetIconName(const std::string& label) const
{
    (void)label;
    return "Audio";
}

void tesPropDynamicFontProvider::Populate()
{
    ClearTree();
    AddChoice("(Default)", "");
    // The prefix ends in "\" because folder names are appended directly: filter "Titles" gives
    // "Assets\Titles". Fonts without a filter are filed under "Assets\" itself.
    BuildAssetTree("Font", SortedUniqueAssets("Font"), "Assets\\");
    // Families are added after the assets, so an asset font precedes a system family of the same
    // name in the choices too.
    for (const std::string& family : SystemFontList::Get()) AddTreeNode("System\\", family);
    AddTreeEntries();
}

std::string tesPropDynamicFontProvider::GetIconName(const std::string& label) const
{
    // "(Default)" is looked up like any other label, so it shows "SystemText" unless a font asset
    // has that name.
    return hcAssetManager::Get()->HasAssetDefinition("Font", label, hcAssetManager::kBothCatalogues) ? "Text"
                                                                                                      : "SystemText";
}
