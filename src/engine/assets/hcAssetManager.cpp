/*
 * Serves resources by kind and name: a request is answered from the cache or, failing that, by
 * finding the definition in one of two catalogues, creating the resource, loading it and caching
 * it. The manager owns what it caches, while holders report their use through AddRef and Release,
 * and PurgeUnused deletes what has fallen back to zero. Textures registered at run time live in a
 * separate table that is owned as well and announces its changes to observers. Destroy must come
 * after the last use, because Get would build a new manager.
 */
#include "engine/assets/hcAssetManager.h"

#include "engine/assets/hcAnimation.h"
#include "engine/assets/hcAssetNotifier.h"
#include "engine/assets/hcAudio.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <algorithm>

namespace {
hcAssetManager* g_manager = nullptr;

bool IsValidCatalogue(int catalogue) { return catalogue == 0 || catalogue == 1; }
} // namespace

hcAssetManager* hcAssetManager::Get()
{
    if (g_manager != nullptr) return g_manager;
    g_manager = new hcAssetManager();
    // A texture creation that runs out of video memory purges unused assets before its one retry.
    hcDirectXDevice::Get()->SetPurgeUnusedHandler([] {
        // Destroy does not take this handler back, hence the test: without it, Get would build a
        // new manager just to purge nothing.
        if (hcAssetManager::Exists()) hcAssetManager::Get()->PurgeUnused();
    });
    return g_manager;
}

void hcAssetManager::Destroy()
{
    // The pointer is reset only after the delete, so resources destroyed on the way still see the
    // manager as existing and can call Release on it.
    delete g_manager;
    g_manager = nullptr;
}

bool hcAssetManager::Exists() { return g_manager != nullptr; }

hcAssetManager::~hcAssetManager()
{
    ClearCache();
    SetExternalAssetProvider(nullptr);
}

bool hcAssetManager::IsKnownKind(const std::string& kind)
{
    const auto& kinds = GetResourceKindRegistry().GetKeys();
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

hcTexture* hcAssetManager::GetNullTexture()
{
    // Belongs to neither the cache nor the named textures, so no purge or clear deletes it.
    static hcTexture nullTexture("null");
    return &nullTexture;
}

// The cache keeps ownership of the result. A failed load is not remembered, so the next request
// for that name tries again.
hcResource* hcAssetManager::GetResource(const std::string& kind, const std::string& name)
{
    if (kind.empty()) return nullptr;
    const std::string key = MakeAssetKey(kind, name);
    auto cached = m_cache.find(key);
    if (cached != m_cache.end()) return cached->second;
    // The key is lower-cased, so "Null" matches too, and the catalogues are not asked for this
    // name.
    if (key == "texture.null") return GetNullTexture();

    // Copied because Load takes a mutable element and the catalogue's record is const.
    hcAssetDefinition definition = FindAssetDefinition(kind, name, kBothCatalogues);
    if (!definition.IsDefined()) return nullptr;
    hcResource* resource = CreateResource(kind);
    if (resource == nullptr) return nullptr;
    if (!resource->Load(&definition.GetMarkup())) {
        delete resource;
        return nullptr;
    }
    AddToCache(name, resource);
    return resource;
}

hcTexture* hcAssetManager::GetTextureByName(const std::string& name)
{
    // The cast is unchecked: it relies on the kind "Texture" being registered with a creator that
    // returns an hcTexture. The getters below rely on their kinds in the same way.
    return static_cast<hcTexture*>(GetResource("Texture", name));
}

hcAudio* hcAssetManager::GetAudio(const std::string& name) { return static_cast<hcAudio*>(GetResource("Audio", name)); }

hcShape* hcAssetManager::GetShape(const std::string& name) { return static_cast<hcShape*>(GetResource("Shape", name)); }

hcResource* hcAssetManager::GetFont(const std::string& name) { return GetResource("Font", name); }

hcAnimation* hcAssetManager::GetAnimationByName(const std::string& name)
{
    return static_cast<hcAnimation*>(GetResource("Animation", name));
}

// Unlike resources, objects are not cached: each call builds a new one, which the caller owns.
hcObject* hcAssetManager::CreateObjectFromAsset(const std::string& tag, const std::string& name)
{
    hcAssetDefinition definition = FindAssetDefinition(tag, name, kBothCatalogues);
    if (!definition.IsDefined()) return nullptr;
    hcObject* object = CreateObjectByTag(tag);
    if (object == nullptr) return nullptr;
    if (!object->Load(&definition.GetMarkup())) {
        delete object;
        return nullptr;
    }
    return object;
}

hcResource* hcAssetManager::CreateResource(const std::string& kind) { return GetResourceKindRegistry().Create(kind); }

void hcAssetManager::AddToCache(const std::string& name, hcResource* resource)
{
    // The key uses the resource's own type name, not the requested kind. The two must agree apart
    // from case, or GetResource would miss the entry and load the asset again.
    const std::string key = MakeAssetKey(resource->GetTypeName(), name);
    auto found = m_cache.find(key);
    if (found != m_cache.end()) {
        if (found->second == resource) return;
        // Replacing deletes the old resource, so nobody may still hold a pointer to it. Its count
        // goes too, because counts are keyed by address.
        m_useCounts.erase(found->second);
        delete found->second;
        found->second = resource;
        return;
    }
    m_cache.emplace(key, resource);
}

void hcAssetManager::AddRef(hcResource* resource)
{
    if (resource == nullptr) return;
    ++m_useCounts[resource];
}

// Looks up the address only and never reads through the pointer, so an animation destroyed after
// its texture simply finds no entry. An entry at zero stays in the table, which is what marks the
// resource for PurgeUnused.
void hcAssetManager::Release(hcResource* resource)
{
    if (resource == nullptr) return;
    auto found = m_useCounts.find(resource);
    if (found == m_useCounts.end()) return;
    if (found->second > 0) --found->second;
}

int hcAssetManager::GetUseCount(hcResource* resource) const
{
    auto found = m_useCounts.find(resource);
    return found != m_useCounts.end() ? found->second : 0;
}

bool hcAssetManager::IsCached(const hcResource* resource) const
{
    for (const auto& [key, cached] : m_cache)
        if (cached == resource) return true;
    return false;
}

void hcAssetManager::PurgeUnused()
{
    // Only resources that were referenced at least once have an entry here; one that was loaded
    // but never passed to AddRef is left alone.
    for (auto entry = m_useCounts.begin(); entry != m_useCounts.end();) {
        if (entry->second > 0) {
            ++entry;
            continue;
        }
        hcResource* resource = entry->first;
        // Taken out of both tables before the delete, so that calls back from the destructor do
        // not meet a dying resource. Release neither adds nor removes entries, so the iterator
        // stays valid.
        entry = m_useCounts.erase(entry);
        auto cached = std::find_if(m_cache.begin(), m_cache.end(), [resource](const auto& c) { return c.second == resource; });
        // A counted resource outside the cache, such as the null texture, loses its entry but is
        // not deleted.
        if (cached == m_cache.end()) continue;
        LogDetail(hcDebug::Get(), "Deleting unused asset from video memory (%s)", cached->first.c_str());
        m_cache.erase(cached);
        // Deleting may release further resources (an animation's textures), which only lowers counts of
        // entries that a later pass will see.
        delete resource;
    }
}

void hcAssetManager::ReloadAll()
{
    LogInfo(hcDebug::Get(), "Reloading (%d) assets", static_cast<int>(m_cache.size()));
    ClearNamedTextures();
    // Textures go first because other kinds, such as animations, refer to them.
    for (const auto& [key, resource] : m_cache)
        if (resource->GetTypeName() == "Texture") resource->Reload();
    for (const auto& [key, resource] : m_cache)
        if (resource->GetTypeName() != "Texture") resource->Reload();
}

void hcAssetManager::ClearCache()
{
    // Take the table first: a resource's destructor may call back into the manager (Release).
    std::map<std::string, hcResource*> cache;
    cache.swap(m_cache);
    for (auto& [key, resource] : cache) {
        // A count keyed by a freed address would be inherited by the next resource allocated there.
        m_useCounts.erase(resource);
        delete resource;
    }
    ClearNamedTextures();
}

// Takes ownership of the texture. Callers must go on with the returned pointer, since the one
// passed in is deleted when the name is already held by another object.
hcTexture* hcAssetManager::RegisterNamedTexture(const std::string& name, hcTexture* texture)
{
    if (texture == nullptr) return nullptr;
    hcTexture*& registered = m_namedTextures[name];
    if (registered == nullptr || registered == texture) {
        registered = texture;
        NotifyNamedTexturesChanged();
        return texture;
    }
    // Holders of the registered object stay valid: it takes over the new picture.
    hcTexture* kept = registered;
    kept->SetHardwareTexture(texture->GetHardwareTexture(), true);
    // Detached before the delete, so that the destructor does not release the hardware texture
    // that the kept object now uses.
    texture->DetachHardwareTexture();
    delete texture;
    NotifyNamedTexturesChanged();
    return kept;
}

hcTexture* hcAssetManager::FindNamedTexture(const std::string& name) const
{
    auto found = m_namedTextures.find(name);
    return found != m_namedTextures.end() ? found->second : nullptr;
}

void hcAssetManager::ClearNamedTextures()
{
    std::map<std::string, hcTexture*> named;
    named.swap(m_namedTextures);
    for (auto& [name, texture] : named) delete texture;
    // Sent once the table is empty and the textures are gone, so an observer that looks a name up
    // gets null and not a deleted object.
    NotifyNamedTexturesChanged();
}

void hcAssetManager::NotifyNamedTexturesChanged() { NotifyAll(&hcObserver<hcAssetManager>::OnNamedTexturesChanged); }

const hcAssetDefinition& hcAssetManager::FindAssetDefinition(const std::string& kind, const std::string& name,
                                                             int catalogue) const
{
    if (catalogue == kBothCatalogues) {
        // Catalogue 0 hides catalogue 1: a name defined in both is taken from 0.
        if (m_catalogues[0].Has(kind, name)) return m_catalogues[0].Find(kind, name);
        return m_catalogues[1].Find(kind, name);
    }
    if (!IsValidCatalogue(catalogue)) return hcAssetDefinition::Empty();
    return m_catalogues[catalogue].Find(kind, name);
}

bool hcAssetManager::HasAssetDefinition(const std::string& kind, const std::string& name, int catalogue) const
{
    if (catalogue == kBothCatalogues) return m_catalogues[0].Has(kind, name) || m_catalogues[1].Has(kind, name);
    if (!IsValidCatalogue(catalogue)) return false;
    return m_catalogues[catalogue].Has(kind, name);
}

bool hcAssetManager::LoadDefinitionsFile(const std::string& path, int catalogue)
{
    if (!IsValidCatalogue(catalogue)) return false;
    return m_catalogues[catalogue].LoadFile(path);
}

void hcAssetManager::AddDefinitions(hcXML* xml, const std::string& file, bool children, int origin, int catalogue)
{
    if (!IsValidCatalogue(catalogue)) return;
    m_catalogues[catalogue].AddFromMarkup(xml, file, children, origin);
}

// Of the ways to add definitions, this is the one that notifies observers from here, and only when
// the catalogue accepts the record.
bool hcAssetManager::AddDefinition(const hcAssetDefinition& definition, int catalogue)
{
    if (!IsValidCatalogue(catalogue)) return false;
    if (!m_catalogues[catalogue].Add(definition)) return false;
    hcAssetNotifier::Get()->NotifyAll(&hcObserver<hcAssetNotifier>::OnAssetDefinitionAdded, definition);
    return true;
}

void hcAssetManager::ClearDefinitions(int catalogue, bool purge)
{
    // Empties the whole cache, whichever catalogue is cleared. Without the purge, resources
    // already loaded are still served by name after their definitions are gone.
    if (purge) ClearCache();
    if (catalogue == 0 || catalogue == kBothCatalogues) m_catalogues[0].Clear();
    if (catalogue == 1 || catalogue == kBothCatalogues) m_catalogues[1].Clear();
}

void hcAssetManager::EnumerateAssets(const std::string& kind, std::vector<std::string>& names) const
{
    m_catalogues[0].ListNamesOfKind(kind, names);
    m_catalogues[1].ListNamesOfKind(kind, names);
}

void hcAssetManager::EnumerateKindsOfName(const std::string& name, std::vector<std::string>& kinds) const
{
    m_catalogues[0].ListKindsOfName(name, kinds);
    m_catalogues[1].ListKindsOfName(name, kinds);
}

void hcAssetManager::WriteDefinitions(hcXML* xml, int catalogue) const
{
    if (catalogue == 0 || catalogue == kBothCatalogues) m_catalogues[0].WriteAll(xml);
    if (catalogue == 1 || catalogue == kBothCatalogues) m_catalogues[1].WriteAll(xml);
}

// Takes ownership of the provider; null just drops the current one. The equality test keeps a
// provider that is set twice from being deleted while still in use.
void hcAssetManager::SetExternalAssetProvider(hcExternalAssetProvider* provider)
{
    if (provider == m_provider) return;
    delete m_provider;
    m_provider = provider;
}

bool hcAssetManager::IsArchived(const std::string& name) const
{
    return m_provider != nullptr && m_provider->HasAsset(name);
}

void hcAssetManager::Inspect(hcXML* xml)
{
    if (xml == nullptr || !xml->AddChild("AssetManager")) return;
    // Each successful AddChild moves into the new element, so it needs its own Leave before the
    // next level is closed.
    if (xml->AddChild("Cache")) {
        for (const auto& [key, resource] : m_cache) resource->Inspect(xml);
        xml->Leave();
    }
    xml->Leave();
}
