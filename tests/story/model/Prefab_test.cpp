// Prefabs: parsing the kept element into wrappers grouped as they are to be placed, the messages for what
// cannot be made, the element written back as read, wrappers no layer took freed (the sanitizer build
// checks for leaks), and applying a prefab to a scene and its story with linked prefabs applied once each.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/PrefabApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPage.h"
#include "story/model/tesPrefab.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "support/LogCapture.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Turns prefab elements into wrapper objects and applies them to a scene and its story.
// ParseContent sorts the kept markup into loose objects, layers, screens, scripts and linked
// prefabs; PrefabApplication::Apply places the results and reports what it made, reused or could
// not find. A wrapper belongs to the prefab until a layer takes it, and several tests check that
// it has one owner at a time. The fixture registers tags, resource kinds and object types and
// installs a script engine before each test, and tears down the story before the shared managers.
class PrefabTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterBuiltInResourceKinds();
        ObjectTypeRegistration();
        story = std::make_unique<tesStoryManager>();
        InstallScriptApi();
        auto* engine = new tesAngelScriptEngine();
        hcScriptEngineHolder::Get()->SetEngine(engine);
        auto* module = new hcScriptModule();
        // The project thus has a module called "Main", so a prefab that refers to it finds it,
        // while other script names are missing or come from the library.
        module->SetName("Main");
        engine->AddModule(module, true);
    }
    void TearDown() override
    {
        story.reset();
        hcAssetManager::Destroy();
        hcScriptEngineHolder::Destroy();
        tesProjectManager::Destroy();
    }

    // Adds the elements to the asset library.
    static void Library(const std::string& elements)
    {
        hcXML library;
        ASSERT_TRUE(library.ParseBody("Resources", elements));
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    }
    // Gives null both when the text does not parse and when the prefab refuses it. The XML object
    // ends with this function, so the prefab has to keep the element itself for the later parse.
    static std::unique_ptr<tesPrefab> Loaded(const std::string& element)
    {
        hcXML xml;
        auto prefab = std::make_unique<tesPrefab>();
        if (!xml.Parse(element) || !prefab->Load(&xml)) return nullptr;
        return prefab;
    }
    static std::vector<std::string> Names(const std::vector<tesObject*>& objects)
    {
        std::vector<std::string> names;
        // Read from the markup and not from an engine object, since freshly parsed wrappers do not
        // have one.
        for (const tesObject* object : objects) names.push_back(object->GetMarkup().GetString("name"));
        return names;
    }
    static std::vector<std::string> LayerNames(const tesScene& scene)
    {
        std::vector<std::string> names;
        for (const tesSceneLayer* layer : scene.GetLayers()) names.push_back(layer->GetName());
        return names;
    }
    // A page with the scene's layers, current in the story.
    tesScene* Page(const std::string& layers)
    {
        tesChapter* chapter = story->AddChapter("C");
        auto* page = new tesPage("P");
        chapter->AddPage(page, false);
        hcXML xml;
        // A failure gives null, which the tests check before they use the scene.
        if (!xml.Parse("<Scene>" + layers + "</Scene>") || !page->GetScene()->Load(&xml)) return nullptr;
        story->SelectPage(page, nullptr);
        return page->GetScene();
    }

    std::unique_ptr<tesStoryManager> story;
};

// Mixes usable children with ones that must be dropped: unknown tags, a layer, a screen, a script
// and a link without names, and names that exist neither in the project nor in the library.
const char* const kParsed = R"(<Prefab name="P">
<Foo name="loose"/>
<Image name="a"/>
<Layer name="L" bottom="true" locked="true" closed="true"><Foo/><Image name="b"/><Text name="b2"/></Layer>
<Layer><Image name="nameless"/></Layer>
<Screen name="S"><Image name="d"/><Layer name="SL" global="true"><Image name="e"/></Layer><Bar/></Screen>
<Screen><Image name="lost"/></Screen>
<Script name="Main"/><Script name="Gone"/><Script/>
<Prefab name="Missing"/><Prefab name="Other"/><Prefab/>
<Image name="a2"/>
</Prefab>)";

} // namespace

TEST_F(PrefabTest, ParsingGroupsTheWrappersAndReportsWhatCannotBeMade)
{
    // The library knows "Other" but not "Missing", so exactly one of the two links is to be
    // reported.
    Library(R"(<Prefab name="Other"/>)");
    auto prefab = Loaded(kParsed);
    ASSERT_NE(prefab, nullptr);
    EXPECT_EQ(prefab->GetName(), "P");
    LogCapture log;
    ASSERT_TRUE(prefab->ParseContent());

    // The two loose images stand at opposite ends of the element and still share one list, in file
    // order.
    EXPECT_EQ(Names(prefab->objects), (std::vector<std::string>{"a", "a2"}));
    // The layer without a name is left out together with its image; the same holds for the
    // nameless screen below.
    ASSERT_EQ(prefab->layers.size(), 1u);
    const tesPrefab::PrefabLayer& layer = prefab->layers[0];
    EXPECT_EQ(layer.name, "L");
    EXPECT_TRUE(layer.bottom && layer.locked && layer.closed);
    // Flags that the element does not mention are false.
    EXPECT_FALSE(layer.global || layer.significant || layer.exclusive);
    EXPECT_EQ(Names(layer.objects), (std::vector<std::string>{"b", "b2"}));
    ASSERT_EQ(prefab->screens.size(), 1u);
    const tesPrefab::PrefabScreen& screen = prefab->screens[0];
    EXPECT_EQ(screen.name, "S");
    EXPECT_EQ(Names(screen.objects), (std::vector<std::string>{"d"}));
    ASSERT_EQ(screen.layers.size(), 1u);
    EXPECT_TRUE(screen.layers[0].global);
    EXPECT_EQ(Names(screen.layers[0].objects), (std::vector<std::string>{"e"}));
    // "Main" is found in the project and the script without a name is passed over, which leaves
    // one name.
    EXPECT_EQ(prefab->missingScripts, (std::vector<std::string>{"Gone"}));
    // Parsing lists a link even when the library lacks it, and skips the one without a name.
    EXPECT_EQ(prefab->linkedPrefabs, (std::vector<std::string>{"Missing", "Other"}));

    // Every wrapper is listed once in allObjects and once in exactly one other list, and has no engine object.
    std::vector<tesObject*> others = prefab->objects;
    others.insert(others.end(), layer.objects.begin(), layer.objects.end());
    others.insert(others.end(), screen.objects.begin(), screen.objects.end());
    others.insert(others.end(), screen.layers[0].objects.begin(), screen.layers[0].objects.end());
    std::vector<tesObject*> all = prefab->allObjects;
    // These are a, a2, b, b2, d and e. The images "nameless" and "lost" went with their
    // containers.
    EXPECT_EQ(all.size(), 6u);
    std::sort(all.begin(), all.end());
    std::sort(others.begin(), others.end());
    EXPECT_EQ(all, others);
    // Sorting by address has brought equal pointers side by side, and adjacent_find compares
    // neighbours only.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (const tesObject* object : all) EXPECT_EQ(object->GetEngineObject(), nullptr);

    // The loose unknown tag is silent; inside a layer it is reported with its (empty) name.
    EXPECT_EQ(log.Count("Failed to create object (Foo.)"), 1);
    // Counting the shorter text as well shows that there is no other such message: the unknown tag
    // directly inside the screen is silent too.
    EXPECT_EQ(log.Count("Failed to create object"), 1);
    EXPECT_EQ(log.Count("Unable to find linked prefab (Missing)"), 1);
    EXPECT_EQ(log.Count("Unable to find linked prefab"), 1);
}

TEST_F(PrefabTest, WithoutMarkupNothingParsesAndTheElementIsWrittenBackAsRead)
{
    tesPrefab empty;
    // Nothing has been loaded, so there is no markup to parse, and the null element is refused as
    // well.
    EXPECT_FALSE(empty.ParseContent());
    EXPECT_FALSE(empty.Load(nullptr));
    empty.SetName("Only");
    hcXML bare("Prefab");
    empty.Save(&bare);
    // Without markup the name is the one thing written.
    EXPECT_EQ(bare.GetString("name"), "Only");
    EXPECT_FALSE(bare.EnterFirstChild());

    const std::string element =
        R"(<Prefab name="P" note="kept"><Layer name="L" exclusive="true"><Image name="b" position="1,2"/></Layer>)"
        R"(<Script name="Main"/><Unknown x="1"><Deep/></Unknown></Prefab>)";
    // The expected text comes from parsing the same element, so both sides have passed through the
    // same formatting. The "note" attribute and the unknown child must come out again although
    // parsing makes nothing of them.
    hcXML source;
    ASSERT_TRUE(source.Parse(element));
    auto prefab = Loaded(element);
    ASSERT_NE(prefab, nullptr);
    // Parsing does not disturb what is written back.
    ASSERT_TRUE(prefab->ParseContent());
    hcXML saved("Prefab");
    prefab->Save(&saved);
    EXPECT_EQ(saved.ToString(), source.ToString());
}

TEST_F(PrefabTest, WrappersNoLayerTookAreFreedAndPlacedOnesStay)
{
    auto prefab = Loaded(R"(<Prefab name="P"><Image name="a"/><Image name="b"/>)"
                         R"(<Layer name="L"><Image name="c"/></Layer><Screen name="S"><Image name="d"/></Screen></Prefab>)");
    ASSERT_TRUE(prefab->ParseContent());
    tesSceneLayer layer("kept");
    // Index 1 is the image "b". Adding it to the layer takes it out of the prefab's hands, even
    // though the prefab's lists still point to it.
    tesObject* placed = prefab->objects[1];
    layer.AddObject(placed);

    // A second parse frees the first one's wrappers, except the one a layer holds.
    ASSERT_TRUE(prefab->ParseContent());
    // The second parse makes all four wrappers anew, a fresh "b" among them, so two wrappers with
    // that name now exist: the prefab's and the layer's.
    EXPECT_EQ(prefab->allObjects.size(), 4u);
    EXPECT_EQ(std::count(prefab->allObjects.begin(), prefab->allObjects.end(), placed), 0);
    ASSERT_EQ(layer.GetObjectCount(), 1u);
    // Reading the name goes through the old pointer and would touch freed memory if the second
    // parse had deleted it.
    EXPECT_EQ(layer.GetObject(0)->GetMarkup().GetString("name"), "b");

    // Clearing frees what no layer took; so does the prefab's end.
    prefab->ClearContent();
    EXPECT_TRUE(prefab->allObjects.empty() && prefab->objects.empty() && prefab->layers.empty() &&
                prefab->screens.empty());
    ASSERT_TRUE(prefab->ParseContent());
    // Ends the prefab while its lists are full, so its destructor has to do the freeing that
    // ClearContent did before.
    prefab.reset();
    EXPECT_EQ(layer.GetObjectCount(), 1u);
}

TEST_F(PrefabTest, ApplyingPlacesObjectsMakesOrReusesLayersAddsScreensAndFollowsLinksOnce)
{
    // Each layer takes a different way: "Main" exists and is reused, "Back" exists and is
    // exclusive and so is skipped, "HUD" is one of the story's global layers and is brought in,
    // and "Floor", "Top" and "Plain" are new. The links form a circle, since "Linked" points back
    // to "P" and to itself.
    Library(R"(<Prefab name="P"><Image name="loose"/>)"
            R"(<Layer name="Main"><Image name="onMain"/></Layer>)"
            R"(<Layer name="Back" exclusive="true"><Image name="skipped"/></Layer>)"
            R"(<Layer name="HUD" global="true" bottom="true"><Image name="onHud"/></Layer>)"
            R"(<Layer name="Floor" bottom="true"><Image name="onFloor"/></Layer>)"
            R"(<Layer name="Top" global="true" significant="true"><Image name="onTop"/></Layer>)"
            R"(<Layer name="Plain" locked="true" closed="true" significant="true"><Image name="onPlain"/></Layer>)"
            R"(<Screen name="Menu"><Image name="menuLoose"/><Layer name="Panel"><Image name="onPanel"/></Layer></Screen>)"
            R"(<Script name="Main"/><Script name="Util"/><Script name="Nope"/>)"
            R"(<Prefab name="Linked"/><Prefab name="P"/><Prefab name="Gone"/></Prefab>)"
            R"(<Prefab name="Linked"><Image name="fromLinked"/><Prefab name="P"/><Prefab name="Linked"/></Prefab>)"
            R"(<Script name="Util">void util() {}</Script>)");
    tesScene* scene = Page(R"(<Layer name="Back" uid="1"/><Layer name="Main" uid="2"/>)");
    ASSERT_NE(scene, nullptr);
    auto* hud = new tesSceneLayer("HUD");
    ASSERT_EQ(story->AddGlobalLayer(hud), 0);
    // Loose objects go to the target layer. It is set to "Back", so they land there although the
    // prefab's own layer of that name is skipped.
    scene->SetTargetLayer(scene->FindLayer("Back"));
    // The prefab is taken from the library so that the link named "P" leads back to this same
    // object.
    auto* prefab = dynamic_cast<tesPrefab*>(hcAssetManager::Get()->GetResource("Prefab", "P"));
    ASSERT_NE(prefab, nullptr);

    LogCapture log;
    const PrefabApplication::Report report = PrefabApplication::Apply(prefab, scene, story.get());
    EXPECT_EQ(report.applied, (std::vector<std::string>{"P", "Linked"}));
    // P names itself; Linked names P and itself.
    EXPECT_EQ(log.Count("applied only once"), 3);
    EXPECT_EQ(log.Count("Unable to find linked prefab (Gone)"), 1);
    EXPECT_EQ(log.Count("Nothing was added"), 0);

    // Bottom layers first (the global one first of all, moved there at once), then the scene's, then the new
    // normal and global ones.
    EXPECT_EQ(LayerNames(*scene), (std::vector<std::string>{"Floor", "HUD", "Back", "Main", "Plain", "Top"}));
    // The linked prefab's loose object follows the first one into the same target layer; "skipped"
    // is not there.
    EXPECT_EQ(Names(scene->FindLayer("Back")->GetObjects()), (std::vector<std::string>{"loose", "fromLinked"}));
    EXPECT_EQ(Names(scene->FindLayer("Main")->GetObjects()), (std::vector<std::string>{"onMain"}));
    EXPECT_EQ(Names(hud->GetObjects()), (std::vector<std::string>{"onHud"}));
    EXPECT_EQ(Names(scene->FindLayer("Floor")->GetObjects()), (std::vector<std::string>{"onFloor"}));
    tesSceneLayer* plain = scene->FindLayer("Plain");
    EXPECT_TRUE(plain->IsLocked() && plain->IsClosed() && plain->IsSignificant() && !plain->IsGlobal());
    tesSceneLayer* top = scene->FindLayer("Top");
    EXPECT_TRUE(top->IsGlobal() && top->IsSignificant());
    EXPECT_EQ(story->FindGlobalLayer("Top"), top);
    // "HUD" is absent here because it was global before; it counts as imported, since the scene
    // did not have it yet.
    EXPECT_EQ(report.madeGlobal, (std::vector<tesSceneLayer*>{top}));
    EXPECT_EQ(report.importedLayers, (std::vector<tesSceneLayer*>{hud}));
    EXPECT_EQ(report.createdLayers.size(), 4u); // Floor, Top, Plain, and the screen's Panel
    // Eight come from "P", counting the two on its screen, and one from "Linked". The object of
    // the skipped layer is not among them.
    EXPECT_EQ(report.placedObjects.size(), 9u);

    ASSERT_EQ(report.createdScreens.size(), 1u);
    tesScreenPage* menu = report.createdScreens[0];
    EXPECT_EQ(menu->GetName(), "Menu");
    // A new screen gets a uid of its own from the story's range and does not stay at 0.
    EXPECT_GE(menu->GetStoredUID(), tesStoryManager::kFirstPageUID);
    EXPECT_EQ(story->GetScreens().back(), menu);
    const std::vector<tesSceneLayer*>& layers = menu->GetScene()->GetLayers();
    // The screen's loose object needs a layer as well, so one is put in front of "Panel". It does
    // not count among the created layers above.
    ASSERT_EQ(layers.size(), 2u);
    EXPECT_EQ(Names(layers[0]->GetObjects()), (std::vector<std::string>{"menuLoose"}));
    EXPECT_EQ(layers[1]->GetName(), "Panel");
    EXPECT_EQ(Names(layers[1]->GetObjects()), (std::vector<std::string>{"onPanel"}));

    // "Main" is in the project; "Util" is imported from the library; "Nope" is nowhere.
    EXPECT_EQ(report.scripts, (std::vector<std::string>{"Util", "Nope"}));
    EXPECT_EQ(report.importedScripts, (std::vector<std::string>{"Util"}));
    EXPECT_NE(hcScriptEngineHolder::Get()->GetEngine()->FindModule("Util"), nullptr);
    EXPECT_EQ(log.Count("Nope"), 1);
    // The lists are empty again; the placed wrappers belong to their layers.
    EXPECT_TRUE(prefab->allObjects.empty());
}

TEST_F(PrefabTest, ApplyingOnlyTakenExclusiveLayersChangesNothingAndSaysSo)
{
    tesScene* scene = Page(R"(<Layer name="Back" uid="1"/>)");
    ASSERT_NE(scene, nullptr);
    // This layer is known to the story but not part of the scene, so the test covers both places
    // where the name of an exclusive layer can be taken.
    ASSERT_EQ(story->AddGlobalLayer(new tesSceneLayer("HUD")), 0);
    // The last layer has no name and is dropped during parsing, so it cannot count as a change.
    auto prefab = Loaded(R"(<Prefab name="P"><Layer name="Back" exclusive="true"><Image name="x"/></Layer>)"
                         R"(<Layer name="HUD" exclusive="true"><Image name="y"/></Layer><Layer/></Prefab>)");
    LogCapture log;
    const PrefabApplication::Report report = PrefabApplication::Apply(prefab.get(), scene, story.get());
    EXPECT_FALSE(report.Changed());
    EXPECT_EQ(log.Count("Prefab: Nothing was added or changed."), 1);
    // Skipping "HUD" also means that the global layer is not brought into the scene.
    EXPECT_EQ(LayerNames(*scene), (std::vector<std::string>{"Back"}));
    EXPECT_EQ(scene->FindLayer("Back")->GetObjectCount(), 0u);

    // Without a prefab, a scene or a story nothing happens at all.
    EXPECT_TRUE(PrefabApplication::Apply(nullptr, scene, story.get()).applied.empty());
    EXPECT_TRUE(PrefabApplication::Apply(prefab.get(), nullptr, story.get()).applied.empty());
    // A prefab without markup is passed over.
    tesPrefab empty;
    // The prefab still appears in the list of applied ones, although it had nothing to parse.
    EXPECT_EQ(PrefabApplication::Apply(&empty, scene, story.get()).applied.size(), 1u);
}

TEST_F(PrefabTest, LooseObjectsWithoutAnUnlockedLayerGetALayerNamedAfterThePrefab)
{
    tesScene* scene = Page(R"(<Layer name="Fixed" locked="true" uid="1"/>)");
    ASSERT_NE(scene, nullptr);
    // Makes sure of the starting point: the single layer is locked, so there is no target that
    // could take the loose object.
    ASSERT_EQ(scene->GetTargetLayer(), nullptr);
    auto prefab = Loaded(R"(<Prefab name="Props"><Image name="x"/></Prefab>)");
    const PrefabApplication::Report report = PrefabApplication::Apply(prefab.get(), scene, story.get());
    EXPECT_EQ(LayerNames(*scene), (std::vector<std::string>{"Fixed", "Props"}));
    // The new layer also becomes the target, so later loose objects have a place to go and need no
    // further layer.
    EXPECT_EQ(scene->GetTargetLayer(), scene->FindLayer("Props"));
    EXPECT_EQ(Names(scene->FindLayer("Props")->GetObjects()), (std::vector<std::string>{"x"}));
}
