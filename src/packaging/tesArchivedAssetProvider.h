#pragma once
// The asset manager's source of archived assets. It opens the packages, templates and compressed asset
// libraries of a folder, registers their resources as asset definitions by the version rule, and serves
// the bytes and thumbnails of the names it registered.
//
// Version rule: an archived resource is registered when no definition of its kind and name exists yet, or
// when its "version" (0 when absent) is strictly greater than the existing definition's. Bytes for a name
// come from the archive whose element was registered, so the pixels always match the winning definition;
// a name whose archived element lost to another definition is not served from any archive.
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/core/hcObservable.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class hcXML;
class tesArchivedAssetProvider;

template <>
class hcObserver<tesArchivedAssetProvider> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // The fraction of the folder's archives reached, sent before each archive is opened.
    virtual void OnLoadProgress(float fraction) = 0;
};

class tesArchivedAssetProvider : public hcExternalAssetProvider, public hcObservable<tesArchivedAssetProvider>
{
public:
    tesArchivedAssetProvider();
    ~tesArchivedAssetProvider() override;

    // Loads every archive of the folder: "*.tsz", then "*.tst", then "*.zip" (extensions in any letter
    // case), each group sorted by name.
    void ScanFolder(const std::string& folder, int catalogue);
    // Opens one archive and registers its resources; logs "tesArchiveResources: Failed to load %s" and
    // returns false when it cannot be opened.
    bool LoadArchive(const std::string& path, int catalogue);
    // Takes an archive opened by the caller (a package read in place from the program's resources) and
    // registers its resources. The provider owns it from now on; null is refused.
    bool AddArchive(tesArchive* archive, int catalogue);
    void RegisterResources(hcXML* index, const std::string& path, int catalogue, tesArchive* archive);

    hcExternalAsset* OpenAsset(const std::string& name) override;
    hcExternalAsset* OpenThumbnail(const std::string& name) override;
    bool HasAsset(const std::string& name) override;
    tesArchive* FindArchive(const std::string& name) override;

    // Drops every archive. Definitions stay in the asset catalogue; assets handed out stay readable.
    void CloseAll();
    const std::vector<std::unique_ptr<tesArchive>>& GetArchives() const { return m_archives; }

private:
    std::vector<std::unique_ptr<tesArchive>> m_archives;
    std::map<std::string, tesArchive*> m_served; // asset name -> the archive whose element was registered
};
