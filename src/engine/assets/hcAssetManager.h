#pragma once
// The process-wide owner of named resources. A user asks for a resource by kind and name; the manager
// returns the one it holds, or creates it through the kind registry from its definition in the catalogues
// and keeps it. It counts the users of each resource so that unused ones can be purged, reloads every cached
// resource after a device reset (textures first), and keeps the textures the program makes at run time
// under a name.
#include "engine/assets/hcDefinitionCatalogue.h"
#include "engine/assets/hcInspectable.h"
#include "engine/core/hcObservable.h"

#include <map>
#include <string>
#include <vector>

class hcAnimation;
class hcAssetManager;
class hcAudio;
class hcExternalAssetProvider;
class hcObject;
class hcResource;
class hcShape;
class hcTexture;
class hcXML;

template <>
class hcObserver<hcAssetManager> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnNamedTexturesChanged() = 0;
};

class hcAssetManager : public hcInspectable, public hcObservable<hcAssetManager>
{
public:
    // Catalogue number for lookups: catalogue 0, then catalogue 1.
    static constexpr int kBothCatalogues = 3;

    static hcAssetManager* Get();
    static void Destroy();
    static bool Exists();

    // True when the kind registry has the kind (exact match).
    static bool IsKnownKind(const std::string& kind);
    // The static texture named "null": no source, no picture, never cached, purged or reloaded.
    static hcTexture* GetNullTexture();

    // Resources. None of these counts a use.
    hcResource* GetResource(const std::string& kind, const std::string& name);
    hcTexture* GetTextureByName(const std::string& name);
    hcAudio* GetAudio(const std::string& name);
    hcShape* GetShape(const std::string& name);
    hcResource* GetFont(const std::string& name);
    hcAnimation* GetAnimationByName(const std::string& name);
    // A new scene object for a ready-made object declared in the library (a "Button", a "Text"), loaded from
    // its definition; owned by the caller and not cached. Null when undefined or when creation or loading fails.
    hcObject* CreateObjectFromAsset(const std::string& tag, const std::string& name);
    // A new, empty resource of the kind (exact match), or null for an unknown kind or one without factory.
    hcResource* CreateResource(const std::string& kind);

    void AddRef(hcResource* resource);
    void Release(hcResource* resource);
    int GetUseCount(hcResource* resource) const;
    // Deletes every cached resource whose use count is 0 (uncounted ones are kept).
    void PurgeUnused();
    // After a device reset: drops the named textures, reloads every cached texture, then everything else.
    void ReloadAll();
    void ClearCache();
    bool IsCached(const hcResource* resource) const;
    size_t GetCacheSize() const { return m_cache.size(); }
    // The cached resources by asset key, in key order.
    const std::map<std::string, hcResource*>& GetCache() const { return m_cache; }

    // Named textures (made at run time). The manager owns them.
    hcTexture* RegisterNamedTexture(const std::string& name, hcTexture* texture);
    hcTexture* FindNamedTexture(const std::string& name) const;
    void ClearNamedTextures();

    // Definitions.
    const hcAssetDefinition& FindAssetDefinition(const std::string& kind, const std::string& name, int catalogue) const;
    bool HasAssetDefinition(const std::string& kind, const std::string& name, int catalogue) const;
    bool LoadDefinitionsFile(const std::string& path, int catalogue);
    void AddDefinitions(hcXML* xml, const std::string& file, bool children, int origin, int catalogue);
    bool AddDefinition(const hcAssetDefinition& definition, int catalogue);
    void ClearDefinitions(int catalogue, bool purge);
    void EnumerateAssets(const std::string& kind, std::vector<std::string>& names) const;
    void EnumerateKindsOfName(const std::string& name, std::vector<std::string>& kinds) const;
    void WriteDefinitions(hcXML* xml, int catalogue) const;
    const hcDefinitionCatalogue& GetCatalogue(int index) const { return m_catalogues[index == 1 ? 1 : 0]; }

    // The archive reader; the manager owns it.
    void SetExternalAssetProvider(hcExternalAssetProvider* provider);
    hcExternalAssetProvider* GetExternalProvider() const { return m_provider; }
    bool IsArchived(const std::string& name) const;

    // The folder that paths in asset markup are relative to; empty means the current folder, which the
    // programs set to the root folder at start-up.
    void SetRootFolder(const std::string& folder) { m_rootFolder = folder; }
    const std::string& GetRootFolder() const { return m_rootFolder; }

    void Inspect(hcXML* xml) override;

private:
    hcAssetManager() = default;
    virtual ~hcAssetManager();
    hcAssetManager(const hcAssetManager&) = delete;
    hcAssetManager& operator=(const hcAssetManager&) = delete;

    void AddToCache(const std::string& name, hcResource* resource);
    void NotifyNamedTexturesChanged();

    hcDefinitionCatalogue m_catalogues[2];
    std::map<std::string, hcResource*> m_cache;
    std::map<std::string, hcTexture*> m_namedTextures;
    std::map<hcResource*, int> m_useCounts;
    hcExternalAssetProvider* m_provider = nullptr;
    std::string m_rootFolder;
};
