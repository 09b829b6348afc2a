// The layers pane's layer commands (delete, global layers, order, lock) and object commands (order, centre and
// fit, unique id) with their undo steps, and the list's rows staying on their objects when the rows change
// under a command.
#include "LayersFixture.h"

#include "editor/app/UndoStack.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "engine/scene/hcObject.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"

#include <wx/clipbrd.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

size_t Steps() { return UndoStack::Get()->GetUndoCount(); }

struct LayerCommandsTest : LayersTest
{
    wxLayerListBox* List() { return pane->GetList(); }
    void SelectLayer(const std::string& name)
    {
        List()->DeselectAll();
        List()->SelectRow(List()->FindLayerRow(Layer(name)));
        ASSERT_TRUE(List()->IsLayerSelected());
    }
    std::vector<std::string> LayerNames()
    {
        std::vector<std::string> names;
        for (tesSceneLayer* layer : Scene()->GetLayers()) names.push_back(layer->GetName());
        return names;
    }
    // The names of the objects or layers of the rows, in order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        for (size_t i = 0; i < List()->GetRowCount(); ++i) {
            const LayerRow* row = List()->GetRow(int(i));
            rows.push_back(row->object != nullptr ? row->object->GetName() : row->layer->GetName());
        }
        return rows;
    }
    bool IsGlobalLayer(const tesSceneLayer* layer)
    {
        const auto& globals = App().GetStoryManager().GetGlobalLayers();
        return std::find(globals.begin(), globals.end(), layer) != globals.end();
    }
    tesScene* SecondScene() { return App().GetStoryManager().GetChapter(0)->GetPage(1)->GetScene(); }
};

TEST_F(LayerCommandsTest, DeletingAPageLayerAsksTakesItsObjectsAlongAndUndoBringsThemBack)
{
    Start(kTwoLayers);
    SelectLayer("A");
    const size_t steps = Steps();
    std::string question;
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdDeleteLayer), AnswerMessage(wxID_NO, &question));
    EXPECT_EQ(question, "Delete layer 'A'?");
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Steps(), steps);

    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdDeleteLayer), AnswerMessage(wxID_YES));
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"B"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "b1"}));
    EXPECT_EQ(UndoName(), "Delete layer");
    EXPECT_TRUE(App().IsModified());

    UndoStack::Get()->Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "a1", "a2", "a3", "B", "b1"}));
    for (const char* name : {"a1", "a2", "a3"}) EXPECT_NE(Object(name)->GetEngineObject(), nullptr) << name;
    UndoStack::Get()->Redo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"B"}));
}

TEST_F(LayerCommandsTest, GlobalLayersAreMadeAddedGlobalizedAndLocalizedEachAsOneUndoStep)
{
    Start("<Layer name=\"hud\" import=\"true\"/><Layer name=\"Own\" uid=\"3\"/>", "<Layer name=\"menu\" uid=\"91\"/><Layer name=\"hud\" uid=\"90\"/>");
    tesStoryManager& story = App().GetStoryManager();
    ASSERT_EQ(LayerNames(), (std::vector<std::string>{"hud", "Own"}));

    // A new global layer is named after the count of the page's layers and joins the story's global layers.
    pane->RunCommand(LayersPane::IdNewGlobalLayer);
    tesSceneLayer* fresh = Layer("Untitled layer 2");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(IsGlobalLayer(fresh));
    EXPECT_EQ(UndoName(), "Create global layer");
    UndoStack::Get()->Undo();
    EXPECT_EQ(Layer("Untitled layer 2"), nullptr);
    EXPECT_EQ(story.GetGlobalLayers().size(), 2u);

    // The menu of existing global layers offers those the page lacks; picking one adds it.
    wxMenu* menu = pane->BuildGlobalLayerMenu();
    std::vector<int> ids = pane->GetGlobalLayerIds();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(menu->FindItem(ids[0])->IsEnabled());  // menu
    EXPECT_FALSE(menu->FindItem(ids[1])->IsEnabled()); // hud, on the page already
    EXPECT_TRUE(menu->FindItem(ids[1])->IsChecked());
    delete menu;
    pane->RunCommand(ids[0]);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"hud", "Own", "menu"}));
    EXPECT_EQ(UndoName(), "Add global layer");
    UndoStack::Get()->Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"hud", "Own"}));

    // Globalize a page layer; undo makes it the page's own again.
    SelectLayer("Own");
    pane->RunCommand(LayersPane::IdGlobalize);
    EXPECT_TRUE(IsGlobalLayer(Layer("Own")));
    EXPECT_EQ(UndoName(), "Globalize layer");
    UndoStack::Get()->Undo();
    EXPECT_FALSE(IsGlobalLayer(Layer("Own")));

    // Localize asks first; it takes the layer off the other pages, and undo puts it back there.
    ASSERT_NE(SecondScene()->FindLayer("hud"), nullptr);
    SelectLayer("hud");
    const size_t steps = Steps();
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdLocalize), AnswerMessage(wxID_NO));
    EXPECT_TRUE(IsGlobalLayer(Layer("hud")));
    EXPECT_EQ(Steps(), steps);
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdLocalize), AnswerMessage(wxID_YES));
    EXPECT_FALSE(IsGlobalLayer(Layer("hud")));
    EXPECT_EQ(SecondScene()->FindLayer("hud"), nullptr);
    EXPECT_EQ(UndoName(), "Localize layer");
    UndoStack::Get()->Undo();
    EXPECT_TRUE(IsGlobalLayer(Layer("hud")));
    EXPECT_NE(SecondScene()->FindLayer("hud"), nullptr);
}

TEST_F(LayerCommandsTest, LayerOrderStepsAreRecordedOnlyWhenTheLayerMoves)
{
    Start(kTwoLayers);
    SelectLayer("A");
    const size_t steps = Steps();
    // The first layer cannot move down (earlier), the last not up (later): nothing is recorded.
    pane->RunCommand(LayersPane::IdLayerDown);
    EXPECT_EQ(Steps(), steps);
    pane->RunCommand(LayersPane::IdLayerUp);
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"B", "b1", "A", "a1", "a2", "a3"}));
    EXPECT_EQ(List()->GetSelectedLayer(), Layer("A"));
    EXPECT_EQ(UndoName(), "Layer order");
    pane->RunCommand(LayersPane::IdLayerUp);
    EXPECT_EQ(Steps(), steps + 1);
    UndoStack::Get()->Undo();
    EXPECT_EQ(LayerNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "a1", "a2", "a3", "B", "b1"}));
}

TEST_F(LayerCommandsTest, TheLockMarkLocksAndUnlocksTheLayerAsUndoSteps)
{
    Start(kTwoLayers);
    wxLayerListBox* list = List();
    const wxRect row = list->GetRowRect(list->FindLayerRow(Layer("B")));
    const int width = list->GetClientSize().x;
    auto release = [&](int x) {
        wxMouseEvent up(wxEVT_LEFT_UP);
        up.m_x = x;
        up.m_y = row.y + row.height / 2;
        list->ProcessWindowEvent(up);
    };
    release(width - 30); // the lock mark
    EXPECT_TRUE(Layer("B")->IsLocked());
    EXPECT_EQ(UndoName(), "Lock layer");
    EXPECT_TRUE(App().IsModified());
    release(width - 30);
    EXPECT_FALSE(Layer("B")->IsLocked());
    EXPECT_EQ(UndoName(), "Unlock layer");
    UndoStack::Get()->Undo();
    EXPECT_TRUE(Layer("B")->IsLocked());
    UndoStack::Get()->Undo();
    EXPECT_FALSE(Layer("B")->IsLocked());
    // The same place on an object row locks nothing.
    const wxRect objectRow = list->GetRowRect(list->FindObjectRow(Object("b1")));
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = width - 30;
    up.m_y = objectRow.y + objectRow.height / 2;
    list->ProcessWindowEvent(up);
    EXPECT_FALSE(Layer("B")->IsLocked());
}

TEST_F(LayerCommandsTest, ObjectsMoveOnePlaceInTheirLayersAndABlockAtTheEndStays)
{
    Start(kTwoLayers);
    const size_t steps = Steps();
    SelectObjects({"a2"});
    pane->RunCommand(LayersPane::IdObjectUp);
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a3", "a2"}));
    EXPECT_EQ(UndoName(), "Object order");
    // The list follows, with the moved object still selected.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "a1", "a3", "a2", "B", "b1"}));
    EXPECT_EQ(List()->GetSelectedObjects(), std::vector<tesObject*>{Object("a2")});

    // a1 and a3 now start the layer: moving them down (earlier) changes nothing and records nothing; b1 alone in
    // its layer neither.
    SelectObjects({"a1", "a3", "b1"});
    pane->RunCommand(LayersPane::IdObjectDown);
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a3", "a2"}));
    EXPECT_EQ(Steps(), steps + 1);
    SelectObjects({"a2"});
    pane->RunCommand(LayersPane::IdObjectDown);
    pane->RunCommand(LayersPane::IdObjectDown);
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a2", "a1", "a3"}));
    EXPECT_EQ(Steps(), steps + 3);
    UndoStack::Get()->Undo();
    UndoStack::Get()->Undo();
    UndoStack::Get()->Undo();
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "a1", "a2", "a3", "B", "b1"}));
}

TEST_F(LayerCommandsTest, CentreAndSizeToSceneFitTheCanvasAndUndoAndTheUniqueIdIsCopiedSigned)
{
    Start("<Layer name=\"A\" uid=\"1\"><Image name=\"photo\" size=\"400,300\" position=\"10,20\" rotation=\"30\" uid=\"-7\"/>"
          "<Image name=\"tall\" size=\"100,600\" position=\"5,5\"/></Layer>");
    struct Case
    {
        const char* object;
        int command;
        float scale, x, y;
    };
    // Canvas 800 x 600: centring keeps the scale; fitting takes the largest scale that keeps the whole object in.
    const Case cases[] = {
        {"photo", LayersPane::IdCenterInScene, 1, 200, 150},
        {"photo", LayersPane::IdSizeToScene, 2, 0, 0},
        {"tall", LayersPane::IdSizeToScene, 1, 350, 0},
    };
    for (const Case& c : cases) {
        SelectObjects({c.object});
        const tesObjectTransform before = Object(c.object)->GetTransform();
        pane->RunCommand(c.command);
        const tesObjectTransform after = Object(c.object)->GetTransform();
        EXPECT_FLOAT_EQ(after.scale, c.scale) << c.object << " " << c.command;
        EXPECT_FLOAT_EQ(after.position.x, c.x) << c.object << " " << c.command;
        EXPECT_FLOAT_EQ(after.position.y, c.y) << c.object << " " << c.command;
        if (c.command == LayersPane::IdSizeToScene) {
            EXPECT_FLOAT_EQ(after.rotation, 0);
        }
        EXPECT_EQ(UndoName(), "Transform object");
        UndoStack::Get()->Undo();
        const tesObjectTransform undone = Object(c.object)->GetTransform();
        EXPECT_FLOAT_EQ(undone.scale, before.scale);
        EXPECT_FLOAT_EQ(undone.position.x, before.position.x);
        EXPECT_FLOAT_EQ(undone.position.y, before.position.y);
        EXPECT_FLOAT_EQ(undone.rotation, before.rotation);
    }

    SelectObjects({"photo"});
    pane->RunCommand(LayersPane::IdCopyUniqueID);
    wxClipboardLocker lock;
    ASSERT_TRUE(!!lock);
    wxTextDataObject data;
    ASSERT_TRUE(wxTheClipboard->GetData(data));
    EXPECT_EQ(data.GetText().utf8_string(), "-7");
}

// Stands in for the action window's preview of an actor entering: the actor stands in the scene until the
// selection changes, when the preview is taken back and the actor leaves the scene.
struct ActorPreview : hcObserver<tesSceneManipulator>
{
    tesScene* scene = nullptr;
    tesObject* actor = nullptr;
    void OnSelectionChanged() override
    {
        if (actor == nullptr) return;
        tesObject* leaving = actor;
        actor = nullptr;
        scene->RemoveObject(leaving, true);
    }
};

TEST_F(LayerCommandsTest, TheEyeOfAnUnselectedRowActsOnItsObjectWhenTakingThePreviewBackRebuildsTheRows)
{
    Start("<Layer name=\"A\" uid=\"1\"><Image name=\"actor\" size=\"10,10\"/><Image name=\"a1\" size=\"10,10\"/></Layer>"
          "<Layer name=\"B\" uid=\"2\"><Image name=\"b1\" size=\"10,10\"/></Layer>");
    ActorPreview preview;
    preview.scene = Scene();
    preview.actor = Object("actor");
    App().GetSceneManipulator()->AddObserver(&preview);
    // The actor's row lies before a1's: taking the preview back shifts the rows under the click.
    const int row = List()->FindObjectRow(Object("a1"));
    wxCommandEvent toggle(EVT_LAYERLIST_TOGGLE_VISIBLE);
    toggle.SetInt(row);
    pane->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_EQ(Object("actor"), nullptr);
    EXPECT_FALSE(Object("a1")->GetEngineObject()->IsVisible());
    EXPECT_TRUE(Object("b1")->GetEngineObject()->IsVisible());
    EXPECT_EQ(UndoName(), "Hide object");
    EXPECT_EQ(List()->GetSelectedObjects(), std::vector<tesObject*>{Object("a1")});
    App().GetSceneManipulator()->RemoveObserver(&preview);
}

TEST_F(LayerCommandsTest, ARebuildOfTheSameNumberOfRowsLeavesNoSelectionOnAnotherObject)
{
    Start(kTwoLayers);
    wxLayerListBox* list = List();
    list->DeselectAll();
    list->SelectRow(list->FindObjectRow(Object("b1")));
    // a1 moves from A to the end of B without the pane hearing of it; the rows are rebuilt with their count
    // unchanged.
    tesObject* a1 = Object("a1");
    Layer("A")->RemoveObject(a1, false);
    Layer("B")->AddObject(a1);
    list->Update();
    ASSERT_EQ(Rows(), (std::vector<std::string>{"A", "a2", "a3", "B", "b1", "a1"}));
    const std::vector<tesObject*> selected = list->GetSelectedObjects();
    EXPECT_TRUE(selected.empty() || selected == std::vector<tesObject*>{Object("b1")}) << selected.size();
}

} // namespace
