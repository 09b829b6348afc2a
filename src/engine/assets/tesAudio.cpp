#include "engine/assets/tesAudio.h"

#include "engine/assets/AssetPaths.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/DebugAlloc.h"
#include "platform/os/StoredPath.h"

#include <cstring>

tesAudio::~tesAudio() { CloseArchiveAsset(); }

hcResource* tesAudio::Create() { return new tesAudio(); }

bool tesAudio::IsPacked() const { return hcAssetManager::Get()->IsArchived(m_name); }

bool tesAudio::ReadPackedData(void** block, uint32_t* length)
{
    CloseArchiveAsset();
    hcAssetManager* manager = hcAssetManager::Get();
    if (block == nullptr || length == nullptr || !manager->IsArchived(m_name)) return false;
    m_archiveAsset = manager->GetExternalProvider()->OpenAsset(m_name);
    if (m_archiveAsset == nullptr) return false;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!m_archiveAsset->Open(data, size)) {
        CloseArchiveAsset();
        return false;
    }
    *block = nullptr;
    if (size > 0) {
        *block = DebugAlloc(size, __FILE__, __LINE__);
        std::memcpy(*block, data, size);
    }
    *length = size;
    return true;
}

void tesAudio::CloseArchiveAsset()
{
    delete m_archiveAsset;
    m_archiveAsset = nullptr;
}

std::string tesAudio::GetSourcePath() const
{
    const std::string resolved = ResolveAssetPath(m_source);
    if (!resolved.empty()) return resolved;
    std::string relative;
    if (!platform::os::NormaliseStoredPath(m_source, relative)) return {};
    return platform::os::JoinPath(hcAssetManager::Get()->GetRootFolder(), relative);
}
