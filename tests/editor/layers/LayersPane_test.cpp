// The layers pane in a real editor window: objects created at the pointer, copied and pasted, dragged between
// layers, deleted and reordered with undo; layer renames that would break global layers; commands that must
// commit the scene's pending edits first; the background command.
#include "ExpectCast.h"
#include "LayersFixture.h"

#include "editor/app/UndoStack.h"
#include "editor/inspector/markup/wxEditXMLDialog.h"
#include "editor/inspector/markup/wxTMLEditor.h"
#include "editor/panes/layers/wxLayerListBox.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObject.h"
#include "engine/text/hcTextBase.h"
#include "story/model/tesCastManager.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"
#include "support/TestPaths.h"

#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>
#include <tuple>
#include <unistd.h>

namespace {

// Stands in for a pane that keeps pending state (the inspector's field being edited, the action preview):
// a scene commit makes it write that state back.
struct PendingEdit : hcObserver<tesActionNotifier>
{
    // Run at each commit while it is set. Tests set it to nullptr once the pending state is used
    // up, so that later commits, such as those during an undo, write nothing.
    std::function<void()> commit;
    // The notifier is shared and outlives the test body, so the observer registers itself here and
    // must leave again in the destructor; otherwise a later commit would call a dead object.
    PendingEdit() { tesActionNotifier::Get()->AddObserver(this); }
    ~PendingEdit() override { tesActionNotifier::Get()->RemoveObserver(this); }
    void OnCommitEdits() override
    {
        if (commit) commit();
    }
};

// Null when the engine object is not a text. The object passed in must not be null.
hcTextBase* TextOf(tesObject* object) { return dynamic_cast<hcTextBase*>(object->GetEngineObject()); }

} // namespace

TEST_F(LayersTest, TextCreatedAtThePointerIsCopiedAndPastedAsOneStepAndNothingArrivesWhenEveryLayerIsLocked)
{
    Start(kTwoLayers);
    tesScene* scene = Scene();
    scene->SetTargetLayer(Layer("B"));
    // The create command takes its place from the last known pointer position, so a mouse move is
    // sent first. The same window point is then converted to scene coordinates for the comparison.
    hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 300, 200);
    const Vector2 pointer = App().WindowToScene(hcPoint{300, 200});
    // Cleared so that the check after the command shows that the command itself marked the project
    // modified.
    App().SetModified(false);

    pane->RunCommand(LayersPane::IdCreateText);
    tesObject* text = App().GetSceneManipulator()->GetSingleSelection();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetName(), "Text object");
    EXPECT_EQ(text->GetLayer(), Layer("B"));
    EXPECT_FLOAT_EQ(text->GetEngineObject()->GetPosition().x, pointer.x);
    EXPECT_FLOAT_EQ(text->GetEngineObject()->GetPosition().y, pointer.y);
    EXPECT_EQ(UndoName(), "Create object");
    EXPECT_TRUE(App().IsModified());
    // The list follows the scene view's selection.
    EXPECT_EQ(pane->GetList()->GetSelectedObject(), text);

    SendKey('C', true);
    SendKey('V', true);
    ASSERT_EQ(Names("B"), (std::vector<std::string>{"b1", "Text object", "Text object"}));
    // The paste goes to the end of the target layer, at index 2 behind b1 and the original. Both
    // texts have the same name, so the unique id is what tells them apart.
    tesObject* copy = Layer("B")->GetObject(2);
    EXPECT_NE(copy->GetUID(), text->GetUID());
    // A single pasted object is recorded under this description; several objects or a whole layer
    // give "Paste objects".
    EXPECT_EQ(UndoName(), "Paste layer");
    EXPECT_EQ(App().GetSceneManipulator()->GetSingleSelection(), copy);
    UndoStack::Get()->Undo();
    EXPECT_EQ(Layer("B")->GetObjectCount(), 2u);

    // Every layer locked: nothing is made and nothing recorded.
    Layer("A")->SetLocked(true);
    Layer("B")->SetLocked(true);
    // Counted after the locks are set directly on the layers, so the comparison covers just the
    // three attempts that follow. The clipboard still holds the text, which means the paste has
    // something to insert and is stopped by the locks.
    const size_t steps = UndoStack::Get()->GetUndoCount();
    pane->RunCommand(LayersPane::IdCreateText);
    pane->RunCommand(LayersPane::IdCreateHotspot);
    SendKey('V', true);
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    EXPECT_EQ(Layer("A")->GetObjectCount(), 3u);
    EXPECT_EQ(Layer("B")->GetObjectCount(), 2u);
}

TEST_F(LayersTest, DraggedObjectsMoveAsOneStepAndOnlyThisListsOwnDragIsAccepted)
{
    Start(kTwoLayers);
    wxLayerListBox* list = pane->GetList();
    SelectObjects({"a1", "a3"});
    const int a1 = list->FindObjectRow(Object("a1"));
    // The drag starts on a1's row, but a3 is selected with it, so the payload stands for both
    // objects.
    const std::string payload = list->BeginDragPayload(a1);
    // A point 5 pixels into a row's rectangle is used as the drop position throughout, well inside
    // the row.
    const wxRect target = list->GetRowRect(list->FindLayerRow(Layer("B")));
    // Dropping onto the source layer is refused.
    EXPECT_FALSE(list->CanDropAt(5, list->GetRowRect(list->FindLayerRow(Layer("A"))).y + 5));
    EXPECT_TRUE(list->CanDropAt(5, target.y + 5));

    // The same data with another process id, or a drag that is over, moves nothing.
    std::string foreign = payload;
    // The payload begins with the process id, ended by a space. Replacing that part alone leaves
    // data that looks right but comes from another process.
    foreign.replace(0, foreign.find(' '), std::to_string(getpid() + 1));
    EXPECT_FALSE(list->DropPayload(foreign, 5, target.y + 5));
    const size_t steps = UndoStack::Get()->GetUndoCount();
    ASSERT_TRUE(list->DropPayload(payload, 5, target.y + 5));
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a2"}));
    EXPECT_EQ(Names("B"), (std::vector<std::string>{"b1", "a1", "a3"}));
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Drag objects");
    // A successful drop ends the drag, so the same payload is refused the second time. Otherwise a
    // repeated drop would record another step.
    EXPECT_FALSE(list->DropPayload(payload, 5, target.y + 5));
    // The list shows the new arrangement.
    EXPECT_EQ(list->GetRow(list->FindObjectRow(Object("a3")))->layer, Layer("B"));

    UndoStack::Get()->Undo();
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));
    EXPECT_EQ(Names("B"), (std::vector<std::string>{"b1"}));
    // Undo and redo announce the moves once for the whole drop: the rows still follow every object.
    for (const char* name : {"a1", "a2", "a3"}) EXPECT_EQ(list->GetRow(list->FindObjectRow(Object(name)))->layer, Layer("A"));
    UndoStack::Get()->Redo();
    EXPECT_EQ(Names("B"), (std::vector<std::string>{"b1", "a1", "a3"}));
    for (const char* name : {"a1", "a3"}) EXPECT_EQ(list->GetRow(list->FindObjectRow(Object(name)))->layer, Layer("B"));
}

TEST_F(LayersTest, ADropOfSeveralObjectsKeepsTheirOrderAndSelectionAndUndoesInOneStepWithTheDrawingOrder)
{
    Start(kTwoLayers + std::string("<Layer name=\"C\" uid=\"3\"><Image name=\"c1\" size=\"10,10\"/></Layer>"));
    // The model's order and the engine container's order are separate lists that a move has to
    // keep equal. Checking names in the layer alone would miss objects drawn in the wrong order.
    wxLayerListBox* list = pane->GetList();
    // What the scene view draws: the engine objects of a layer, in the order of its container.
    const auto drawn = [this](const std::string& layer) {
        std::vector<std::string> names;
        for (hcObject* engine : Layer(layer)->GetContainer()->GetChildren()) names.push_back(engine->GetName());
        return names;
    };
    struct Case
    {
        std::vector<std::string> selected; // in the order the scene view selected them
        const char* onto;
        // The expected names in layer A and in the target layer after the drop.
        std::vector<std::string> a, onto_after;
    };
    // Each case starts from the untouched arrangement, because the loop ends with an undo.
    const Case cases[] = {
        {{"a3", "a1"}, "B", {"a2"}, {"b1", "a1", "a3"}},       // the layer's order, not the selection's
        {{"a1", "a2", "a3"}, "C", {}, {"c1", "a1", "a2", "a3"}}, // the whole layer
        {{"a2"}, "B", {"a1", "a3"}, {"b1", "a2"}},
    };
    for (const Case& c : cases) {
        SelectObjects(c.selected);
        // The drag begins on the object that was selected first, which need not be the topmost
        // row: in the first case it is a3.
        const std::string payload = list->BeginDragPayload(list->FindObjectRow(Object(c.selected[0])));
        const int onto = list->FindLayerRow(Layer(c.onto));
        const size_t steps = UndoStack::Get()->GetUndoCount();
        ASSERT_TRUE(list->DropPayload(payload, 5, list->GetRowRect(onto).y + 5)) << c.onto;
        EXPECT_EQ(Names("A"), c.a) << c.onto;
        EXPECT_EQ(Names(c.onto), c.onto_after) << c.onto;
        EXPECT_EQ(drawn(c.onto), c.onto_after) << c.onto;
        // The scene view keeps the dropped objects selected.
        std::vector<tesObject*> selected;
        for (const std::string& name : c.selected) selected.push_back(Object(name));
        // The selection keeps the order in which it was made. For the first case it is still a3,
        // a1, although the layer now holds a1 before a3.
        EXPECT_EQ(App().GetSceneManipulator()->GetSelection(), selected) << c.onto;
        EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
        EXPECT_EQ(UndoName(), "Drag objects");

        UndoStack::Get()->Undo();
        EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"})) << c.onto;
        EXPECT_EQ(drawn("A"), (std::vector<std::string>{"a1", "a2", "a3"})) << c.onto;
        // Each target layer starts with one object, so the first expected name, b1 or c1, is what
        // must remain after the undo.
        EXPECT_EQ(drawn(c.onto), std::vector<std::string>(c.onto_after.begin(), c.onto_after.begin() + 1)) << c.onto;
        for (const char* name : {"a1", "a2", "a3"})
            EXPECT_EQ(list->GetRow(list->FindObjectRow(Object(name)))->layer, Layer("A")) << name;
        UndoStack::Get()->Redo();
        EXPECT_EQ(drawn(c.onto), c.onto_after) << c.onto;
        // Leaves the scene as the next case expects it; without this the redone drop would carry
        // over.
        UndoStack::Get()->Undo();
    }
}

TEST_F(LayersTest, APasteOfSeveralObjectsIsOneStepAndTheListAndSceneViewShowEveryOne)
{
    Start(kTwoLayers);
    wxLayerListBox* list = pane->GetList();
    SelectObjects({"a1", "a2", "a3"});
    SendKey('C', true);
    // Set after the copy, so the objects come from A and the paste goes to B.
    Scene()->SetTargetLayer(Layer("B"));
    const size_t steps = UndoStack::Get()->GetUndoCount();
    SendKey('V', true);
    ASSERT_EQ(Names("B"), (std::vector<std::string>{"b1", "a1", "a2", "a3"}));
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Paste objects");
    // Skips b1, which was there before; the pasted objects follow it in their copied order.
    const std::vector<tesObject*> pasted(Layer("B")->GetObjects().begin() + 1, Layer("B")->GetObjects().end());
    // Selected in the scene view and in the list, each listed under its layer and drawn.
    EXPECT_EQ(App().GetSceneManipulator()->GetSelection(), pasted);
    EXPECT_EQ(list->GetSelectedObjects(), pasted);
    EXPECT_EQ(Layer("B")->GetContainer()->GetChildCount(), 4u);
    for (tesObject* object : pasted) {
        // A negative row means the list has no row for the object, and the next line would then
        // read a row that does not exist.
        ASSERT_GE(list->FindObjectRow(object), 0);
        EXPECT_EQ(list->GetRow(list->FindObjectRow(object))->layer, Layer("B"));
        EXPECT_EQ(object->GetEngineObject()->GetParent(), Layer("B")->GetContainer());
    }
    // Two layer rows, three objects in A and four in B: 9 rows. After the undo B holds b1 alone,
    // which leaves 6.
    EXPECT_EQ(list->GetRowCount(), 2u + 3u + 4u);

    UndoStack::Get()->Undo();
    EXPECT_EQ(Names("B"), (std::vector<std::string>{"b1"}));
    EXPECT_EQ(Layer("B")->GetContainer()->GetChildCount(), 1u);
    EXPECT_EQ(list->GetRowCount(), 2u + 3u + 1u);
    UndoStack::Get()->Redo();
    EXPECT_EQ(Names("B"), (std::vector<std::string>{"b1", "a1", "a2", "a3"}));
    EXPECT_EQ(Layer("B")->GetContainer()->GetChildCount(), 4u);
    EXPECT_EQ(list->GetRowCount(), 2u + 3u + 4u);
    for (tesObject* object : Layer("B")->GetObjects()) EXPECT_GE(list->FindObjectRow(object), 0);
}

TEST_F(LayersTest, ADropRebuildsOnlyTheRowsFromTheFirstLayerItTouchesAndTheyMatchAFullUpdate)
{
    // The extra layer goes in front, so that a drop between A and B has rows before it that need
    // no rebuilding.
    Start("<Layer name=\"Top\" uid=\"3\"><Image name=\"t1\" size=\"10,10\"/><Image name=\"t2\" size=\"10,10\"/></Layer>" +
          std::string(kTwoLayers));
    wxLayerListBox* list = pane->GetList();
    // Takes a copy of what each row refers to. Kind and parent are included, so a row on the right
    // object but with outdated values would still show up as a difference.
    const auto rows = [list] {
        std::vector<std::tuple<tesSceneLayer*, tesObject*, int, int>> all;
        for (size_t i = 0; i < list->GetRowCount(); ++i) {
            const LayerRow* r = list->GetRow(int(i));
            all.emplace_back(r->layer, r->object, r->kind, r->parent);
        }
        return all;
    };
    struct Case
    {
        const char* object;
        const char* onto;
        std::vector<std::string> top, a, b;
    };
    // The cases build on each other, with no undo between them. The first leaves A with a1, a3 and
    // B with b1, a2, and the second moves b1 from there.
    const Case cases[] = {
        {"a2", "B", {"t1", "t2"}, {"a1", "a3"}, {"b1", "a2"}},       // the layers before the source keep their rows
        {"b1", "A", {"t1", "t2"}, {"a1", "a3", "b1"}, {"a2"}},       // onto an earlier layer
        {"t2", "B", {"t1"}, {"a1", "a3", "b1"}, {"a2", "t2"}},       // from the first layer: every row after it
    };
    for (const Case& c : cases) {
        list->DeselectAll();
        SelectObjects({c.object});
        const std::string payload = list->BeginDragPayload(list->FindObjectRow(Object(c.object)));
        const int onto = list->FindLayerRow(Layer(c.onto));
        // Brings the target row into view before its rectangle is read, so the drop point lies on
        // a visible row.
        list->ScrollToRow(size_t(onto));
        ASSERT_TRUE(list->DropPayload(payload, 5, list->GetRowRect(onto).y + 5)) << c.object;
        EXPECT_EQ(Names("Top"), c.top) << c.object;
        EXPECT_EQ(Names("A"), c.a) << c.object;
        EXPECT_EQ(Names("B"), c.b) << c.object;
        // Taken before the full update. If the partial rebuild had left a wrong row, the update
        // would correct it and the two copies would differ.
        const auto afterDrop = rows();
        list->Update();
        EXPECT_EQ(afterDrop, rows()) << c.object;
    }
}

TEST_F(LayersTest, GlobalLayerRenamesThatWouldLoseTheLayerAreRefusedAndItSurvivesSaveAndReopen)
{
    Start("<Layer name=\"hud\" import=\"true\"/><Layer name=\"menu\" import=\"true\"/><Layer name=\"Own\" uid=\"3\"/>",
          "<Layer name=\"hud\" uid=\"90\"/><Layer name=\"menu\" uid=\"91\"/>");
    wxLayerListBox* list = pane->GetList();
    // Goes through the same stages as a rename by hand: open the editor on the row, put in the
    // text, then end the rename, which applies or refuses it.
    auto rename = [&](const std::string& layer, const std::string& text) {
        ASSERT_TRUE(list->BeginRename(list->FindLayerRow(Layer(layer))));
        list->ShowRenameEditor();
        list->GetRenameEditor()->SetValue(wxString::FromUTF8(text));
        list->EndRename();
    };
    const size_t steps = UndoStack::Get()->GetUndoCount();
    std::string message;
    // Pages refer to a global layer by its name, so two global layers called "menu" could no
    // longer be told apart. The refusal must quote the name that is taken.
    wxTEST_DIALOG(rename("hud", "menu"), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("'menu'"), std::string::npos) << message;
    // A blank name is dropped without a message, so no dialog answer is prepared.
    rename("hud", "  ");
    EXPECT_NE(Layer("hud"), nullptr);
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);

    // A rename still open when the rows are rebuilt goes to its own layer, as one step.
    ASSERT_TRUE(list->BeginRename(list->FindLayerRow(Layer("Own"))));
    list->ShowRenameEditor();
    list->GetRenameEditor()->SetValue("Mine");
    pane->RunCommand(LayersPane::IdAddLayer); // rebuilds the rows, the new layer at the end
    // The row under the open editor may have been replaced by now. The text must reach the layer
    // the rename began on, not whatever a stored row number points to.
    list->EndRename();
    EXPECT_NE(Layer("Mine"), nullptr);
    EXPECT_NE(Layer("hud"), nullptr);
    EXPECT_NE(Layer("menu"), nullptr);

    // Reopening resolves the page imports by name again, so an import left pointing at a lost name
    // would show up as a missing layer. Both pages are checked, since each has its own import of
    // "hud".
    ASSERT_TRUE(App().SaveProject(root.Path("Projects/Test.tes")));
    ASSERT_TRUE(App().OpenProject(root.Path("Projects/Test.tes")));
    tesStoryManager& story = App().GetStoryManager();
    story.SelectPage(story.GetChapter(0)->GetPage(1), nullptr);
    EXPECT_NE(story.GetCurrentScene()->FindLayer("hud"), nullptr);
    story.SelectPage(story.GetChapter(0)->GetPage(0), nullptr);
    EXPECT_NE(story.GetCurrentScene()->FindLayer("hud"), nullptr);
    EXPECT_NE(story.GetCurrentScene()->FindLayer("menu"), nullptr);

    // Deleting a global layer everywhere asks in plain words.
    pane->RefreshLayers();
    // Reopening replaced the story's content, so the layer is looked up again instead of using one
    // found before.
    list->SelectRow(list->FindLayerRow(story.GetCurrentScene()->FindLayer("menu")));
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdDeleteGlobalLayer), AnswerMessage(wxID_NO, &message));
    EXPECT_EQ(message, "Delete 'menu' and remove from all pages?");
}

TEST_F(LayersTest, DeleteAndPasteCommitPendingEditsBeforeTheyReadOrRebuildObjects)
{
    Start("<Layer name=\"A\" uid=\"1\"><Text name=\"line\" text=\"Original\"/><Image name=\"a2\" size=\"10,10\"/>"
          "<Image name=\"a3\" size=\"10,10\"/></Layer><Layer name=\"B\" uid=\"2\"><Text name=\"x\" text=\"Before\"/></Layer>");
    // A dialogue preview shows a line in "line"; the preview's owner takes it back at the commit.
    PendingEdit preview;
    // Changes the engine text directly, as a preview would, with no undo step of its own.
    TextOf(Object("line"))->SetText("Preview line", true);
    preview.commit = [this] {
        // The object may already be deleted when a commit arrives, hence the lookup by name and
        // the check on each call.
        if (tesObject* line = Object("line")) TextOf(line)->SetText("Original", true);
    };
    SelectObjects({"line", "a2", "a3"});
    std::string question;
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdDelete), AnswerMessage(wxID_YES, &question));
    EXPECT_EQ(question, "Delete these 3 objects?");
    EXPECT_EQ(UndoName(), "Delete objects");
    EXPECT_EQ(Layer("A")->GetObjectCount(), 0u);
    // With the callback still set, a commit during the undo could write "Original" itself and hide
    // that the delete had recorded the preview text.
    preview.commit = nullptr;
    UndoStack::Get()->Undo();
    ASSERT_NE(Object("line"), nullptr);
    // Holds only if the delete committed before it recorded the objects; otherwise the undo would
    // bring back "Preview line".
    EXPECT_EQ(TextOf(Object("line"))->GetText(), "Original");

    // An inspector edit of "x" still in its field, then a layer pasted (the scene is rebuilt from markup).
    pane->GetList()->DeselectAll();
    pane->GetList()->SelectRow(pane->GetList()->FindLayerRow(Layer("A")));
    pane->RunCommand(LayersPane::IdCopyLayer);
    PendingEdit inspector;
    // Writes at the commit that the paste triggers. If the paste read the scene's markup before
    // that, the rebuilt text would be "Before" and the edit would be lost.
    inspector.commit = [this] { TextOf(Object("x"))->SetText("Edited", true); };
    pane->RunCommand(LayersPane::IdPaste);
    EXPECT_EQ(UndoName(), "Paste objects");
    // The layers A and B plus the pasted copy of A.
    EXPECT_EQ(Scene()->GetLayerCount(), 3u);
    EXPECT_EQ(TextOf(Object("x"))->GetText(), "Edited");
}

TEST_F(LayersTest, SetToBackgroundFitsCentresAndMovesTheObjectOntoANewLockedFirstLayerInOneStep)
{
    Start("<Layer name=\"A\" uid=\"1\"><Image name=\"photo\" size=\"400,300\" position=\"10,20\"/></Layer>");
    SelectObjects({"photo"});
    const size_t steps = UndoStack::Get()->GetUndoCount();
    pane->RunCommand(LayersPane::IdSetToBackground);
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoName(), "Make background");
    // The new layer must come first in the page's order, ahead of A.
    tesSceneLayer* background = Scene()->GetLayer(0);
    ASSERT_EQ(background->GetName(), "Background");
    EXPECT_TRUE(background->IsLocked());
    // Looked up again because the move to another layer may replace the object.
    tesObject* photo = Object("photo");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->GetLayer(), background);
    const tesObjectTransform placed = photo->GetTransform();
    // The canvas is 800 x 600 and the picture 400 x 300, so both ratios are 2. Scaled it fills the
    // canvas exactly, which puts the centred position at 0, 0.
    EXPECT_FLOAT_EQ(placed.scale, 2);
    EXPECT_FLOAT_EQ(placed.position.x, 0);
    EXPECT_FLOAT_EQ(placed.position.y, 0);

    UndoStack::Get()->Undo();
    // One undo must take back the new layer, the move and the scaling together.
    EXPECT_EQ(Scene()->FindLayer("Background"), nullptr);
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"photo"}));
    EXPECT_FLOAT_EQ(Object("photo")->GetTransform().scale, 1);
}

TEST_F(LayersTest, MoveToTopAndBottomVisibilityAndTraitsRecordOrMarkTheProjectModified)
{
    Start(kTwoLayers);
    SelectObjects({"a1", "a2"});
    App().SetModified(false);
    pane->RunCommand(LayersPane::IdMoveToTop);
    // Top is the end of the layer's list, so the selected pair goes behind a3 and keeps its order.
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a3", "a1", "a2"}));
    EXPECT_TRUE(App().IsModified());
    pane->RunCommand(LayersPane::IdMoveToBottom);
    // The pair comes out as a2, a1, the result of moving one after the other to the front: a3, a1,
    // a2 becomes a1, a3, a2 and then a2, a1, a3.
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a2", "a1", "a3"}));
    UndoStack::Get()->Undo();
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a3", "a1", "a2"}));
    UndoStack::Get()->Undo();
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));

    App().SetModified(false);
    // The event stands for a click on the eye of b1's row, while a1 and a2 are the ones selected
    // above. It carries the row number, and the row's own object is the one hidden.
    wxCommandEvent toggle(EVT_LAYERLIST_TOGGLE_VISIBLE);
    toggle.SetInt(pane->GetList()->FindObjectRow(Object("b1")));
    pane->GetEventHandler()->ProcessEvent(toggle);
    EXPECT_FALSE(Object("b1")->GetEngineObject()->IsVisible());
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(UndoName(), "Hide object");
    UndoStack::Get()->Undo();
    EXPECT_TRUE(Object("b1")->GetEngineObject()->IsVisible());

    // The ids of a long global-layer menu never reach the fixed command ids.
    wxMenu* menu = pane->BuildGlobalLayerMenu();
    // A menu id that equals a command id would make picking a layer run that command. Negative ids
    // and those more than 100 above IdSquare stay clear of them.
    for (int id : pane->GetGlobalLayerIds()) EXPECT_TRUE(id < 0 || id > LayersPane::IdSquare + 100) << id;
    delete menu;
}

TEST_F(LayersTest, TheSampleNovelsLayersAndObjectsAreListedAndEditedWithUndo)
{
    std::ifstream sample(TESSIVO_ROOT_DIR "/Projects/Sample/Sample.tes", std::ios::binary);
    ASSERT_TRUE(sample.good());
    // The text is written to the test's own folder, so the edits below do not touch the sample
    // file.
    StartProject(std::string(std::istreambuf_iterator<char>(sample), {}));
    wxLayerListBox* list = pane->GetList();
    tesScene* scene = Scene();
    size_t objects = 0;
    for (tesSceneLayer* layer : scene->GetLayers()) {
        EXPECT_GE(list->FindLayerRow(layer), 0) << layer->GetName();
        objects += layer->GetObjectCount();
    }
    // Each layer and each object has exactly one row, with nothing folded away.
    EXPECT_EQ(list->GetRowCount(), scene->GetLayerCount() + objects);
    // Pick an object of the page through the list, as the author would; the scene view follows.
    int row = -1;
    // Stops at the first object row; the layer rows before it have a null object.
    for (size_t r = 0; r < list->GetRowCount() && row < 0; ++r)
        if (list->GetRow(int(r))->object != nullptr) row = int(r);
    ASSERT_GE(row, 0);
    tesObject* object = list->GetRow(row)->object;
    list->SelectRow(row);
    // The row is selected first and then the event of a user's choice is sent by hand, since the
    // pane reads the new selection when it handles that event.
    wxCommandEvent select(wxEVT_LISTBOX, list->GetId());
    select.SetInt(row);
    list->GetEventHandler()->ProcessEvent(select);
    EXPECT_EQ(App().GetSceneManipulator()->GetSingleSelection(), object);
    const std::string before = scene->GetLayer(0)->GetName();
    pane->RunCommand(LayersPane::IdDelete); // one object: no question
    EXPECT_EQ(list->FindObjectRow(object), -1);
    UndoStack::Get()->Undo();
    // The pointer from before the delete is used again: the undo puts back the same object, not a
    // copy, and selects it.
    EXPECT_GE(list->FindObjectRow(object), 0);
    EXPECT_EQ(App().GetSceneManipulator()->GetSingleSelection(), object);
    EXPECT_EQ(scene->GetLayer(0)->GetName(), before);
}

namespace {

// Answers the markup dialog: keeps the source it was shown and applies the text given.
class AnswerMarkup : public wxExpectModalBase<wxEditXMLDialog>
{
public:
    // The string behind shown must outlive the dialog call. It is reached through a pointer
    // because OnInvoked is const and cannot change a member.
    AnswerMarkup(std::string text, std::string* shown) : m_text(std::move(text)), m_shown(shown) {}

protected:
    // Called in place of the modal loop; the returned id is what the caller gets from the dialog.
    // The source is read before it is replaced, or the test would see its own text.
    int OnInvoked(wxEditXMLDialog* dialog) const override
    {
        *m_shown = dialog->GetEditor()->GetTextControl()->GetText().utf8_string();
        dialog->GetEditor()->GetTextControl()->SetText(wxString::FromUTF8(m_text));
        return wxID_OK;
    }

private:
    std::string m_text;
    std::string* m_shown;
};

} // namespace

TEST_F(LayersTest, EditedMarkupSourceStartsFromCommittedEditsReplacesTheObjectAndUndoes)
{
    Start("<Layer name=\"A\" uid=\"1\"><Text name=\"x\" text=\"Before\"/></Layer>");
    // The inspector writes its pending field once, at the first commit.
    PendingEdit inspector;
    bool pending = true;
    // Writes once. If it wrote at each commit, a later one could put "Edited" over the text that
    // came from the dialog. The lambda refers to a local variable, so it is cleared right after
    // the command.
    inspector.commit = [this, &pending] {
        if (pending) TextOf(Object("x"))->SetText("Edited", true);
        pending = false;
    };
    SelectObjects({"x"});
    std::string shown;
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdEditMarkup),
                  AnswerMarkup("<Text name=\"x\" text=\"From source\"/>", &shown));
    inspector.commit = nullptr;
    // The dialog has to show the text after the commit, not the "Before" of the project file.
    EXPECT_NE(shown.find("Edited"), std::string::npos) << shown;
    ASSERT_NE(Object("x"), nullptr);
    EXPECT_EQ(TextOf(Object("x"))->GetText(), "From source");
    EXPECT_TRUE(App().IsModified());
    UndoStack::Get()->Undo();
    // The undo returns to the committed edit, which shows that the state before the step was
    // recorded after the commit.
    EXPECT_EQ(TextOf(Object("x"))->GetText(), "Edited");
}

TEST_F(LayersTest, AddLayerToNewPagesIsAnUndoStepThatMarksTheProjectModified)
{
    Start("<Layer name=\"hud\" import=\"true\"/><Layer name=\"Own\" uid=\"3\"/>", "<Layer name=\"hud\" uid=\"90\"/>");
    tesSceneLayer* hud = Layer("hud");
    ASSERT_NE(hud, nullptr);
    // The flag must start off, or the check after the command would prove nothing.
    ASSERT_FALSE(hud->IsSignificant());
    pane->GetList()->SelectRow(pane->GetList()->FindLayerRow(hud));
    App().SetModified(false);
    pane->RunCommand(LayersPane::IdAddToNewPages);
    EXPECT_TRUE(hud->IsSignificant());
    EXPECT_TRUE(App().IsModified());
    EXPECT_EQ(UndoName(), "Add layer to new pages");
    // The menu item shows the flag as it stands after undo and redo.
    auto checked = [this] {
        // The menu is built anew on each call, because the check mark is set while building.
        // Nothing takes the menu over, so it is deleted here.
        wxMenu* menu = pane->BuildLayerMenu();
        const bool on = menu->FindItem(LayersPane::IdAddToNewPages)->IsChecked();
        delete menu;
        return on;
    };
    UndoStack::Get()->Undo();
    EXPECT_FALSE(hud->IsSignificant());
    EXPECT_FALSE(checked());
    UndoStack::Get()->Redo();
    EXPECT_TRUE(hud->IsSignificant());
    EXPECT_TRUE(checked());
}

TEST_F(LayersTest, CreateNewActorAddsTheSelectedImageToTheCastThroughTheActorDialog)
{
    Start(kTwoLayers);
    tesCastManager& cast = App().GetStoryManager().GetCastManager();
    const size_t members = cast.GetMembers().size();
    SelectObjects({"a1"});
    wxMenu* menu = pane->BuildObjectMenu();
    EXPECT_NE(menu->FindItem(LayersPane::IdCreateActor), nullptr);
    delete menu;

    // Cancel adds nothing.
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdCreateActor), ExpectCast([](CastMemberDialog*) { return wxID_CANCEL; }));
    EXPECT_EQ(cast.GetMembers().size(), members);

    App().SetModified(false);
    std::string title, shownName;
    bool preview = false, gender = false;
    // The dialog exists only while the callback runs, so its title, field and states are copied
    // into locals and compared afterwards.
    wxTEST_DIALOG(pane->RunCommand(LayersPane::IdCreateActor), ExpectCast([&](CastMemberDialog* dialog) {
                      title = dialog->GetTitle().utf8_string();
                      shownName = dialog->GetNameField()->GetValue().utf8_string();
                      preview = dialog->GetPreview() != nullptr;
                      gender = dialog->GetGenderChoice()->IsEnabled();
                      // The spaces around the name are typed on purpose: the member is looked up
                      // as "Heroine" below, so they must have been trimmed.
                      return TypeNameAndOk(dialog, "  Heroine ");
                  }));
    EXPECT_EQ(title, "Add actor to cast");
    EXPECT_EQ(shownName, "a1");
    // The member carries the object's appearance: the dialog previews it and offers the gender.
    EXPECT_TRUE(preview);
    EXPECT_TRUE(gender);
    tesCastMember* heroine = cast.FindMember("Heroine");
    ASSERT_NE(heroine, nullptr);
    // The appearance is stored with the member as markup, taken from the selected image.
    EXPECT_TRUE(heroine->HasMarkup());
    EXPECT_EQ(cast.GetMembers().size(), members + 1);
    EXPECT_TRUE(App().IsModified());
    // The object itself stays where it was.
    EXPECT_EQ(Names("A"), (std::vector<std::string>{"a1", "a2", "a3"}));
}
