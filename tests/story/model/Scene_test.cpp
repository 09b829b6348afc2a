// Scenes: layers as read and written, global layers, the target layer, building into engine containers, the
// hit test and selection across layers, saved-game state, the agent registry, and object events that scripts
// answer by deleting objects.
#include "engine/assets/hcScriptModule.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "SceneTestSupport.h"
#include "script/ScriptApi.h"
#include "support/PlayState.h"

#include <memory>

namespace {

// Keeps the order of the input, so comparing the result checks the order of the objects as well as
// which ones are there.
std::vector<std::string> Names(const std::vector<tesObject*>& objects)
{
    std::vector<std::string> names;
    for (const tesObject* object : objects) names.push_back(object->GetName());
    return names;
}

} // namespace

TEST_F(SceneTest, NewAndLoadedScenesAndTheirTargetLayer)
{
    tesScene fresh;
    EXPECT_EQ(LayerNames(fresh), std::vector<std::string>{"Untitled layer"});
    EXPECT_EQ(fresh.GetTargetLayer(), fresh.GetLayer(0));

    struct Case
    {
        const char* text;
        std::vector<std::string> layers;
        // The target after a further layer is appended: the loaded one, or the new one when none was set.
        const char* targetAfterAppend;
    };
    // In the first case the scene supplies the only layer itself and does not make it the target,
    // so appending "extra" gives "extra". In the second, "A" was loaded first and keeps the role
    // even though two layers now follow it.
    const Case cases[] = {
        {"<Scene/>", {"Untitled layer"}, "extra"},
        {R"(<Scene><Layer name="A" uid="5"/><Layer/></Scene>)", {"A", "Untitled layer"}, "A"},
    };
    for (const Case& c : cases) {
        tesScene scene;
        ASSERT_TRUE(Load(scene, c.text));
        EXPECT_EQ(LayerNames(scene), c.layers) << c.text;
        scene.AddLayer(new tesSceneLayer("extra"));
        EXPECT_EQ(scene.GetTargetLayer()->GetName(), c.targetAfterAppend) << c.text;
    }
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="A" uid="5"/><Layer/></Scene>)"));
    EXPECT_EQ(scene.FindLayer("A")->GetUID(), 5);
    EXPECT_EQ(scene.FindLayerByUID(5), scene.GetLayer(0));
    EXPECT_EQ(scene.GetLayerIndexByName("Untitled layer"), 1);
    // A load from null fails, but it still empties the scene: the two layers are gone and not even
    // the untitled default is put in their place.
    EXPECT_FALSE(scene.Load(nullptr));
    EXPECT_EQ(scene.GetLayerCount(), 0u);
}

TEST_F(SceneTest, GlobalLayersAreWrittenByNameAndNeverDeletedByTheScene)
{
    auto* global = new tesSceneLayer("G");
    ASSERT_EQ(scope.Story().AddGlobalLayer(global), 0);
    {
        tesScene scene;
        // "G" resolves to the very object the story holds, compared by pointer below. "X" names no
        // global layer, so the import is dropped and does not come back when the scene is saved.
        ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="G" import="true"/><Layer name="X" import="true"/></Scene>)"));
        EXPECT_EQ(scene.GetLayers(), std::vector<tesSceneLayer*>{global});
        EXPECT_TRUE(scene.ImportsLayer("G"));
        EXPECT_EQ(Saved(scene), "<Scene>\n\t<Layer name=\"G\" import=\"true\" />\n</Scene>\n");
        // The delete flag is true here, yet a global layer has to survive it, just as it has to
        // survive Clear and the scene's destructor at the end of this block. If any of them
        // deleted it, the story would be left with a dangling pointer for the checks that follow.
        scene.RemoveLayer(global, true);
        scene.AddLayer(global);
        scene.Clear();
    }
    EXPECT_EQ(scope.Story().FindGlobalLayer("G"), global);
    EXPECT_EQ(global->GetName(), "G");
}

TEST_F(SceneTest, ALayerTakenOutOfABuiltSceneForgetsTheContainerThatSceneMadeForIt)
{
    auto* global = new tesSceneLayer("G");
    ASSERT_EQ(scope.Story().AddGlobalLayer(global), 0);
    tesScene shown, other;
    ASSERT_TRUE(Load(shown, R"(<Scene><Layer name="G" import="true"/><Layer name="L"><Group name="a"/></Layer></Scene>)"));
    ASSERT_TRUE(Load(other, R"(<Scene><Layer name="G" import="true"/></Scene>)"));
    // Only this scene is built, so the container that the shared layer now names is one made by
    // "shown", although "other" lists the same layer.
    ASSERT_TRUE(shown.Build(&root));
    tesSceneLayer* local = shown.GetLayer(1);
    const hcObject* globalBox = global->GetContainer();
    ASSERT_NE(globalBox, nullptr);

    // Another page letting go of the shared layer leaves the shown page's container alone.
    other.RemoveLayer(global, false);
    EXPECT_EQ(global->GetContainer(), globalBox);

    // Taken out of the page that built it, a layer names no container: the next build deletes that one, and
    // an object added to the layer meanwhile (an undo held it) would go into a deleted container.
    std::unique_ptr<tesSceneLayer> taken(local);
    local->UnloadObjects();
    // With false the scene gives the layer up without deleting it, which leaves the unique_ptr
    // above as its sole owner. Passing true would delete it twice.
    shown.RemoveLayer(local, false);
    EXPECT_EQ(local->GetContainer(), nullptr);
    ASSERT_TRUE(shown.Rebuild());
    shown.RemoveLayer(global, false);
    EXPECT_EQ(global->GetContainer(), nullptr);
    // The first build made two boxes. The count of one shows that the rebuild deleted the box of
    // "L", while removing the global layer only cleared the layer's pointer to its own.
    EXPECT_EQ(root.GetChildCount(), 1u); // the global layer's box stays until the next build
}

TEST_F(SceneTest, TargetLayerSkipsLockedLayersAndAddObjectFallsBackToTheLast)
{
    tesScene scene;
    // A new scene brings a default layer. It is deleted here so that A, B and C sit at indexes 0
    // to 2.
    scene.RemoveLayer(scene.GetLayer(0), true);
    for (const char* name : {"A", "B", "C"}) scene.AddLayer(new tesSceneLayer(name));
    tesSceneLayer* a = scene.GetLayer(0);
    tesSceneLayer* b = scene.GetLayer(1);
    tesSceneLayer* c = scene.GetLayer(2);
    c->SetLocked(true);
    // Locking from the top down moves the target back one step at a time: C locked gives B, B
    // locked gives A, and with all three locked there is no target at all.
    EXPECT_EQ(scene.GetTargetLayer(), b);
    b->SetLocked(true);
    EXPECT_EQ(scene.GetTargetLayer(), a);
    a->SetLocked(true);
    EXPECT_EQ(scene.GetTargetLayer(), nullptr);

    SceneCodes codes;
    // A locked layer is refused as target without any notification, so the recorder stays empty.
    scene.SetTargetLayer(b);
    EXPECT_TRUE(codes.codes.empty());
    tesObject* unbuilt = Wrapper(R"(<Group name="w"/>)");
    // A refusal leaves the wrapper with the caller, which is why the same object can be offered
    // again after the build.
    EXPECT_FALSE(scene.AddObject(unbuilt, true)); // not built
    ASSERT_TRUE(scene.Build(&root));
    // Drops the codes sent by the build, so that the comparison below sees only those of the two
    // AddObject calls.
    codes.codes.clear();
    EXPECT_TRUE(scene.AddObject(unbuilt, true));
    // Every layer is still locked and no target exists. With the flag set, the object goes to the
    // last layer, C, in spite of its lock; without the flag, the next call is refused and sends
    // nothing.
    EXPECT_EQ(unbuilt->GetLayer(), c);
    tesObject* refused = Wrapper(R"(<Group name="r"/>)");
    EXPECT_FALSE(scene.AddObject(refused, false));
    EXPECT_EQ(codes.Codes(), std::vector<int>{tesSceneNotifier::ObjectAdded});
    // The scene never took this one, so it is still the test's to delete. The accepted wrapper
    // must not be deleted here.
    delete refused;

    b->SetLocked(false);
    scene.SetTargetLayer(b);
    EXPECT_EQ(codes.Codes().back(), tesSceneNotifier::TargetLayerChanged);
    EXPECT_EQ(scene.GetTargetLayer(), b);
}

TEST_F(SceneTest, MovingLayersAndFindingObjects)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="A"><Group name="hero"/></Layer><Layer name="B"><Group name="x"/>)"
                            R"(<Group name="y"/></Layer><Layer name="C"/></Scene>)"));
    tesSceneLayer* a = scene.GetLayer(0);
    // The valid indexes are 0 to 2, so 3 is out of range and the order stays as it was. The move
    // to 2 below is the largest that works.
    scene.MoveLayer(a, 3);
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"A", "B", "C"}));
    scene.MoveLayer(a, 2);
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"B", "C", "A"}));
    // From B, C, A this gives A, B, C. The two calls after it ask the last layer to move later and
    // the first to move earlier; both are already at their end, so nothing changes and nothing
    // wraps around.
    scene.MoveLayerFirst(a);
    scene.MoveLayerLater(scene.GetLayer(2));
    scene.MoveLayerEarlier(a);
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"A", "B", "C"}));
    scene.MoveLayerLater(a);
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"B", "A", "C"}));

    // Names are engine-object names: the scene is built first.
    EXPECT_EQ(scene.FindObject("HERO"), nullptr);
    ASSERT_TRUE(scene.Build(&root));
    // The lookup ignores case: "HERO" finds the object named "hero", whose own spelling is kept.
    // An empty name and the uid -1 must match nothing, so that an unset reference does not pick
    // some object.
    tesObject* hero = scene.FindObject("HERO");
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->GetName(), "hero");
    EXPECT_EQ(scene.FindObject(""), nullptr);
    EXPECT_EQ(scene.FindObjectByUID(-1), nullptr);
    EXPECT_EQ(scene.FindObjectByUID(hero->GetUID()), hero);
    EXPECT_EQ(scene.GetObjectOrder(hero), 2); // after the two objects of B
    std::vector<tesObject*> groups;
    scene.CollectObjectsOfKind("Group", groups);
    // Collected layer by layer in the current order B, A, C, not in the order of the markup, where
    // "hero" came first.
    EXPECT_EQ(Names(groups), (std::vector<std::string>{"x", "y", "hero"}));
    EXPECT_EQ(scene.FindObjectType("y"), "Group");
}

TEST_F(SceneTest, BuildMakesOneActiveContainerPerLayerAndASecondBuildReplacesTheFirst)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="back"><Group name="a"/><Group name="b"/></Layer>)"
                            R"(<Layer name="front"><Group name="c"/></Layer></Scene>)"));
    SceneCodes codes;
    // The rounds are a first Build, a Rebuild over live containers, and a Build after Unload. Each
    // must end with exactly two containers under the root; if the old ones were kept, the count
    // would grow to 4 in the second round.
    for (int build = 0; build < 3; ++build) {
        if (build == 2) scene.Unload();
        codes.codes.clear();
        ASSERT_TRUE(build == 1 ? scene.Rebuild() : scene.Build(&root));
        EXPECT_EQ(codes.Codes(), (std::vector<int>{tesSceneNotifier::BuildStarting, tesSceneNotifier::BuildFinished}));
        ASSERT_EQ(root.GetChildCount(), 2u);
        for (uint32_t i = 0; i < 2; ++i) {
            auto* box = dynamic_cast<hcActiveContainer*>(root.GetChild(i));
            ASSERT_NE(box, nullptr);
            const tesSceneLayer* layer = scene.GetLayer(i);
            EXPECT_EQ(box->GetName(), layer->GetName());
            EXPECT_EQ(layer->GetContainer(), box);
            EXPECT_EQ(box->GetSize(), Vector2(800, 600));
            // Position and pivot are both half of the root's 800 by 600. They have to change
            // together, since the offsets cancel out only while they are equal.
            EXPECT_EQ(box->GetPosition(), Vector2(400, 300));
            EXPECT_EQ(box->GetPivot(), Vector2(400, 300));
            EXPECT_FALSE(box->IsClippingChildren());
            // Compares pointers as well as order: the container's children are the same engine
            // objects that the layer's wrappers hold, in the layer's order.
            EXPECT_EQ(box->GetChildren(), EngineObjects(*layer));
        }
    }
    // Moving layers leaves the containers where they are.
    scene.MoveLayerLater(scene.GetLayer(0));
    EXPECT_EQ(root.GetChild(0)->GetName(), "back");

    // A build into null fails, and the Rebuild after it fails too, although a Rebuild worked in
    // the second round. The failed call therefore leaves no earlier container behind to build
    // into.
    EXPECT_FALSE(scene.Build(nullptr));
    EXPECT_FALSE(scene.Rebuild());
}

TEST_F(SceneTest, ARebuildDeletesEngineObjectsThatNoContainerHoldsAndLeavesTheOthersToTheirContainers)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="back"><Group name="a"/><Group name="b"/></Layer></Scene>)"));
    ASSERT_TRUE(scene.Build(&root));
    tesSceneLayer* back = scene.GetLayer(0);
    tesObject* moved = back->GetObjects()[0];
    // Weak tokens let the test ask whether an engine object still exists without touching a
    // pointer that may dangle by then.
    const hcLifeToken::Weak movedLife = moved->GetEngineObject()->GetLifeToken();
    const hcLifeToken::Weak stayedLife = back->GetObjects()[1]->GetEngineObject()->GetLifeToken();
    // A wrapper moved onto a layer that was not built yet brings its engine object out of every container.
    auto* fresh = new tesSceneLayer("fresh");
    scene.AddLayer(fresh);
    // False takes the wrapper out without deleting it, so it can go to the other layer. That layer
    // has no container yet, which leaves the engine object without a parent.
    back->RemoveObject(moved, false);
    fresh->AddObject(moved);
    ASSERT_EQ(moved->GetEngineObject()->GetParent(), nullptr);

    scene.Unload();
    // No container would ever delete the parentless object, so Unload has to do it and clear the
    // wrapper's pointer. Without that, the object would leak at the next build, when the wrapper
    // gets a new one.
    EXPECT_TRUE(movedLife.expired());
    EXPECT_EQ(moved->GetEngineObject(), nullptr);
    // The object still in a container stays with it until the container goes.
    EXPECT_FALSE(stayedLife.expired());
    ASSERT_TRUE(scene.Build(&root));
    EXPECT_TRUE(stayedLife.expired());
    EXPECT_EQ(EngineObjects(*fresh).size(), 1u);
    EXPECT_EQ(moved->GetEngineObject()->GetParent(), fresh->GetContainer());
}

TEST_F(SceneTest, CopiesAndDirectBuilds)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="back"><Group name="a"/></Layer><Layer name="front"><Group name="c"/>)"
                            R"(</Layer></Scene>)"));
    hcContainer thumbnail(nullptr, "thumbnail");
    ASSERT_TRUE(scene.BuildCopy(&thumbnail));
    ASSERT_EQ(thumbnail.GetChildCount(), 2u);
    // In a copy each layer becomes a plain Group named after it, not an hcActiveContainer as in a
    // real build.
    EXPECT_EQ(thumbnail.GetChild(1)->GetTypeName(), "Group");
    EXPECT_EQ(thumbnail.GetChild(1)->GetName(), "front");
    EXPECT_EQ(thumbnail.GetChild(1)->GetChild(0)->GetName(), "c");
    // The wrapper still has no engine object, so the copy is not bound to the scene and can be
    // deleted on its own.
    EXPECT_EQ(scene.GetLayer(1)->GetObject(0)->GetEngineObject(), nullptr);

    SceneCodes codes;
    // Bound, each layer gets a container of its own under the given one, as in a page's build.
    ASSERT_TRUE(scene.BuildInto(&root, true));
    ASSERT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetChild(1)->GetName(), "front");
    EXPECT_EQ(root.GetChild(1), scene.GetLayer(1)->GetContainer());
    EXPECT_EQ(root.GetChild(1)->GetChild(0), scene.GetLayer(1)->GetObject(0)->GetEngineObject());
    // A copy goes straight into the container and leaves the layers' containers alone.
    hcContainer copy(nullptr, "copy");
    ASSERT_TRUE(scene.BuildInto(&copy, false));
    ASSERT_EQ(copy.GetChildCount(), 2u);
    // There is no layer level in this copy: "a" and "c" lie side by side, so index 1 is the object
    // "c". In the bound build above, index 1 was the box "front" with "c" inside it.
    EXPECT_EQ(copy.GetChild(1)->GetName(), "c");
    EXPECT_NE(copy.GetChild(1), scene.GetLayer(1)->GetObject(0)->GetEngineObject());
    EXPECT_EQ(root.GetChild(1), scene.GetLayer(1)->GetContainer());
    EXPECT_EQ(root.GetChild(1)->GetChild(0), scene.GetLayer(1)->GetObject(0)->GetEngineObject());
    // Covers the two BuildInto calls, as the recorder was made after BuildCopy. Unlike Build, they
    // do not announce a start or an end, so listeners do not take them for a change of the scene.
    EXPECT_TRUE(codes.codes.empty());
    EXPECT_FALSE(scene.BuildCopy(nullptr));
    EXPECT_FALSE(scene.BuildInto(nullptr, true));
}

TEST_F(SceneTest, AnObjectThatCannotBeMadeIsLoggedAndSavedBackUnchanged)
{
    tesScene scene;
    const std::string text = R"(<Scene><Layer name="L" uid="4"><Bogus name="q" /><Group name="ok" /></Layer></Scene>)";
    ASSERT_TRUE(Load(scene, text));
    // One object that cannot be made does not fail the build: it is logged once, by name, and the
    // container gets only "ok".
    ASSERT_TRUE(scene.Build(&root));
    EXPECT_EQ(scope.Errors(), std::vector<std::string>{"Scene: Failed to create object from resource: q"});
    EXPECT_EQ(scene.GetLayer(0)->GetContainer()->GetChildCount(), 1u);
    // Updating markup normally reads the live engine object. "q" has none, so its loaded tag and
    // name must be left in place, or the next save would lose the object.
    scene.UpdateMarkup();
    const std::string saved = Saved(scene);
    // The input gave "q" no uid, while the saved text has one. The search stops at the opening
    // quote because the number itself is not fixed.
    EXPECT_NE(saved.find(R"(<Bogus name="q" uid=")"), std::string::npos) << saved;
}

TEST_F(SceneTest, HitTestAndSelectionSkipLockedLayersAndTakeTheTopFirst)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="low"><Group name="under" size="50,50"/></Layer>)"
                            R"(<Layer name="high"><Group name="a" size="50,50"/><Group name="b" size="20,20"/></Layer></Scene>)"));
    ASSERT_TRUE(scene.Build(&root));
    // The point 10,10 lies in all three groups. The upper layer wins over "under", and within it
    // the later object "b" wins over "a". The point 30,30 is outside the 20 by 20 of "b", so "a"
    // is hit.
    EXPECT_EQ(scene.ObjectAt(10, 10)->GetName(), "b");
    EXPECT_EQ(scene.ObjectAt(30, 30)->GetName(), "a");
    std::vector<tesObject*> selected;
    scene.CollectObjectsInRect({0, 0, 5, 5}, selected);
    // The rectangle returns every match from bottom to top, the reverse of the order in which a
    // hit test prefers them.
    EXPECT_EQ(Names(selected), (std::vector<std::string>{"under", "a", "b"}));

    // Locking the upper layer lets the test reach through it: "a" and "b" still cover the point
    // but no longer count, so "under" is hit.
    scene.FindLayer("high")->SetLocked(true);
    EXPECT_EQ(scene.ObjectAt(10, 10)->GetName(), "under");
    selected.clear();
    scene.CollectObjectsInRect({0, 0, 5, 5}, selected);
    EXPECT_EQ(Names(selected), std::vector<std::string>{"under"});
    scene.FindLayer("low")->SetLocked(true);
    EXPECT_EQ(scene.ObjectAt(10, 10), nullptr);
}

TEST_F(SceneTest, SceneRoundTripsWithItsLocalAndImportedLayers)
{
    // Has to be there before the load, because an import that names no global layer is dropped.
    scope.Story().AddGlobalLayer(new tesSceneLayer("hud"));
    const std::string text =
        R"(<Scene><Layer name="L" uid="5"><Image name="pic" texture="t" position="1,2" uid="11"/>)"
        R"(<Text name="label" OnCreate="made" uid="12"><Binding name="hp" attribute="position.left"/>)"
        R"(<Connect socket="hp" var="hp"/></Text></Layer><Layer name="hud" import="true"/></Scene>)";
    tesScene scene;
    ASSERT_TRUE(Load(scene, text));
    // The hand-written text differs from the saved form in spacing, so the scene's first output is
    // the reference. Loading that output and saving again must give the same text.
    const std::string first = Saved(scene);
    ASSERT_TRUE(Load(scene, first));
    EXPECT_EQ(Saved(scene), first);
    EXPECT_NE(first.find(R"(<Layer name="hud" import="true" />)"), std::string::npos);
    EXPECT_NE(first.find(R"(<Connect socket="hp" var="hp" />)"), std::string::npos) << first;

    // Built and written back from the live objects, the text settles after one pass (objects that load
    // without assets, so that nothing falls back).
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="L" uid="5"><Group name="box" position="1,2" OnShow="s" OnCreate="c">)"
                            R"(<Binding name="hp" attribute="position.left"/><Binding name="b" attribute="scale"/>)"
                            R"(<Connect socket="hp" var="hp"/><Connect socket="nope" var="x"/></Group></Layer>)"
                            R"(<Layer name="hud" import="true"/></Scene>)"));
    ASSERT_TRUE(scene.Build(&root));
    scene.UpdateMarkup();
    const std::string built = Saved(scene);
    ASSERT_TRUE(Load(scene, built));
    ASSERT_TRUE(scene.Build(&root));
    scene.UpdateMarkup();
    EXPECT_EQ(Saved(scene), built);
    // The source has OnShow before OnCreate and the output has them the other way round. A fixed
    // order of writing is what lets the text settle.
    EXPECT_NE(built.find(R"(OnCreate="c" OnShow="s")"), std::string::npos) << built;
    // The connections are rebuilt from the object's bindings. "b" has a binding but no Connect in
    // the source, so it appears with an empty var; "hp" keeps its var; "nope" has no binding and
    // disappears, as checked below.
    EXPECT_NE(built.find(R"(<Connect socket="b" var="" />)" "\n\t\t\t" R"(<Connect socket="hp" var="hp" />)"),
              std::string::npos) << built;
    EXPECT_EQ(built.find("nope"), std::string::npos) << built;
    EXPECT_TRUE(scope.Errors().empty());
}

TEST_F(SceneTest, SavedGameStatePutsObjectsBackByUidAndRemovesOthers)
{
    tesScene scene;
    ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="L" uid="5"><Group name="a" uid="1" position="10,10"/>)"
                            R"(<Group name="b" uid="2"/><Group name="n" uid="3"/></Layer><Layer name="M" uid="6"/></Scene>)"));
    ASSERT_TRUE(scene.Build(&root));
    tesSceneLayer* layer = scene.GetLayer(0);
    tesObject* a = scene.FindObjectByUID(1);
    // Object 3 becomes transient. Its uid is still listed in the saved state, but its element is
    // left out, both there and in an ordinary save.
    scene.FindObjectByUID(3)->SetPersistent(false);

    hcXML saved("Scene");
    ASSERT_TRUE(scene.SaveState(&saved));
    const std::string text = saved.ToString();
    // An empty layer still writes the attribute. An empty list says that no object was there,
    // while a missing one marks an older save, from which nothing may be removed.
    EXPECT_NE(text.find(R"(<Layer name="M" uid="6" objects="" />)"), std::string::npos) << text;
    // The list names every object present at the save, including the transient 3. That is how a
    // load tells an object that was merely not stored from one that was made later.
    EXPECT_NE(text.find(R"(<Layer name="L" uid="5" objects="1,2,3">)"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"(name="n")"), std::string::npos) << text;
    EXPECT_EQ(Saved(scene).find(R"(name="n")"), std::string::npos);

    // Three changes follow the save, and the load has to undo each: "a" is moved away from 10,10,
    // "b" is deleted, and "c", whose uid 4 is not in the list, is added.
    a->GetEngineObject()->SetPositionXY(99, 99);
    scene.RemoveObject(scene.FindObjectByUID(2), true);
    tesObject* c = Wrapper(R"(<Group name="c" uid="4"/>)");
    // Gives the wrapper its engine object before it joins the layer, so the load has a live object
    // to remove and not just a wrapper.
    c->InstantiateFromMarkup(true);
    ASSERT_TRUE(scene.AddObject(c, false));
    ASSERT_TRUE(scene.LoadState(&saved));

    // The wrapper is the same one as before the load: an object that still exists is updated in
    // place, so pointers to it stay valid.
    EXPECT_EQ(scene.FindObjectByUID(1), a);
    EXPECT_EQ(a->GetEngineObject()->GetPosition(), Vector2(10, 10));
    // The transient object the save listed stays; the one made after the save goes.
    EXPECT_EQ(Names(layer->GetObjects()), (std::vector<std::string>{"a", "b", "n"}));
    // "b" had to be made anew, yet it must return between "a" and "n" in the container too, since
    // the order of the children decides what is drawn and hit on top.
    EXPECT_EQ(layer->GetContainer()->GetChildren(), EngineObjects(*layer));
    // An object whose layer is gone and whose uid matches nothing is not brought back.
    hcXML stale;
    ASSERT_TRUE(stale.Parse(R"(<Scene><Layer name="gone" uid="99"><Group name="z" uid="77"/></Layer></Scene>)"));
    // Finding nothing to restore is not a failure: the call returns true and the unknown object is
    // skipped.
    ASSERT_TRUE(scene.LoadState(&stale));
    EXPECT_EQ(scene.FindObjectByUID(77), nullptr);
    EXPECT_FALSE(scene.SaveState(nullptr));
    EXPECT_FALSE(scene.LoadState(nullptr));
}

TEST_F(SceneTest, AnObjectDestroyedBeforeASaveStaysGoneAfterTheLoad)
{
    const char* page = R"(<Scene><Layer name="L" uid="5"><Group name="a" uid="1"/><Group name="b" uid="2"/></Layer></Scene>)";
    tesScene scene;
    ASSERT_TRUE(Load(scene, page));
    ASSERT_TRUE(scene.Build(&root));
    // Removed before the save, so the layer's list holds only uid 1.
    scene.RemoveObject(scene.FindObjectByUID(2), true);
    hcXML saved("Scene");
    ASSERT_TRUE(scene.SaveState(&saved));

    // Loading starts from the page as the project stores it, where the object is back.
    ASSERT_TRUE(Load(scene, page));
    ASSERT_TRUE(scene.Build(&root));
    // The reloaded page has the uids 1 and 2 again and the saved list has only 1, so "b" is
    // removed once more, together with its engine object.
    ASSERT_TRUE(scene.LoadState(&saved));
    EXPECT_EQ(Names(scene.GetLayer(0)->GetObjects()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(scene.GetLayer(0)->GetContainer()->GetChildren(), EngineObjects(*scene.GetLayer(0)));

    // A save written before the list existed removes nothing.
    ASSERT_TRUE(Load(scene, page));
    ASSERT_TRUE(scene.Build(&root));
    hcXML old;
    ASSERT_TRUE(old.Parse(R"(<Scene><Layer name="L" uid="5"><Group name="a" uid="1"/></Layer></Scene>)"));
    // The layer has no list of objects here. Uid 2 is missing from the save, but that alone must
    // not delete "b".
    ASSERT_TRUE(scene.LoadState(&old));
    EXPECT_EQ(Names(scene.GetLayer(0)->GetObjects()), (std::vector<std::string>{"a", "b"}));
}

TEST_F(SceneTest, AgentRegistryRecordsRolesAndIsEmptiedWhenTheSceneLetsGoOfItsObjects)
{
    tesScene scene;
    hcContainer one(nullptr, "one"), two(nullptr, "two");
    scene.RegisterAgent(1, &one);
    scene.RegisterAgent(2, &two);
    // Adds a second role to an object that is already known. Registering null, as the next line
    // does, must leave no entry.
    scene.RegisterAgent(2, &one);
    scene.RegisterAgent(1, nullptr);
    std::vector<hcObject*> agents;
    scene.CollectAgents(2, agents);
    // "one" comes first although "two" got role 2 before it: the order follows the first
    // registration of an object under any role.
    EXPECT_EQ(agents, (std::vector<hcObject*>{&one, &two}));
    // The second argument filters by type: "one" has the role but is not a TextBase. An empty
    // type, used below, accepts any.
    EXPECT_EQ(scene.FindAgent(2, "TextBase"), nullptr);
    EXPECT_EQ(scene.FindAgent(2, "Group"), &one);
    scene.UnregisterAgent(&one);
    EXPECT_EQ(scene.FindAgent(2, ""), &two);

    // Traits register with the current page's scene; leaving the page empties its registry, and objects that
    // are deleted later, while another page is current, touch neither registry.
    tesChapter* chapter = scope.Story().AddChapter("c");
    auto* first = new tesPage("first");
    auto* second = new tesPage("second");
    chapter->AddPage(first, false);
    chapter->AddPage(second, false);
    const char* agent = R"(<Scene><Layer name="L"><Group name="%s"><Traits><ShowDialogue/></Traits></Group></Layer></Scene>)";
    for (auto [page, name] : {std::pair{first, "line1"}, std::pair{second, "line2"}}) {
        std::string text = agent;
        // Replaces the two characters of the placeholder, so the pages differ only in their
        // object's name and the checks can tell whose agent was found.
        text.replace(text.find("%s"), 2, name);
        ASSERT_TRUE(Load(*page->GetScene(), text));
    }
    // Selected before the build, because building creates the trait, and the trait registers with
    // whichever page is current at that moment.
    scope.Story().SelectPage(first, nullptr);
    ASSERT_TRUE(first->GetScene()->Build(&root));
    ASSERT_NE(first->GetScene()->FindAgent(1, ""), nullptr);
    EXPECT_EQ(first->GetScene()->FindAgent(1, "")->GetName(), "line1");
    scope.Story().SelectPage(second, nullptr);
    EXPECT_EQ(first->GetScene()->FindAgent(1, ""), nullptr);
    // The second page gets a container of its own, so that the first page's objects stay alive
    // under root until they are deleted below.
    hcContainer other(nullptr, "other");
    ASSERT_TRUE(second->GetScene()->Build(&other));
    // Deletes the first page's objects while the second page is current. Their traits must not
    // disturb the current registry, so "line2" has to be found afterwards.
    root.RemoveAllChildren(true);
    ASSERT_NE(second->GetScene()->FindAgent(1, ""), nullptr);
    EXPECT_EQ(second->GetScene()->FindAgent(1, "")->GetName(), "line2");
    second->GetScene()->DetachAllObjects();
    EXPECT_EQ(second->GetScene()->FindAgent(1, ""), nullptr);
    scope.Story().SelectPage(nullptr, nullptr);
}

namespace {

// Scripts that destroy objects while the scene walks its objects' events.
const char* const kDestroyingScript = R"(
array<string> lines;
uint LineCount() { return lines.length(); }
string Line(uint i) { return lines[i]; }
Object@ kept;
void event_victim_OnCreate(Object@ sender) { @kept = sender; }
void event_selfish_OnUpdate(Object@ sender, const float elapsed) { lines.insertLast("selfish"); sender.Destroy(); }
void event_killer_OnUpdate(Object@ sender, const float elapsed) { lines.insertLast("killer"); kept.Destroy(); }
void event_victim_OnUpdate(Object@ sender, const float elapsed) { lines.insertLast("victim"); }
void event_last_OnUpdate(Object@ sender, const float elapsed) { lines.insertLast("last"); }
)";

// Reads the script's log through its two accessor functions, first the count and then one call per
// line. If binding or the first call fails, the result is empty, so the caller's comparison fails
// instead of reading an unusable context.
std::vector<std::string> ScriptLines(hcScriptEngine& host)
{
    std::vector<std::string> lines;
    tesAngelScriptEvent count, line;
    count.SetDeclaration("uint LineCount()");
    line.SetDeclaration("string Line(uint)");
    if (!count.Bind() || !line.Bind()) return lines;
    std::unique_ptr<hcScriptContext> context(host.CreateContext());
    if (context->Prepare(&count) < 0 || !RunScriptContext(&count, context.get())) return lines;
    const uint32_t total = context->GetReturnDWord();
    for (uint32_t i = 0; i < total; ++i) {
        context->Prepare(&line);
        context->SetArgDWord(0, i);
        RunScriptContext(&line, context.get());
        // Copied at once, because the returned string belongs to the context and is gone when the
        // context is prepared for the next call.
        lines.push_back(*static_cast<std::string*>(context->GetAddressOfReturnValue()));
    }
    return lines;
}

} // namespace

TEST_F(SceneTest, ObjectEventsSkipObjectsThatScriptsDestroyedMeanwhile)
{
    PlayState playing;
    tesStoryAccess::Install(&playing);
    // The script uses Object and its Destroy, so the API has to be in place before BuildAll
    // compiles the module.
    InstallScriptApi();
    auto* host = new tesAngelScriptEngine();
    ASSERT_TRUE(hcScriptEngineHolder::Get()->SetEngine(host));
    auto* module = new hcScriptModule();
    module->SetName("m");
    module->SetBody(kDestroyingScript);
    host->AddModule(module, true);
    ASSERT_TRUE(host->BuildAll());
    // Handlers are set after the build, which makes the functions they name. The numbers here are
    // not those FireObjectEvent takes: the update handler is 0 here, while the update is fired as
    // 2 below.
    host->SetEventHandler(13, "victim", "void event_victim_OnCreate(Object@)");
    for (const char* name : {"selfish", "killer", "victim", "last"})
        host->SetEventHandler(0, name, std::string("void event_") + name + "_OnUpdate(Object@, const float)");

    {
        // Kept in a block of its own, so that the scene and its wrappers are gone before the
        // script engine is destroyed.
        tesScene scene;
        ASSERT_TRUE(Load(scene, R"(<Scene><Layer name="L"><Group name="selfish"/><Group name="killer"/><Group name="victim"/>)"
                                R"(<Group name="last"/></Layer></Scene>)"));
        ASSERT_TRUE(scene.Build(&root));
        SceneCodes codes;
        // Logs nothing. By the first update the victim's OnCreate must have stored its handle,
        // since the killer destroys the victim through it.
        scene.FireObjectEvent(0, 0);
        // In the first update "selfish" logs and destroys itself, "killer" logs and destroys
        // "victim" before its turn, and "last" still runs. The walk must neither touch the deleted
        // wrappers nor skip the one after them. The second update finds only "killer" and "last".
        scene.FireObjectEvent(2, 0.1f);
        scene.FireObjectEvent(2, 0.1f);
        EXPECT_EQ(Names(scene.GetLayer(0)->GetObjects()), (std::vector<std::string>{"killer", "last"}));
        EXPECT_EQ(scene.GetLayer(0)->GetContainer()->GetChildCount(), 2u);

        // The victim never ran; the object after it still did, twice.
        EXPECT_EQ(ScriptLines(*host), (std::vector<std::string>{"selfish", "killer", "last", "killer", "last"}));
        // One code for "selfish" and one for "victim". The killer calls Destroy again in the
        // second update on the handle it still holds, and that must not announce another removal.
        EXPECT_EQ(codes.Codes(), (std::vector<int>{tesSceneNotifier::ObjectRemoved, tesSceneNotifier::ObjectRemoved}));
    }
    hcScriptEngineHolder::Destroy();
    tesStoryAccess::Install(nullptr);
}
