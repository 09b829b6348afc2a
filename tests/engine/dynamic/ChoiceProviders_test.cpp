// Choice providers over a fixture library: folders from filters, the null texture's value, audio class
// masks, library fonts beside the installed families, both catalogues with their duplicates, script handlers
// only with an engine, scene objects only with a scene; and the dynamic row that holds a provider.
#include "FakeStory.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "engine/dynamic/tesPropDynamicTreeProviders.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/text/TextKinds.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Gives each test a new asset manager loaded with two catalogues, the library at index 0 and the
// project at index 1. The cached pointer is valid only until TearDown destroys the manager.
struct ChoiceProviders : ::testing::Test
{
    hcAssetManager* assets = nullptr;

    void SetUp() override
    {
        // Kinds are registered before the definition files are loaded, since those files describe
        // assets of these kinds.
        RegisterBuiltInResourceKinds();
        RegisterTextKinds();
        hcAssetManager::Destroy();
        assets = hcAssetManager::Get();
        const std::filesystem::path fixtures = std::filesystem::path(TESSIVO_FIXTURES_DIR) / "dynamic";
        ASSERT_TRUE(assets->LoadDefinitionsFile((fixtures / "Library.tml").string(), 0));
        ASSERT_TRUE(assets->LoadDefinitionsFile((fixtures / "Project.tml").string(), 1));
    }
    void TearDown() override
    {
        // Both singletons go, including the script engine that one test installs; otherwise later
        // tests would find an engine running.
        hcAssetManager::Destroy();
        hcScriptEngineHolder::Destroy();
    }
};

// Reads entries through the shared base and returns a copy, so a later Populate cannot alter a
// list already taken.
Pairs Entries(const tesPropDynamicProvider<std::string>& p) { return p.GetEntries(); }

} // namespace

// The tree holds pairs of folder and name, while the entries hold pairs of label and value. Both
// follow the same order, but only the entries begin with the extra "(None)" choice.
TEST_F(ChoiceProviders, TextureTreeFilesNamesIntoFoldersByFilter)
{
    tesPropDynamicAssetTreeProvider textures("Texture");
    textures.Populate();
    // "Walls" and "walls" are one folder, spelt as first met; folders sort in byte order before the top level.
    EXPECT_EQ(textures.GetTree(), (Pairs{{"Props", "d"}, {"Walls", "b"}, {"Walls", "c"}, {"", "a"}, {"", "a"}}));
    // The name "a" appears twice because duplicates are kept, giving six entries for five tree
    // nodes.
    EXPECT_EQ(Entries(textures), (Pairs{{"(None)", "null"}, {"d", "d"}, {"b", "b"}, {"c", "c"}, {"a", "a"}, {"a", "a"}}));
    EXPECT_EQ(textures.GetKind(), 1);
    EXPECT_EQ(textures.GetIconName("b"), "Texture");

    // Only a texture row's "(None)" stands for the null texture.
    tesPropDynamicAssetTreeProvider sounds("Audio");
    sounds.Populate();
    EXPECT_EQ(Entries(sounds)[0], (std::pair<std::string, std::string>{"(None)", ""}));

    // Populating again starts over.
    textures.Populate();
    // Still five nodes and six entries; without clearing first, a second run would give ten and
    // twelve.
    EXPECT_EQ(textures.GetTree().size(), 5u);
    EXPECT_EQ(Entries(textures).size(), 6u);
}

TEST_F(ChoiceProviders, AudioClassMasks)
{
    const struct
    {
        // The mask is a set of bits, and 0 means no filtering. In this table 1 keeps effects, 2
        // music and 4 voices, so 5 = 4 + 1 keeps "Boom" and "Voice" but drops "Theme". "Rain" and
        // "Plain" pass under each mask.
        int32_t mask;
        Pairs tree;
    } cases[] = {
        {0, {{"Ambience", "Rain"}, {"Effects", "Boom"}, {"", "Plain"}, {"", "Theme"}, {"", "Voice"}}},
        // Vocal keeps the voices and the names of no known class, drops effects and music.
        {4, {{"Ambience", "Rain"}, {"", "Plain"}, {"", "Voice"}}},
        {5, {{"Ambience", "Rain"}, {"Effects", "Boom"}, {"", "Plain"}, {"", "Voice"}}},
        {2, {{"Ambience", "Rain"}, {"", "Plain"}, {"", "Theme"}}},
    };
    for (const auto& c : cases) {
        tesPropDynamicAudioProvider audio(c.mask);
        audio.Populate();
        EXPECT_EQ(audio.GetTree(), c.tree) << "mask " << c.mask;
        // One more than the tree, for the "(None)" entry at the front.
        ASSERT_EQ(Entries(audio).size(), c.tree.size() + 1);
        EXPECT_EQ(Entries(audio)[0], (std::pair<std::string, std::string>{"(None)", ""}));
        EXPECT_EQ(audio.GetIconName("Voice"), "Audio");
    }
}

TEST_F(ChoiceProviders, FontsListLibraryFontsThenInstalledFamilies)
{
    // Installed families differ between machines, so the expected tree is built at run time from
    // the same list the provider reads.
    const std::vector<std::string>& families = SystemFontList::Get();
    ASSERT_FALSE(families.empty()) << "the tests need an installed font";
    tesPropDynamicFontProvider fonts;
    fonts.Populate();
    // Library fonts sit under the "Assets" root, with the subfolder ahead of fonts that have none.
    // The doubled backslash is a single character in the string.
    Pairs tree{{"Assets\\Headings", "Title"}, {"Assets\\", "Body"}};
    for (const std::string& family : families) tree.emplace_back("System\\", family);
    EXPECT_EQ(fonts.GetTree(), tree);
    ASSERT_EQ(Entries(fonts).size(), tree.size() + 1);
    EXPECT_EQ(Entries(fonts)[0], (std::pair<std::string, std::string>{"(Default)", ""}));
    EXPECT_EQ(Entries(fonts)[1], (std::pair<std::string, std::string>{"Title", "Title"}));
    EXPECT_EQ(Entries(fonts).back(), (std::pair<std::string, std::string>{families.back(), families.back()}));
    EXPECT_EQ(fonts.GetIconName("Title"), "Text");
    // The icon depends on where the font comes from, so a picker can tell library fonts from
    // installed ones.
    EXPECT_EQ(fonts.GetIconName(families.front()), "SystemText");

    // Without library fonts: "(Default)" and every installed family.
    assets->ClearDefinitions(0, true);
    fonts.Populate();
    ASSERT_EQ(fonts.GetTree().size(), families.size());
    for (const auto& node : fonts.GetTree()) EXPECT_EQ(node.first, "System\\");
}

TEST_F(ChoiceProviders, AssetListCoversBothCataloguesWithDuplicates)
{
    tesPropDynamicAssetProvider textures("Texture", "image");
    textures.Populate();
    // The flat list is not sorted into folders: it reads a, b, c, a, d, where the tree gives d, b,
    // c, a, a. Its "(None)" also has an empty value, even for textures.
    EXPECT_EQ(Entries(textures), (Pairs{{"(None)", ""}, {"a", "a"}, {"b", "b"}, {"c", "c"}, {"a", "a"}, {"d", "d"}}));
    EXPECT_TRUE(textures.HasIcons());
    EXPECT_EQ(textures.GetIconName("anything"), "image");
    // An empty icon name means that the provider has no icons at all.
    EXPECT_FALSE(tesPropDynamicAssetProvider("Menu", "").HasIcons());
}

TEST_F(ChoiceProviders, LabelsAndValuesAreFoundOnlyAfterPopulating)
{
    tesPropDynamicAssetTreeProvider textures("Texture");
    std::string found = "unchanged";
    textures.Populate();
    EXPECT_FALSE(textures.FindLabel("null", found)); // the picker has not opened it yet
    // Populate fills the list but does not mark it as ready. Lookups fail until this flag is set,
    // so a caller that fills a provider has to set it as well.
    textures.SetPopulated(true);
    EXPECT_TRUE(textures.FindLabel("null", found));
    EXPECT_EQ(found, "(None)");
    EXPECT_TRUE(textures.FindValue("(None)", found));
    EXPECT_EQ(found, "null");
    EXPECT_FALSE(textures.FindValue("Nothing", found));
    EXPECT_FALSE(textures.FindLabel("B", found)); // exact match only
}

TEST_F(ChoiceProviders, ScriptHandlersOnlyWithARunningEngine)
{
    tesPropDynamicScriptProvider clicks(8);
    clicks.Populate();
    EXPECT_TRUE(clicks.GetEntries().empty()); // not even "(None)"

    auto* engine = new tesAngelScriptEngine();
    // The engine has to be installed in the holder before Populate, which gives an empty list when
    // no engine is found.
    hcScriptEngineHolder::Get()->SetEngine(engine);
    engine->SetEventHandler(8, "OnStart", "void OnStart(Object@)");
    engine->SetEventHandler(8, "Buy", "void Buy(Object@)");
    engine->SetEventHandler(1, "Enter", "void Enter(Object@)");
    clicks.Populate();
    // Handlers come out sorted by name, not in the order they were registered. "Enter" is absent
    // because it belongs to event 1 and this provider asks for event 8.
    EXPECT_EQ(Entries(clicks), (Pairs{{"(None)", ""}, {"Buy", "Buy"}, {"OnStart", "OnStart"}}));
    EXPECT_EQ(clicks.GetIconName("(None)"), "");
    EXPECT_EQ(clicks.GetIconName("Buy"), "script");

    // With an engine running, an event without handlers still offers "(None)". A completely empty
    // list therefore means that there is no engine.
    tesPropDynamicScriptProvider beyond(16);
    beyond.Populate();
    EXPECT_EQ(Entries(beyond), (Pairs{{"(None)", ""}}));
}

TEST_F(ChoiceProviders, SceneObjectsOnlyWithACurrentScene)
{
    // An empty type accepts objects of every type; "Image" keeps only those whose type matches.
    tesPropDynamicObjectProvider any("");
    tesPropDynamicObjectProvider images("Image");
    any.Populate();
    EXPECT_TRUE(any.GetEntries().empty());
    EXPECT_EQ(any.GetIconName("Hero"), "");

    // The providers are never handed the story, so they have to look it up while populating.
    // Having a story is not enough: the list stays empty until it also has a scene.
    FakeStory story;
    story.objects = {{"Sky", "Image"}, {"Caption", "Text"}, {"Hero", "Image"}};
    any.Populate();
    EXPECT_TRUE(any.GetEntries().empty()); // still no scene
    story.hasScene = true;
    any.Populate();
    images.Populate();
    // Objects keep the order of the scene; sorting would have put "Caption" first.
    EXPECT_EQ(Entries(any), (Pairs{{"(None)", ""}, {"Sky", "Sky"}, {"Caption", "Caption"}, {"Hero", "Hero"}}));
    EXPECT_EQ(Entries(images), (Pairs{{"(None)", ""}, {"Sky", "Sky"}, {"Hero", "Hero"}}));
    // An object's icon name is its type, and a name not in the scene gives an empty string.
    EXPECT_EQ(any.GetIconName("Caption"), "Text");
    EXPECT_EQ(any.GetIconName("Nobody"), "");
    EXPECT_EQ(any.GetPlaceholder(), "<Select object>");
}

TEST_F(ChoiceProviders, FileProviderOnlyCarriesItsFilter)
{
    // Descriptions and patterns alternate, separated by bars, and the semicolon joins several
    // patterns under one description. The provider returns the string unchanged.
    const std::string filter = "Video Files (*.avi;*.mpg)|*.avi;*.mpg|All files (*.*)|*.*";
    tesPropDynamicFileProvider files(filter);
    files.Populate();
    EXPECT_TRUE(files.GetEntries().empty());
    EXPECT_EQ(files.GetKind(), 2);
    EXPECT_EQ(files.GetFileFilter(), filter);
    EXPECT_FALSE(files.HasIcons());
    EXPECT_EQ(tesPropDynamicAssetProvider("Texture", "").GetFileFilter(), "*.*");
}

namespace {
// A global counter is needed because the binding below passes null as user data. The test resets
// it before use so that earlier calls do not add to the count.
int g_calls = 0;
void CountCall(hcProperty*, void*) { ++g_calls; }
} // namespace

TEST_F(ChoiceProviders, DynamicRowWritesItsOwnersMemberAndOwnsItsProvider)
{
    std::string member = "Sky";
    g_calls = 0;
    // The row takes over the provider and deletes it with itself, so the provider must be a
    // separate heap object and not shared with another row.
    auto* row = new tesPropDynamic("Background", member, new tesPropDynamicAssetTreeProvider("Texture"));
    new hcPropertyBind<std::string>(row, &member, &CountCall, nullptr);
    EXPECT_EQ(row->GetType(), 14);
    EXPECT_EQ(row->ToString(), "Sky");
    row->SetFromString("null");
    EXPECT_EQ(member, "null");
    EXPECT_EQ(g_calls, 1);

    // A copy writes the same member but does not share the provider (each row deletes its own).
    hcProperty* copy = row->Clone();
    // The clone starts with no provider, so code that uses a copied row must expect null here. Its
    // binding is copied, which is why the edit below still reaches the member.
    EXPECT_EQ(static_cast<tesPropDynamic*>(copy)->GetProvider(), nullptr);
    copy->SetFromString("b");
    EXPECT_EQ(member, "b");
    // These rows were never added to a set, so the test has to delete both of them itself.
    delete copy;
    delete row;
}
