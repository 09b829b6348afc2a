/*
 * Checks how the asset manager turns definitions into shared resources, and when it frees them.
 * Declare hands markup to the manager, a request creates and caches the resource, AddRef and
 * Release move its use count, and PurgeUnused or ClearCache deletes it. Counter makes these
 * lifetimes visible through a global count of live instances, and FakeProvider does the same for
 * the provider the manager owns. Kind registrations are global and outlast the manager, which the
 * fixture replaces for each test.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcAudio.h"
#include "engine/assets/hcExternalAssetProvider.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcShape.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectTagRegistry.h"

#include <memory>

using assettest::AssetTest;

namespace {
// A failed ASSERT leaves this helper only, so the calling test runs on without its definitions.
void Declare(hcAssetManager* manager, const std::string& body)
{
    hcXML xml;
    ASSERT_TRUE(xml.ParseBody("Resources", body));
    manager->AddDefinitions(&xml, "test.tml", true, 0, 0);
}

// A kind whose loads can be made to fail, and which counts its instances.
int g_liveCounters = 0;
struct Counter : hcResource
{
    Counter() { ++g_liveCounters; }
    ~Counter() override { --g_liveCounters; }
    std::string GetTypeName() const override { return "Counter"; }
    bool Load(hcXML* xml) override
    {
        m_name = xml->GetString("name");
        // A missing attribute reads as false, so a Counter loads unless its markup asks it to
        // fail.
        return !xml->GetBool("fail");
    }
    void Save(hcXML*) override {}
};
hcResource* MakeCounter() { return new Counter(); }
hcResource* MakeAudio() { return new hcAudio(); }
} // namespace

TEST(ResourceKinds, RegistrationRules)
{
    // A local registry keeps these wrong pairings of kind and creator out of the global one used
    // by the other tests.
    hcResourceKindRegistry registry;
    EXPECT_TRUE(RegisterResourceFactory(registry, "Texture", &MakeAudio, false));
    EXPECT_FALSE(RegisterResourceFactory(registry, "Texture", &MakeCounter, false));
    hcResource* first = registry.Create("Texture");
    EXPECT_EQ(first->GetTypeName(), "Audio");
    delete first;
    // The last argument allows replacement: with false the first creator stays, with true the new
    // one takes over.
    EXPECT_TRUE(RegisterResourceFactory(registry, "Texture", &MakeCounter, true));
    hcResource* second = registry.Create("Texture");
    EXPECT_EQ(second->GetTypeName(), "Counter");
    delete second;
    // An empty key is refused even when replacement is allowed.
    EXPECT_FALSE(RegisterResourceFactory(registry, "", &MakeCounter, true));
    // A replacement adds its key to the list again, so the list holds registrations and not
    // distinct kinds.
    EXPECT_EQ(registry.GetKeys(), (std::vector<std::string>{"Texture", "Texture"}));
}

TEST_F(AssetTest, BuiltInKindsAreRegisteredInOrder)
{
    const auto& kinds = GetResourceKindRegistry().GetKeys();
    const std::vector<std::string> expected = {"Texture", "Audio", "Font", "Animation", "Script", "Shape", "SystemFont"};
    // Other tests in the same program may have registered further kinds, so just the first seven
    // are compared.
    ASSERT_GE(kinds.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 7), expected);
    EXPECT_FALSE(RegisterResourceKind("SystemFont", nullptr, false));
    EXPECT_TRUE(hcAssetManager::IsKnownKind("SystemFont"));
    EXPECT_FALSE(hcAssetManager::IsKnownKind("systemfont"));
    // A kind can be known and still create nothing: this one is registered with a null creator.
    EXPECT_EQ(manager->CreateResource("SystemFont"), nullptr);
    EXPECT_EQ(manager->CreateResource("Unknown"), nullptr);
    for (const char* kind : {"Texture", "Audio", "Animation", "Script", "Shape"}) {
        hcResource* r = manager->CreateResource(kind);
        ASSERT_NE(r, nullptr) << kind;
        EXPECT_EQ(r->GetTypeName(), kind);
        delete r;
    }
}

TEST_F(AssetTest, ResourcesAreSharedByCaseInsensitiveKey)
{
    Declare(manager, "<Audio name='sky' source='a.ogg'/>");
    hcAudio* a = manager->GetAudio("Sky");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(manager->GetAudio("SKY"), a);
    EXPECT_EQ(manager->GetResource("audio", "sky"), a); // a lower-case kind finds what is cached
    EXPECT_EQ(manager->GetCacheSize(), 1u);
    EXPECT_EQ(a->GetName(), "sky"); // the markup's name, whatever the request said
}

TEST_F(AssetTest, LowerCaseKindCreatesNothing)
{
    Declare(manager, "<Audio name='Theme' source='a.ogg'/>");
    // Nothing is cached yet, so the request would have to create the resource, and the creator
    // lookup is case-sensitive.
    EXPECT_EQ(manager->GetResource("audio", "Theme"), nullptr);
    EXPECT_EQ(manager->GetResource("", "Theme"), nullptr);
    EXPECT_EQ(manager->GetResource("Audio", "Nothing"), nullptr);
    EXPECT_EQ(manager->GetCacheSize(), 0u);
}

TEST_F(AssetTest, FailedLoadIsNotCachedAndTriedAgain)
{
    RegisterResourceKind("Counter", &MakeCounter, true);
    Declare(manager, "<Counter name='Bad' fail='true'/><Counter name='Good'/>");
    EXPECT_EQ(manager->GetResource("Counter", "Bad"), nullptr);
    // The instance whose load failed has already been deleted, not just left out of the cache.
    EXPECT_EQ(g_liveCounters, 0);
    EXPECT_NE(manager->GetResource("Counter", "Good"), nullptr);
    EXPECT_EQ(manager->GetCacheSize(), 1u);
    // Clearing deletes cached resources whatever their count; 'Good' was never counted.
    manager->ClearCache();
    EXPECT_EQ(g_liveCounters, 0);
}

TEST_F(AssetTest, NullTextureIsStaticAndNeverPurged)
{
    hcTexture* null = manager->GetTextureByName("NULL");
    ASSERT_NE(null, nullptr);
    // The name 'null' reaches one static texture in either case, and it stays outside the cache.
    EXPECT_EQ(null, hcAssetManager::GetNullTexture());
    EXPECT_EQ(null->GetName(), "null");
    EXPECT_FALSE(manager->IsCached(null));
    manager->AddRef(null);
    manager->Release(null);
    // One AddRef and one Release bring the count back to 0. For a cached resource that would mean
    // deletion at the next purge, but this texture survives it.
    EXPECT_EQ(manager->GetUseCount(null), 0);
    manager->PurgeUnused();
    EXPECT_EQ(manager->GetTextureByName("null"), null);
    EXPECT_EQ(null->GetD3DTexture(), nullptr);
}

// Purge deletes exactly the counted resources whose count dropped to 0.
TEST_F(AssetTest, PurgeFreesExactlyTheUnused)
{
    RegisterResourceKind("Counter", &MakeCounter, true);
    Declare(manager, "<Counter name='Never'/><Counter name='Released'/><Counter name='Held'/><Counter name='Twice'/>");
    // Left without any AddRef on purpose: a resource that was never counted must not be taken for
    // an unused one.
    hcResource* never = manager->GetResource("Counter", "Never");
    hcResource* released = manager->GetResource("Counter", "Released");
    hcResource* held = manager->GetResource("Counter", "Held");
    hcResource* twice = manager->GetResource("Counter", "Twice");
    manager->AddRef(released);
    manager->Release(released);
    manager->Release(released); // below zero stays 0
    EXPECT_EQ(manager->GetUseCount(released), 0);
    manager->AddRef(held);
    manager->AddRef(twice);
    manager->AddRef(twice);
    manager->Release(twice);
    // Null is accepted by both calls and changes nothing.
    manager->AddRef(nullptr);
    manager->Release(nullptr);

    // At this point 'Released' is at 0, 'Held' at 1 and 'Twice' at 2 - 1 = 1, so one of the four
    // instances goes. After this line the pointer released is dangling and may be used as a key
    // but not dereferenced.
    manager->PurgeUnused();
    EXPECT_TRUE(manager->IsCached(never));
    EXPECT_FALSE(manager->IsCached(released));
    EXPECT_TRUE(manager->IsCached(held));
    EXPECT_TRUE(manager->IsCached(twice));
    EXPECT_EQ(g_liveCounters, 3);
    // The log shows the cache key, which is lower-case, and not the name from the markup.
    EXPECT_EQ(log.Count("Deleting unused asset from video memory (counter.released)"), 1);

    manager->Release(twice);
    manager->PurgeUnused();
    // The second purge must find nothing left to do; the log count below would be 2 if the
    // resource were handled twice.
    manager->PurgeUnused();
    EXPECT_FALSE(manager->IsCached(twice));
    EXPECT_EQ(log.Count("Deleting unused asset from video memory (counter.twice)"), 1);
    EXPECT_EQ(g_liveCounters, 2);
    // A purged resource is created anew on the next request.
    EXPECT_NE(manager->GetResource("Counter", "Twice"), nullptr);
    EXPECT_EQ(g_liveCounters, 3);
    manager->ClearCache();
    EXPECT_EQ(g_liveCounters, 0);
}

TEST_F(AssetTest, ReloadAllWithEmptyCacheLogsAndClearsNamedTextures)
{
    struct Listener : hcObserver<hcAssetManager>
    {
        void OnNamedTexturesChanged() override { ++calls; }
        int calls = 0;
    } listener;
    manager->AddObserver(&listener);
    manager->ReloadAll();
    EXPECT_TRUE(log.Has("Reloading (0) assets"));
    // Observers are told once even though there was nothing to reload.
    EXPECT_EQ(listener.calls, 1);
    // The listener is a local and the manager lives until TearDown, so it has to be removed before
    // the test returns.
    manager->RemoveObserver(&listener);
}

namespace {
// An archive entry whose Open result is chosen by the test; it supplies no data in either case.
struct FakeAsset : hcExternalAsset
{
    explicit FakeAsset(bool ok) : ok(ok) {}
    bool Open(uint8_t*& data, uint32_t& size) override
    {
        data = nullptr;
        size = 0;
        return ok;
    }
    void Close() override {}
    bool ok;
};

// Knows the single name 'Packed', compared with its case, and counts its own deletions through the
// pointer.
struct FakeProvider : hcExternalAssetProvider
{
    explicit FakeProvider(int* deleted) : deleted(deleted) {}
    ~FakeProvider() override { ++*deleted; }
    // The entry is found but will not open, which is how the archive failure is produced.
    hcExternalAsset* OpenAsset(const std::string& name) override { return name == "Packed" ? new FakeAsset(false) : nullptr; }
    hcExternalAsset* OpenThumbnail(const std::string&) override { return nullptr; }
    tesArchive* FindArchive(const std::string&) override { return nullptr; }
    bool HasAsset(const std::string& name) override { return name == "Packed"; }
    int* deleted;
};
} // namespace

TEST_F(AssetTest, ExternalProviderIsOwnedAndAsked)
{
    int deleted = 0;
    EXPECT_FALSE(manager->IsArchived("Packed"));
    manager->SetExternalAssetProvider(new FakeProvider(&deleted));
    EXPECT_TRUE(manager->IsArchived("Packed"));
    EXPECT_FALSE(manager->IsArchived("packed"));
    // Setting a new provider deletes the one before it, which takes the count to 1.
    manager->SetExternalAssetProvider(new FakeProvider(&deleted));
    EXPECT_EQ(deleted, 1);
    // Destroying the manager deletes the current provider. TearDown calls Destroy again, which
    // must do no harm when no manager exists.
    hcAssetManager::Destroy();
    EXPECT_EQ(deleted, 2);
}

// A texture whose name an archive holds reads the archive, not the file, and fails with it.
TEST_F(AssetTest, ArchivedTextureReadsTheArchive)
{
    int deleted = 0;
    manager->SetExternalAssetProvider(new FakeProvider(&deleted));
    Declare(manager, "<Texture name='Packed' source='whatever.png'/>");
    // The archive is searched by the texture's name, while the log line below quotes its source.
    EXPECT_EQ(manager->GetTextureByName("Packed"), nullptr);
    EXPECT_TRUE(log.Has("Texture named 'Packed': Unable to load source 'whatever.png'"));
}

TEST_F(AssetTest, InspectWritesCacheReport)
{
    Declare(manager, "<Shape name='S'><Point coord='0,0,0'/></Shape>");
    // Puts one resource into the cache, so that the report has something to list.
    ASSERT_NE(manager->GetShape("S"), nullptr);
    hcXML report("Report");
    manager->Inspect(&report);
    // Inspect has to return the cursor to the root element; otherwise the EnterChild calls below
    // would start from the wrong place.
    EXPECT_EQ(report.GetTag(), "Report");
    ASSERT_TRUE(report.EnterChild("AssetManager"));
    ASSERT_TRUE(report.EnterChild("Cache"));
}

TEST_F(AssetTest, ObjectsFromAssetsAreNewEveryTime)
{
    // The Group tag must be registered before an object can be built from its markup.
    hcObjectTagRegistry::RegisterBuiltInTags();
    Declare(manager, "<Group name='Panel'><Group name='Inner'/></Group>");
    // The caller owns the object. The name is found whatever its case, and the object takes its
    // spelling from the markup.
    std::unique_ptr<hcObject> first(manager->CreateObjectFromAsset("Group", "panel"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "Panel");
    EXPECT_EQ(first->GetChildCount(), 1u);
    std::unique_ptr<hcObject> second(manager->CreateObjectFromAsset("Group", "Panel"));
    EXPECT_NE(second.get(), first.get());
    EXPECT_EQ(manager->CreateObjectFromAsset("Group", "Nothing"), nullptr);
    // Objects bypass the cache, which is why the two requests gave different instances.
    EXPECT_EQ(manager->GetCacheSize(), 0u);
}
