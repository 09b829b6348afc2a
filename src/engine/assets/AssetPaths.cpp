/*
 * Turns the paths written in asset markup into paths of real files, and finds the file behind a
 * texture name by passing the source in its definition through the same resolver.
 */
#include "engine/assets/AssetPaths.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "platform/os/StoredPath.h"

std::string ResolveAssetPath(const std::string& stored, bool report)
{
    if (stored.empty()) return {};
    // Filled by the check but not read afterwards; the resolver below takes the stored text again.
    std::string relative;
    if (!platform::os::NormaliseStoredPath(stored, relative)) {
        if (report) LogError(hcDebug::Get(), "Refused asset path outside the root folder: %s", stored.c_str());
        return {};
    }
    bool caseFolded = false;
    const std::string resolved =
        platform::os::ResolveStoredPath(hcAssetManager::Get()->GetRootFolder(), stored, &caseFolded);
    if (caseFolded && report) LogWarning(hcDebug::Get(), "Asset path %s matched %s by ignoring case", stored.c_str(), resolved.c_str());
    return resolved;
}

std::string TextureFilePath(const std::string& name)
{
    hcAssetManager* manager = hcAssetManager::Get();
    // This test comes before the lookup, so an archived name yields no path even if a catalogue
    // defines it too.
    if (name.empty() || manager->IsArchived(name)) return {};
    const hcAssetDefinition& definition = manager->FindAssetDefinition("Texture", name, hcAssetManager::kBothCatalogues);
    if (!definition.IsDefined()) return {};
    return ResolveAssetPath(hcTexture::SourceOf(definition.GetMarkup()), false);
}
