// Scene undo commands against the model: placement, group moves, objects and layers taken out and put back
// (with their asset uses and the notifications of the page being edited), and placements that must never
// reach the stored markup.
#include "UndoTestSupport.h"

#include "editor/app/SceneUndo.h"
#include "editor/app/UndoStack.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/scene/hcContainer.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesUndoBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Both pages import the global layer hud at index 0. Page A then has Back at 1 and Front at 2,
// page B has Other at 1. Several tests check these indices and the starting positions, so a change
// here shifts their expected values.
const char* const kStory = R"(
<Global><Layer name="hud" uid="90"><Image name="frame" texture="frame"/></Layer></Global>
<Chapter name="One">
  <Page name="A" uid="10"><Scene>
    <Layer name="hud" import="true"/>
    <Layer name="Back" uid="1"><Image name="sky" texture="sky" position="100,100" size="10,10"/><Image name="hill" texture="hill" position="0,0" size="10,10"/></Layer>
    <Layer name="Front" uid="2"><Image name="tree" texture="tree" position="5,5" size="10,10"/></Layer>
  </Scene></Page>
  <Page name="B" uid="11"><Scene><Layer name="hud" import="true"/><Layer name="Other" uid="3"><Image name="cloud" texture="cloud"/></Layer></Scene></Page>
</Chapter>)";

struct SceneUndoTest : undotest::StoryTest
{
    // gtest makes a new fixture for each test, so stack is bound to the current UndoStack
    // singleton each time. TearDown destroys that singleton, after which the reference must not be
    // used.
    UndoStack& stack = *UndoStack::Get();
    hcContainer root{nullptr, "root"};
    tesPage* a = nullptr;
    tesPage* b = nullptr;

    void SetUp() override
    {
        Read(kStory);
        a = story->GetChapter(0)->GetPage(0);
        b = story->GetChapter(0)->GetPage(1);
        root.SetSizeXY(800, 600);
    }
    void TearDown() override
    {
        // The history goes first because its commands hold pointers to objects and layers and may
        // own those taken out. The engine objects under root, the story and the asset manager
        // follow in that order.
        UndoStack::DestroyInstance();
        root.RemoveAllChildren(true);
        story->Clear();
        hcAssetManager::Destroy();
    }
    // Makes page A the one being edited, with its engine objects built.
    void EditA()
    {
        // The scene must be built before a test looks at engine objects; tests that skip EditA
        // work on the model alone. A failed ASSERT in a helper returns from the helper, not from
        // the test.
        story->SelectPage(a, nullptr);
        ASSERT_TRUE(story->BuildCurrentScene(&root));
    }
    tesObject* Find(const std::string& name) { return a->GetScene()->FindObject(name); }
    static std::vector<std::string> Names(const tesSceneLayer* layer)
    {
        std::vector<std::string> names;
        for (const tesObject* object : layer->GetObjects()) names.push_back(object->GetName());
        return names;
    }
    // A global layer appears here under each page that imports it.
    static std::vector<std::string> LayerNames(const tesScene* scene)
    {
        std::vector<std::string> names;
        for (const tesSceneLayer* layer : scene->GetLayers()) names.push_back(layer->GetName());
        return names;
    }
    static std::string Stored(tesObject* object, const char* attribute)
    {
        std::string text;
        object->GetMarkupString(attribute, text);
        return text;
    }
};

} // namespace

TEST_F(SceneUndoTest, TransformUndoesAndRedoesTheDragAndRedoKeepsWhatTheUndoCaptured)
{
    EditA();
    tesObject* sky = Find("sky");
    const tesObjectTransform before = sky->GetTransform();
    ASSERT_EQ(before.position, Vector2(100, 100));
    tesObjectTransform moved = before;
    moved.position = {150, 100};
    sky->SetTransform(moved);
    // The command is given the placement from before the drag and no other; the one the redo needs
    // is read from the object when the step is undone.
    stack.Push(new tesUndoTransform(sky, before));
    EXPECT_EQ(stack.GetUndoLabel(), "Undo Transform object\tCtrl+Z");

    stack.Undo();
    EXPECT_EQ(sky->GetEngineObject()->GetPosition(), Vector2(100, 100));
    EXPECT_EQ(Stored(sky, "position"), "100,100");
    // A hand move between the undo and the redo is lost: the redo restores what the undo took back.
    tesObjectTransform hand = sky->GetTransform();
    // 7,7 differs from both earlier positions, so the 150,100 after the redo cannot come from the
    // hand move.
    hand.position = {7, 7};
    sky->SetTransform(hand);
    stack.Redo();
    EXPECT_EQ(sky->GetEngineObject()->GetPosition(), Vector2(150, 100));
    EXPECT_EQ(Stored(sky, "position"), "150,100");

    // An empty command and one without an object do nothing.
    tesUndoTransform empty;
    empty.Undo();
    empty.Redo();
}

TEST_F(SceneUndoTest, UnusablePlacementsNeverReachTheStoredMarkup)
{
    // Not being edited: the transform comes from the markup, where a missing scale reads as 0.
    tesObject* cloud = b->GetScene()->FindLayer("Other")->GetObject(0);
    ASSERT_NE(cloud, nullptr);
    tesObjectTransform broken;
    broken.position = {NAN, 3};
    broken.rotation = INFINITY;
    broken.scale = 0;
    tesUndoTransform command(cloud, broken);
    // Undo writes the broken placement to the markup, where each bad value is replaced: scale 0 by
    // 1, the infinite rotation by 0, and the pair NaN,3 as a whole by 0,0, so the good 3 goes too.
    command.Undo();
    EXPECT_EQ(Stored(cloud, "scale"), "1");
    EXPECT_EQ(Stored(cloud, "rotation"), "0");
    EXPECT_EQ(Stored(cloud, "position"), "0,0");
    command.Redo(); // back to the markup's own placement, whose absent scale read as 0
    EXPECT_EQ(Stored(cloud, "scale"), "1");
    for (const char* attribute : {"position", "size", "pivot", "scale", "rotation"})
        EXPECT_EQ(Stored(cloud, attribute).find("nan"), std::string::npos) << attribute;
}

TEST_F(SceneUndoTest, AGroupMoveRestoresEveryObjectAndOnlyAsManyAsBothListsCover)
{
    EditA();
    std::vector<tesObject*> objects = {Find("sky"), Find("hill"), Find("tree")};
    std::vector<Vector2> before;
    for (tesObject* object : objects) {
        tesObjectTransform t = object->GetTransform();
        before.push_back(t.position);
        // Each object shifts by 40,20: sky goes from 100,100 to 140,120, hill from 0,0 to 40,20
        // and tree from 5,5 to 45,25.
        t.position = Vector2(t.position.x + 40, t.position.y + 20);
        object->SetTransform(t);
    }
    // The command gets the old positions; those for the redo have to come from the objects
    // themselves.
    stack.Push(new tesUndoMultiMove(objects, before));
    EXPECT_EQ(stack.GetUndoLabel(), "Undo Move multiple objects\tCtrl+Z");
    stack.Undo();
    for (size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->GetTransform().position, before[i]) << i;
    stack.Redo();
    for (size_t i = 0; i < objects.size(); ++i)
        EXPECT_EQ(objects[i]->GetTransform().position, Vector2(before[i].x + 40, before[i].y + 20)) << i;

    // Three objects but one position: sky moves to 1,1 while hill keeps the 40,20 of the redo. The
    // command must stop at the end of the shorter list.
    tesUndoMultiMove shorter(objects, {Vector2(1, 1)});
    shorter.Undo();
    EXPECT_EQ(objects[0]->GetTransform().position, Vector2(1, 1));
    EXPECT_EQ(objects[1]->GetTransform().position, Vector2(before[1].x + 40, before[1].y + 20));
}

TEST_F(SceneUndoTest, ADeletedObjectComesBackInPlaceWithItsEngineObjectAndAssetUse)
{
    EditA();
    undotest::Notices notices;
    tesSceneLayer* back = a->GetScene()->FindLayer("Back");
    tesObject* sky = Find("sky");
    // The layers pane builds the command, takes the object out, then pushes.
    auto* command = new tesUndoDestroyObject(sky, a->GetScene());
    // Passing false keeps the object alive, since the undo puts this same pointer back. The
    // command was built first because it is given neither layer nor index and must find them while
    // sky is still in Back.
    back->RemoveObject(sky, false);
    sky->ReleaseEngineObject();
    stack.Push(command);

    stack.Undo();
    EXPECT_EQ(Names(back), (std::vector<std::string>{"sky", "hill"}));
    ASSERT_NE(sky->GetEngineObject(), nullptr);
    EXPECT_EQ(sky->GetEngineObject()->GetParent(), back->GetContainer());
    stack.Redo();
    EXPECT_EQ(Names(back), (std::vector<std::string>{"hill"}));
    EXPECT_EQ(sky->GetEngineObject(), nullptr);
    // The undo gives 12, 5 and the redo 12, 6.
    EXPECT_EQ(notices.scene, (std::vector<int>{12, 5, 12, 6}));

    // On a page that is not being edited: no engine object, no notification, and the asset use follows.
    tesSceneLayer* other = b->GetScene()->FindLayer("Other");
    tesObject* cloud = other->GetObject(0);
    ASSERT_EQ(Uses("cloud"), 1u);
    auto* deleteCloud = new tesUndoDestroyObject(cloud, b->GetScene());
    other->RemoveObject(cloud, false);
    // The test releases the use by hand to complete the delete, so the count runs 1, 0, then 1
    // after the undo and 0 after the redo.
    tesObjectFactory::Get()->ReleaseDependencies(cloud);
    stack.Push(deleteCloud);
    notices.Reset();
    stack.Undo();
    EXPECT_EQ(other->GetObjectCount(), 1u);
    EXPECT_EQ(cloud->GetEngineObject(), nullptr);
    EXPECT_EQ(Uses("cloud"), 1u);
    stack.Redo();
    EXPECT_EQ(other->GetObjectCount(), 0u);
    EXPECT_EQ(Uses("cloud"), 0u);
    // Compared with the edited page's 12, 5, 12, 6, the 5 is absent here and the 6 still comes.
    EXPECT_EQ(notices.scene, (std::vector<int>{12, 12, 6}));
    // Clearing deletes the objects that are out (the address sanitizer build checks each goes once).
    stack.Clear();
}

TEST_F(SceneUndoTest, CreatedObjectsInABatchAnnounceOnlyWhereTheFlagIsKept)
{
    EditA();
    tesSceneLayer* front = a->GetScene()->FindLayer("Front");
    auto* batch = new tesUndoBatch("Paste");
    for (const char* name : {"p1", "p2", "p3"}) {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(std::string("<Image name=\"") + name + "\" texture=\"leaf\" size=\"4,4\"/>"));
        tesObject* object = tesObjectFactory::Get()->CreateFromMarkup(&xml, true);
        ASSERT_NE(object, nullptr);
        front->AddObject(object);
        tesObjectFactory::Get()->RegisterDependencies(object);
        auto* command = new tesUndoCreateObject(object, a->GetScene());
        // p2 is the one command that stays silent; it is still undone and redone with the others.
        command->SetAnnounce(std::string(name) != "p2");
        batch->Add(command);
    }
    // The batch is one step in the history, so a single Undo takes out all three objects.
    stack.Push(batch);
    undotest::Notices notices;
    stack.Undo();
    EXPECT_EQ(Names(front), (std::vector<std::string>{"tree"}));
    stack.Redo();
    EXPECT_EQ(Names(front), (std::vector<std::string>{"tree", "p1", "p2", "p3"}));
    // One 12 for each whole step, then a code from p1 and p3 alone: 12, 6, 6 for the undo and 12,
    // 5, 5 for the redo.
    EXPECT_EQ(notices.scene, (std::vector<int>{12, 6, 6, 12, 5, 5}));
    stack.Undo(); // the three objects are out: the destruction of the story's history deletes them
}

TEST_F(SceneUndoTest, LayersComeBackAtTheirIndexAndAGlobalLayerIsNeverDeleted)
{
    EditA();
    tesScene* scene = a->GetScene();
    tesSceneLayer* back = scene->FindLayer("Back");
    tesSceneLayer* hud = scene->FindLayer("hud");
    ASSERT_TRUE(hud->IsGlobal());
    undotest::Notices notices;

    // Built while Back is still in the scene, as its index 1 has to be known for the undo.
    auto* deleteBack = new tesUndoDestroyLayer(scene, back);
    scene->RemoveLayer(back, false);
    stack.Push(deleteBack);
    // With the layer out of the scene, the command is the one that must delete it if the step is
    // discarded.
    EXPECT_TRUE(deleteBack->Owns());
    stack.Undo();
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"hud", "Back", "Front"}));
    stack.Redo();
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"hud", "Front"}));
    EXPECT_EQ(notices.scene, (std::vector<int>{12, -2, 12, -1}));

    // The global layer: taken off the page, redone and discarded, it stays alive in the story.
    auto* deleteHud = new tesUndoDestroyLayer(scene, hud);
    scene->RemoveLayer(hud, false);
    // The story still holds a global layer, so the command must not delete it even when discarded.
    EXPECT_FALSE(deleteHud->Owns());
    stack.Push(deleteHud);
    stack.Undo();
    stack.Redo();
    // Discards the step while hud is off page A, the moment when an owning command would delete
    // its layer.
    stack.Clear();
    EXPECT_EQ(story->FindGlobalLayer("hud"), hud);
    EXPECT_EQ(hud->GetObjectCount(), 1u);

    // A layer created on a page that is not being edited goes without a layer notification.
    auto* layer = new tesSceneLayer("New");
    b->GetScene()->AddLayer(layer);
    stack.Push(new tesUndoCreateLayer(b->GetScene(), layer));
    notices.Reset();
    stack.Undo();
    EXPECT_EQ(LayerNames(b->GetScene()), (std::vector<std::string>{"hud", "Other"}));
    EXPECT_EQ(notices.scene, (std::vector<int>{12}));

    // A deleted layer's objects give up their asset uses and take them again when it comes back.
    tesSceneLayer* other = b->GetScene()->FindLayer("Other");
    auto* deleteOther = new tesUndoDestroyLayer(b->GetScene(), other);
    b->GetScene()->RemoveLayer(other, false);
    // Removing the layer from the scene leaves it alive, so its object can still be reached to
    // release its use.
    tesObjectFactory::Get()->ReleaseDependencies(other->GetObject(0));
    stack.Push(deleteOther);
    ASSERT_EQ(Uses("cloud"), 0u);
    stack.Undo();
    EXPECT_EQ(Uses("cloud"), 1u);
    stack.Redo();
    EXPECT_EQ(Uses("cloud"), 0u);
}

TEST_F(SceneUndoTest, LocalizingAGlobalLayerUndoesIntoEveryPageThatHeldIt)
{
    tesSceneLayer* hud = story->FindGlobalLayer("hud");
    tesScene* keep = a->GetScene();
    // Built before RemoveGlobalLayer, while page B still lists hud; afterwards the scenes no
    // longer tell which pages held it or at what index.
    auto* command = new tesUndoMakeLocal(keep, hud);
    ASSERT_EQ(story->RemoveGlobalLayer(hud, keep), 0);
    stack.Push(command);
    EXPECT_EQ(LayerNames(b->GetScene()), (std::vector<std::string>{"Other"}));
    stack.Undo();
    EXPECT_TRUE(hud->IsGlobal());
    EXPECT_EQ(LayerNames(b->GetScene()), (std::vector<std::string>{"hud", "Other"}));
    EXPECT_EQ(b->GetScene()->GetLayerIndex(hud), 0);
    stack.Redo();
    EXPECT_FALSE(hud->IsGlobal());
    EXPECT_EQ(LayerNames(b->GetScene()), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(keep->GetLayerIndex(hud), 0);
}

TEST_F(SceneUndoTest, EveryLayerCountsItsHiddenObjectsThroughUndoAndRedo)
{
    EditA();
    tesScene* scene = a->GetScene();
    tesSceneLayer* back = scene->FindLayer("Back");
    tesSceneLayer* front = scene->FindLayer("Front");
    tesSceneLayer* hud = story->FindGlobalLayer("hud");
    tesObject* sky = Find("sky");
    tesObject* tree = Find("tree");
    // Page A starts with three hidden objects: sky in Back, tree in Front and the one object of
    // hud.
    for (tesObject* object : {sky, tree, hud->GetObject(0)}) object->SetHiddenFromEditor(true);
    tesObject* made = nullptr;
    struct Step
    {
        const char* what;
        std::function<void()> run;
        uint32_t hidden; // the hidden objects on page A's layers afterwards
    };
    // The steps run in order on the same scene, each starting from what the last one left, so
    // adding or removing one can change the counts that follow. The delete takes the count from 3
    // to 2 and its undo back to 3; the drag keeps 3, as both layers are on page A; the creation
    // makes it 4.
    const Step steps[] = {
        {"delete a hidden object",
         [&] {
             auto* command = new tesUndoDestroyObject(sky, scene);
             back->RemoveObject(sky, false);
             sky->ReleaseEngineObject();
             stack.Push(command);
         },
         2},
        {"undo the delete", [&] { stack.Undo(); }, 3},
        {"redo the delete", [&] { stack.Redo(); }, 2},
        {"undo it again", [&] { stack.Undo(); }, 3},
        {"drag a hidden object to another layer",
         [&] {
             front->RemoveObject(tree, false);
             back->AddObject(tree);
             // Built after the move, with the layer and the index the object came from.
             stack.Push(new tesUndoChangeLayer(tree, scene, front, 0));
         },
         3},
        {"undo the drag", [&] { stack.Undo(); }, 3},
        {"redo the drag", [&] { stack.Redo(); }, 3},
        {"create a hidden object",
         [&] {
             hcXML xml;
             ASSERT_TRUE(xml.Parse(R"(<Image name="made" texture="leaf" size="4,4"/>)"));
             made = tesObjectFactory::Get()->CreateFromMarkup(&xml, true);
             ASSERT_NE(made, nullptr);
             made->SetHiddenFromEditor(true);
             front->AddObject(made);
             stack.Push(new tesUndoCreateObject(made, scene));
         },
         4},
        {"undo the creation", [&] { stack.Undo(); }, 3},
        {"redo the creation", [&] { stack.Redo(); }, 4},
        {"move an object to the top", [&] {
             // The old index has to be read before MoveObjectFirst changes it.
             stack.Push(new tesUndoOrderObject(tree, scene, back->GetObjectIndex(tree), 0));
             back->MoveObjectFirst(tree);
         }, 4},
        {"localize the global layer", [&] {
             // Page A keeps hud as a layer of its own, so its hidden object still counts and the
             // total stays 4.
             auto* command = new tesUndoMakeLocal(scene, hud);
             ASSERT_EQ(story->RemoveGlobalLayer(hud, scene), 0);
             stack.Push(command);
         }, 4},
        {"undo the localizing", [&] { stack.Undo(); }, 4},
        {"rebuild the page", [&] { ASSERT_TRUE(story->BuildCurrentScene(&root)); }, 4},
    };
    for (const Step& step : steps) {
        step.run();
        uint32_t hidden = 0;
        for (tesPage* page : {a, b})
            for (const tesSceneLayer* layer : page->GetScene()->GetLayers()) {
                // The layer keeps its own count; walking its objects gives the true one to compare
                // it with.
                uint32_t walked = 0;
                for (const tesObject* object : layer->GetObjects()) walked += object->IsHiddenFromEditor() ? 1 : 0;
                EXPECT_EQ(layer->GetHiddenFromEditorCount(), walked) << step.what << ", layer " << layer->GetName();
                // hud is listed on both pages until it is localized, so adding page B as well
                // would count its object twice.
                if (page == a) hidden += walked;
            }
        EXPECT_EQ(hidden, step.hidden) << step.what;
    }
}

TEST_F(SceneUndoTest, RenamesLocksOrderAndBackgroundsSwapBothWays)
{
    tesScene* scene = a->GetScene();
    tesSceneLayer* back = scene->FindLayer("Back");
    tesSceneLayer* front = scene->FindLayer("Front");
    tesObject* sky = back->GetObject(0);

    back->SetName("Sky");
    // Each change is made first and its command pushed afterwards, so the stack ends with six
    // steps.
    stack.Push(new tesUndoRenameLayer(back, "Back", "Sky"));
    back->SetLocked(true);
    stack.Push(new tesUndoLockLayer(back));
    scene->MoveLayer(front, 1);
    stack.Push(new tesUndoOrderLayer(scene, front, 2, 1));
    back->MoveObject(sky, 1);
    stack.Push(new tesUndoOrderObject(sky, scene, 0, 1));
    tesSceneLayer* from = sky->GetLayer();
    from->RemoveObject(sky, false);
    front->AddObject(sky);
    // sky was last in Back, at index 1, because of the move before.
    stack.Push(new tesUndoChangeLayer(sky, scene, from, 1));
    tesPageBackground* background = a->GetBackground();
    tesBackgroundState before{background->HasColor(), background->GetColor(), background->GetTextureName()};
    tesBackgroundState after{true, hcColor(1, 0, 0, 1), ""};
    background->SetHasColor(true);
    background->SetColor(after.color);
    stack.Push(new tesUndoChangeBackground(a, before, after));

    // One undo for each push, newest first. The order matters: sky must return to Back at index 1
    // before the earlier step can move it to 0.
    for (int i = 0; i < 6; ++i) stack.Undo();
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"hud", "Back", "Front"}));
    EXPECT_FALSE(back->IsLocked());
    EXPECT_EQ(Names(back), (std::vector<std::string>{"sky", "hill"}));
    EXPECT_FALSE(background->HasColor());
    for (int i = 0; i < 6; ++i) stack.Redo();
    EXPECT_EQ(LayerNames(scene), (std::vector<std::string>{"hud", "Front", "Sky"}));
    EXPECT_TRUE(back->IsLocked());
    EXPECT_EQ(Names(back), (std::vector<std::string>{"hill"}));
    // The redo adds sky after tree, at the end of Front.
    EXPECT_EQ(Names(front), (std::vector<std::string>{"tree", "sky"}));
    EXPECT_TRUE(background->HasColor());
    EXPECT_EQ(background->GetColor().r, 1.0f);

    // Commands whose pointers are null do nothing.
    tesUndoRenameLayer(nullptr, "a", "b").Undo();
    // Run directly on temporaries, without the stack. The scene is valid here, so the null object
    // alone must stop the command.
    tesUndoDestroyObject(nullptr, scene).Undo();
    tesUndoChangeLayer(nullptr, scene, nullptr, 0).Redo();
    tesUndoChangeBackground(nullptr, before, after).Redo();
}
