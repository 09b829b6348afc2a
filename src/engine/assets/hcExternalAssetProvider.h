#pragma once
// The abstract source of archived assets (the packages of a built game). The asset manager holds and owns
// one; the archive subsystem supplies the implementation.
#include <cstdint>
#include <string>

class tesArchive;

// One archived entry. Open reads it whole into a block the asset owns (allocated with DebugAlloc), valid
// until Close or deletion; a failed read logs "Failed to load %s" with the entry's location.
class hcExternalAsset
{
public:
    virtual ~hcExternalAsset() = default;
    virtual bool Open(uint8_t*& data, uint32_t& size) = 0;
    virtual void Close() = 0;
};

// Names are matched exactly, as the archives' indexes store them.
class hcExternalAssetProvider
{
public:
    virtual ~hcExternalAssetProvider() = default;
    // A new asset for the entry of that name, owned by the caller; or null.
    virtual hcExternalAsset* OpenAsset(const std::string& name) = 0;
    // A new asset for the thumbnail picture of that name, owned by the caller; or null.
    virtual hcExternalAsset* OpenThumbnail(const std::string& name) = 0;
    virtual bool HasAsset(const std::string& name) = 0;
    // The archive serving the name, or null.
    virtual tesArchive* FindArchive(const std::string& name) = 0;
};
