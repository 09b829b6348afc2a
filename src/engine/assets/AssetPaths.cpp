#include "engine/assets/AssetPaths.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "platform/os/StoredPath.h"

std::string ResolveAssetPath(const std::string& stored)
{
    if (stored.empty()) return {};
    std::string relative;
    if (!platform::os::NormaliseStoredPath(stored, relative)) {
        LogError(hcDebug::Get(), "Refused asset path outside the root folder: %s", stored.c_str());
        return {};
    }
    bool caseFolded = false;
    const std::string resolved =
        platform::os::ResolveStoredPath(hcAssetManager::Get()->GetRootFolder(), stored, &caseFolded);
    if (caseFolded) LogWarning(hcDebug::Get(), "Asset path %s matched %s by ignoring case", stored.c_str(), resolved.c_str());
    return resolved;
}
