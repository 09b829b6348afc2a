/*
 * Feeds the scene view wxWidgets mouse, key and size events and checks what comes of them:
 * listener calls, zoom, viewport, selection and undo steps. SceneViewTest builds the events and
 * has the view process them at once, without a real pointer or keyboard, while a Recorder notes
 * the results in order. The editing fixtures derive from it and replace Project() to put images or
 * a text box on the page; their drags start from object coordinates that At() turns into window
 * positions. Separate tests cover the text entry dialog, during play and alone.
 */
#include "EditorFixture.h"

#include "editor/app/EditorDialogueNotifier.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/CommandIds.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/UserInputDlg.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ASVariant.h"
#include "engine/text/hcTextBase.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"

#include <wx/button.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textctrl.h>

#include <fstream>
#include <iterator>
#include <thread>

namespace {

// Turns each callback into one line of text, so that a single comparison covers kind, position and
// order. It has no entry for a middle press, so the list does not show one.
struct Recorder : hcMouseListener, hcObserver<EditorDialogueNotifier>
{
    std::vector<std::string> events;
    void OnLeftDown(hcMouseEvent& e) override { events.push_back("LeftDown " + Where(e)); }
    void OnLeftUp(hcMouseEvent& e) override { events.push_back("LeftUp " + Where(e)); }
    void OnRightDown(hcMouseEvent& e) override { events.push_back("RightDown " + Where(e)); }
    void OnRightUp(hcMouseEvent& e) override { events.push_back("RightUp " + Where(e)); }
    void OnMiddleUp(hcMouseEvent& e) override { events.push_back("MiddleUp " + Where(e)); }
    void OnMouseMove(hcMouseEvent& e) override { events.push_back("Move " + Where(e)); }
    void OnWheel(hcMouseEvent& e) override { events.push_back("Wheel " + std::to_string(e.wheelDelta)); }
    void OnNewDialogueRequested() override { events.push_back("Dialogue"); }
    static std::string Where(const hcMouseEvent& e) { return std::to_string(e.x) + "," + std::to_string(e.y); }
};

struct SceneViewTest : EditorFixture
{
    GameWindow* view = nullptr;
    Recorder recorder;

    virtual std::string Project() const { return editortest::ColourPageProject(0x2040C0); }
    // Project() is virtual and called here, not in a constructor, so a derived fixture's text is
    // the one loaded. The list is emptied last, after the first Size(), so a test starts with no
    // events and a view of 1024 by 768, whose centre is 512,384.
    void SetUp() override
    {
        ASSERT_NE(Start(Project()), nullptr);
        view = top->GetSceneView();
        hcInputManager::Get()->AddMouseListener(&recorder);
        EditorDialogueNotifier::Get()->AddObserver(&recorder);
        Size(1024, 768);
        recorder.events.clear();
    }
    void TearDown() override
    {
        // The recorder is a member of this fixture, so the input manager may not keep its pointer
        // once the fixture is destroyed.
        hcInputManager::Get()->RemoveMouseListener(&recorder);
        EditorFixture::TearDown();
    }

    void Size(int w, int h)
    {
        wxSizeEvent event(wxSize(w, h), view->GetId());
        event.SetEventObject(view);
        view->ProcessWindowEvent(event);
    }
    // A wheel delta of 120 is one notch, so a rotation of 30 is a quarter of it. Button events
    // left at the default 0,0 let a test see whether the view uses the event's position or that of
    // the last motion.
    void Mouse(wxEventType type, int x = 0, int y = 0, int rotation = 0, bool ctrl = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetPosition(wxPoint(x, y));
        event.m_wheelRotation = rotation;
        event.m_wheelDelta = 120;
        event.m_controlDown = ctrl;
        view->ProcessWindowEvent(event);
    }
    void Key(int code, bool ctrl = false, bool alt = false, bool shift = false, wxEventType type = wxEVT_KEY_DOWN)
    {
        wxKeyEvent event(type);
        event.SetEventObject(view);
        event.m_keyCode = code;
        event.m_controlDown = ctrl;
        event.m_altDown = alt;
        event.m_shiftDown = shift;
        view->ProcessWindowEvent(event);
    }
};

TEST_F(SceneViewTest, PositionsReachTheEngineFromTheViewsCentre)
{
    // The expected numbers need one engine pixel per window pixel: 0 - 512 = -512 and 0 - 384 =
    // -384, and the centre 512,384 becomes 0,0.
    ASSERT_EQ(view->GetContentScaleFactor(), 1.0);
    Mouse(wxEVT_MOTION, 0, 0);
    EXPECT_EQ(hcInputManager::Get()->GetMousePosition().x, -512);
    EXPECT_EQ(hcInputManager::Get()->GetMousePosition().y, -384);
    Mouse(wxEVT_MOTION, 512, 384);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Move -512,-384", "Move 0,0"}));
}

TEST_F(SceneViewTest, ButtonsCarryTheLastPositionAndDoubleClicksAsThePartSays)
{
    // 522 - 512 and 394 - 384 give 10,10, which the button events report although they carry 0,0
    // themselves. A left double click counts as another press, a right one yields just its
    // release, and entering or leaving the window reports nothing.
    Mouse(wxEVT_MOTION, 522, 394);
    Mouse(wxEVT_LEFT_DOWN);
    Mouse(wxEVT_LEFT_UP);
    Mouse(wxEVT_LEFT_DCLICK);
    Mouse(wxEVT_LEFT_UP);
    Mouse(wxEVT_RIGHT_DCLICK);
    Mouse(wxEVT_RIGHT_UP);
    Mouse(wxEVT_MIDDLE_DCLICK);
    Mouse(wxEVT_MIDDLE_UP);
    Mouse(wxEVT_ENTER_WINDOW);
    Mouse(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Move 10,10", "LeftDown 10,10", "LeftUp 10,10",
                                                         "LeftDown 10,10", "LeftUp 10,10", "RightUp 10,10",
                                                         "MiddleUp 10,10"}));
}

TEST_F(SceneViewTest, OneWheelNotchIsOneStepAndOneZoomStepAlsoInFractions)
{
    const float start = App().GetZoom();
    Mouse(wxEVT_MOUSEWHEEL, 0, 0, 120);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Wheel 1"}));
    EXPECT_FLOAT_EQ(App().GetZoom(), start + 0.125f);
    // GTK's smooth scrolling: four quarters of a notch make one step.
    for (int i = 0; i < 4; ++i) Mouse(wxEVT_MOUSEWHEEL, 0, 0, -30);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Wheel 1", "Wheel -1"}));
    EXPECT_FLOAT_EQ(App().GetZoom(), start);
}

TEST_F(SceneViewTest, DuringPlayTheWheelZoomsOnlyWithCtrl)
{
    // The project has no actions: play starts after the author has read the warning.
    wxTEST_DIALOG(ASSERT_TRUE(App().PlayFromStart()), wxExpectModal<wxMessageDialog>(wxID_OK));
    const float start = App().GetZoom();
    Mouse(wxEVT_MOUSEWHEEL, 0, 0, 120);
    EXPECT_FLOAT_EQ(App().GetZoom(), start);
    Mouse(wxEVT_MOUSEWHEEL, 0, 0, 120, true);
    EXPECT_FLOAT_EQ(App().GetZoom(), start + 0.125f);
    Key(WXK_NUMPAD_SUBTRACT);
    EXPECT_FLOAT_EQ(App().GetZoom(), start);
    App().GetStoryManager().GetStoryPlayer()->Stop();
}

TEST_F(SceneViewTest, ACollapsedViewKeepsTheViewport)
{
    Size(0, 0);
    // One side of zero is enough for the size to be ignored. Had the height of 300 been taken, the
    // motion below would report -150 instead of -384.
    Size(0, 300);
    EXPECT_EQ(App().GetViewportSize().x, 1024);
    EXPECT_EQ(App().GetViewportSize().y, 768);
    Mouse(wxEVT_MOTION, 0, 0);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Move -512,-384"}));
}

TEST_F(SceneViewTest, CtrlOrAltEnterAsksForADialogueLine)
{
    // Ctrl or Alt alone with Enter asks for a line; Ctrl with Shift and plain Enter do not, so
    // four key presses leave two entries.
    Key(WXK_RETURN, true);
    Key(WXK_RETURN, false, true);
    Key(WXK_RETURN, true, false, true);
    Key(WXK_RETURN);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"Dialogue", "Dialogue"}));
}

TEST_F(SceneViewTest, CursorFollowsTheCodesItKnows)
{
    tesCursorNotifier::Get()->NotifyCursorChanged(3);
    EXPECT_EQ(view->GetCursorCode(), 3);
    // Codes 8 and -1 leave the last accepted one, 3, in place; the 1 after them shows that the
    // view still takes new codes.
    tesCursorNotifier::Get()->NotifyCursorChanged(8);
    tesCursorNotifier::Get()->NotifyCursorChanged(-1);
    EXPECT_EQ(view->GetCursorCode(), 3);
    tesCursorNotifier::Get()->NotifyCursorChanged(1);
    EXPECT_EQ(view->GetCursorCode(), 1);
}

// Fills the "Text entry" dialog as an author would and checks that no frame runs meanwhile.
class TypeName : public wxExpectModalBase<UserInputDlg>
{
public:
    explicit TypeName(EditorApp* app) : m_app(app) {}

protected:
    int OnInvoked(UserInputDlg* dialog) const override
    {
        EXPECT_EQ(dialog->GetTitle(), "Text entry");
        EXPECT_FALSE(dialog->GetOkButton()->IsEnabled());
        dialog->GetField()->WriteText("Alice");
        EXPECT_TRUE(dialog->GetOkButton()->IsEnabled());
        // "Alice" fills the five characters that the action's max-length allows, so the X is
        // dropped.
        dialog->GetField()->WriteText("X");
        EXPECT_EQ(dialog->GetValue(), "Alice");
        // The dialog opens from inside a frame, so a nested IdleFrame() has to return without
        // running another. The 30 ms pause makes a frame that did run show up as a changed delta.
        EXPECT_TRUE(m_app->IsInFrame());
        const uint32_t delta = m_app->GetTimer().GetDelta();
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        m_app->IdleFrame();
        EXPECT_EQ(m_app->GetTimer().GetDelta(), delta) << "a frame ran while the dialog was open";
        return wxID_OK;
    }

private:
    EditorApp* m_app;
};

using TextEntryPlayTest = EditorFixture;

TEST_F(TextEntryPlayTest, InputActionAsksTheAuthorAndStoresTheAnswer)
{
    // A wait without end after it keeps the story playing (play's own variables) while the answer is checked.
    const std::string action = "<Action type=\"input\" variable=\"hero\" message=\"Your name?\" max-length=\"5\"/>\n"
                               "<Action type=\"wait\" infinite=\"true\"/>\n";
    ASSERT_NE(Start(editortest::ColourPageProject(0x2040C0, action)), nullptr);
    EditorApp& app = App();
    ASSERT_TRUE(app.PlayFromStart());
    // Three frames leave room for play to reach the input action. The dialog opens inside one of
    // these calls, which goes on once TypeName has answered.
    wxTEST_DIALOG(for (int i = 0; i < 3; ++i) app.IdleFrame(), TypeName(&app));
    ASSERT_TRUE(app.IsPlaying());
    ASSERT_NE(tesProjectManager::Get()->GetGameMemory()->GetVariable("hero", false), nullptr);
    EXPECT_EQ(tesProjectManager::Get()->GetGameMemory()->GetVariable("hero", false)->GetText(), "Alice");
    app.GetStoryManager().GetStoryPlayer()->Stop();
}

TEST(TextEntryTest, ClosingOrEscapeIsRefusedWhileAnAnswerIsRequired)
{
    // The last argument says whether an empty answer is allowed, and the one before it limits the
    // length. A limit of 0 does not cut the text, as "Bob" stays whole below.
    UserInputDlg required(nullptr, wxID_ANY, "Text entry", "Name?", "", 5, false);
    EXPECT_FALSE(required.GetOkButton()->IsEnabled());
    // Close() returns false when the dialog vetoes it. Escape is tried next, and the typing after
    // it shows that the field still works.
    EXPECT_FALSE(required.Close());
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(&required);
    required.ProcessWindowEvent(escape);
    required.GetField()->WriteText("B");
    EXPECT_TRUE(required.GetOkButton()->IsEnabled());
    required.GetField()->Clear();
    EXPECT_FALSE(required.GetOkButton()->IsEnabled());

    UserInputDlg optional(nullptr, wxID_ANY, "Text entry", "Name?", "", 0, true);
    EXPECT_TRUE(optional.GetOkButton()->IsEnabled());
    EXPECT_TRUE(optional.Close());
    UserInputDlg preset(nullptr, wxID_ANY, "Text entry", "Name?", "Bob", 0, false);
    EXPECT_TRUE(preset.GetOkButton()->IsEnabled());
    EXPECT_EQ(preset.GetValue(), "Bob");
}

} // namespace

// ---- Editing the scene with the mouse and keys ----------------------------------------------------------------

namespace {

// Puts three 30 by 30 images on the page, 50 apart, so that they do not overlap and a click inside
// one cannot hit its neighbour.
struct SceneEditingTest : SceneViewTest
{
    std::string Project() const override
    {
        std::string project = editortest::ColourPageProject(0x2040C0);
        const std::string empty = "<Layer name=\"Scene layer\" uid=\"11\"/>";
        project.replace(project.find(empty), empty.size(),
                        "<Layer name=\"Scene layer\" uid=\"11\"><Image name=\"A\" position=\"100,100\" size=\"30,30\"/>"
                        "<Image name=\"B\" position=\"150,100\" size=\"30,30\"/>"
                        "<Image name=\"C\" position=\"200,100\" size=\"30,30\"/></Layer>");
        return project;
    }
    tesObject* Object(const std::string& name) { return App().GetStoryManager().GetCurrentScene()->FindObject(name); }
    Vector2 Position(const std::string& name) { return Object(name)->GetEngineObject()->GetPosition(); }
    // A point of the object's rectangle in the view's window coordinates.
    wxPoint At(const std::string& name, float x, float y)
    {
        // The world matrix takes the point to engine coordinates, which start at the view's
        // centre, and half the viewport is added to count from the window's corner: 0,0 in the
        // engine is 512,384 here. This reverses the shift that the view applies to mouse
        // positions.
        const gfx::Vec4 p = gfx::Vec2Transform({x, y}, Object(name)->GetEngineObject()->GetWorldMatrix());
        return {int(std::lround(p.x)) + App().GetViewportSize().x / 2, int(std::lround(p.y)) + App().GetViewportSize().y / 2};
    }
    // Sends five motions between press and release. Multiplying before dividing makes the fifth
    // land exactly on the target: a distance of 4 gives the offsets 0, 1, 2, 3 and 4. With release
    // false the button stays down and the drag is left in progress for the caller.
    void Drag(const wxPoint& from, const wxPoint& to, bool release = true)
    {
        Mouse(wxEVT_MOTION, from.x, from.y);
        Mouse(wxEVT_LEFT_DOWN, from.x, from.y);
        for (int i = 1; i <= 5; ++i)
            Mouse(wxEVT_MOTION, from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5);
        if (release) Mouse(wxEVT_LEFT_UP, to.x, to.y);
    }
    void Click(const wxPoint& p) { Drag(p, p); }
    void Undo() { Key('Z', true); }
    void Redo() { Key('Y', true); }
};

} // namespace

TEST_F(SceneEditingTest, ADragIsOneTransformStepThatCtrlZAndCtrlYTakeBackAndRedo)
{
    UndoStack* stack = UndoStack::Get();
    Click(At("A", 15, 15));
    ASSERT_EQ(App().GetSceneManipulator()->GetSingleSelection(), Object("A"));
    App().SetModified(false);

    // Under five pixels: a click, nothing recorded.
    Drag(At("A", 15, 15), At("A", 19, 19));
    EXPECT_EQ(Position("A"), Vector2(100, 100));
    EXPECT_EQ(stack->GetUndoCount(), 0u);

    // A right press during a drag puts the object back and records nothing.
    Drag(At("A", 15, 15), At("A", 45, 35), false);
    Mouse(wxEVT_RIGHT_DOWN, 0, 0);
    Mouse(wxEVT_LEFT_UP, 0, 0);
    Mouse(wxEVT_RIGHT_UP, 0, 0);
    EXPECT_EQ(Position("A"), Vector2(100, 100));
    EXPECT_EQ(stack->GetUndoCount(), 0u);

    // 50 pixels to the right take A from 100 to 150. In the label, the part after the tab is the
    // shortcut, as wxWidgets menus expect it.
    Drag(At("A", 15, 15), At("A", 65, 15));
    EXPECT_EQ(Position("A"), Vector2(150, 100));
    EXPECT_EQ(stack->GetUndoCount(), 1u);
    EXPECT_EQ(stack->GetUndoLabel(), "Undo Transform object\tCtrl+Z");
    EXPECT_TRUE(App().IsModified());
    Undo();
    EXPECT_EQ(Position("A"), Vector2(100, 100));
    Redo();
    EXPECT_EQ(Position("A"), Vector2(150, 100));
    EXPECT_EQ(stack->GetUndoCount(), 1u);
}

TEST_F(SceneEditingTest, AGroupMoveOfThreeIsOneStepAndARunOfNudgesAnother)
{
    UndoStack* stack = UndoStack::Get();
    Click(At("A", 15, 15));
    // Mouse() sets no Shift flag, so the view learns of Shift from this key press. The release has
    // to come before the group drag, which would otherwise start with Shift held.
    Key(WXK_SHIFT);
    Click(At("B", 15, 15));
    Click(At("C", 15, 15));
    Key(WXK_SHIFT, false, false, false, wxEVT_KEY_UP);
    ASSERT_EQ(App().GetSceneManipulator()->GetSelection().size(), 3u);

    // Dragging B by 20,30 takes the selected A from 100,100 to 120,130 and C from 200,100 to
    // 220,130.
    Drag(At("B", 15, 15), At("B", 35, 45));
    EXPECT_EQ(Position("A"), Vector2(120, 130));
    EXPECT_EQ(Position("C"), Vector2(220, 130));
    ASSERT_EQ(stack->GetUndoCount(), 1u);
    EXPECT_EQ(stack->PeekUndo()->GetDescription(), "Move multiple objects");

    App().SetModified(false);
    // Three presses of one unit take B from 170 to 173. The releases between them do not split the
    // run, so the undo count grows by one and a single undo takes back the three.
    for (int i = 0; i < 3; ++i) {
        Key(WXK_RIGHT);
        Key(WXK_RIGHT, false, false, false, wxEVT_KEY_UP);
    }
    EXPECT_EQ(Position("B"), Vector2(173, 130));
    EXPECT_EQ(stack->GetUndoCount(), 2u);
    EXPECT_TRUE(App().IsModified());

    Undo();
    EXPECT_EQ(Position("B"), Vector2(170, 130));
    Undo();
    EXPECT_EQ(Position("A"), Vector2(100, 100));
    EXPECT_EQ(Position("B"), Vector2(150, 100));
    EXPECT_EQ(Position("C"), Vector2(200, 100));
}

namespace {

struct TextResizeTest : SceneEditingTest
{
    std::string Project() const override
    {
        // A page with an action: play starts without the no-actions warning.
        std::string project = editortest::ColourPageProject(0x2040C0, "<Action type=\"wait\" infinite=\"true\"/>\n");
        const std::string empty = "<Layer name=\"Scene layer\" uid=\"11\"/>";
        // The box is 120 wide, so a drag that starts at x 120 of its own rectangle takes hold of
        // the right edge.
        project.replace(project.find(empty), empty.size(),
                        "<Layer name=\"Scene layer\" uid=\"11\"><Text name=\"T\" text=\"Harbour lights\" "
                        "position=\"40,40\" size=\"120,40\"/></Layer>");
        return project;
    }
};

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(TextResizeTest, PlayStartedMidResizeKeepsTheFillerOutOfTheMarkupAndTheAutosave)
{
    tesObject* text = Object("T");
    App().GetSceneManipulator()->Select(text, false);
    const float middle = text->GetEngineObject()->GetSize().y / 2;
    // Pulls the right edge 50 pixels out and keeps the button down. While the resize lasts, the
    // engine object shows the filler text, which must not reach the markup or a file.
    Drag(At("T", 120, middle), At("T", 170, middle), false);
    ASSERT_TRUE(text->GetEngineObject()->IsKindOf("TextBase"));
    ASSERT_EQ(static_cast<hcTextBase*>(text->GetEngineObject())->GetText(), tesSceneManipulator::FillerText());

    // What the play command does.
    ASSERT_TRUE(App().PlayFromCurrentPage());
    const std::string autosave = FileText(App().GetAutosavePath());
    EXPECT_NE(autosave.find("Harbour lights"), std::string::npos);
    EXPECT_EQ(autosave.find("Lorem"), std::string::npos);
    App().GetStoryManager().GetStoryPlayer()->Stop();
    // The late release must not turn the interrupted resize into an undo step.
    Mouse(wxEVT_LEFT_UP, 0, 0);
    std::string stored;
    ASSERT_TRUE(Object("T")->GetMarkupString("text", stored));
    EXPECT_EQ(stored, "Harbour lights");
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), 0u);
}

// Undo and redo reached while the text box's edge is being dragged, by the view's keys and by the menu: the
// drag is called off before the step runs, so the step may free the box and the release touches nothing.
TEST_F(TextResizeTest, UndoAndRedoInTheMiddleOfAResizeCallItOff)
{
    UndoStack* stack = UndoStack::Get();
    // Both lambdas look the box up again at each call, because deleting it and bringing it back
    // can leave a stored pointer without its object.
    const auto middle = [this] { return Object("T")->GetEngineObject()->GetSize().y / 2; };
    const auto engineText = [this] { return static_cast<hcTextBase*>(Object("T")->GetEngineObject())->GetText(); };
    Click(At("T", 60, middle()));
    ASSERT_EQ(App().GetSceneManipulator()->GetSingleSelection(), Object("T"));
    Key(WXK_DELETE);
    Key(WXK_DELETE, false, false, false, wxEVT_KEY_UP);
    ASSERT_EQ(Object("T"), nullptr);
    ASSERT_EQ(stack->GetUndoCount(), 1u);
    // Leaves a redo step that removes the box, which the resize below is going to meet. The box
    // also comes back selected, so its edge can be dragged without another click.
    Undo();
    ASSERT_NE(Object("T"), nullptr);
    ASSERT_EQ(App().GetSceneManipulator()->GetSingleSelection(), Object("T"));

    // Redo (Ctrl+Y) deletes the box being resized.
    Drag(At("T", 120, middle()), At("T", 170, middle()), false);
    ASSERT_EQ(engineText(), tesSceneManipulator::FillerText());
    Redo();
    EXPECT_EQ(App().GetSceneManipulator()->GetMode(), uint32_t(tesSceneManipulator::Idle));
    EXPECT_EQ(Object("T"), nullptr);
    // No release has been sent yet, but the box is gone, so these events must find no drag to go
    // on with. The counts then show just the redone deletion: one step to undo, none to redo.
    Mouse(wxEVT_MOTION, 300, 300);
    Mouse(wxEVT_LEFT_UP, 300, 300);
    EXPECT_EQ(stack->GetUndoCount(), 1u);
    EXPECT_EQ(stack->GetRedoCount(), 0u);

    // Redo from the Edit menu: the same.
    Undo();
    ASSERT_NE(Object("T"), nullptr);
    Drag(At("T", 120, middle()), At("T", 170, middle()), false);
    ASSERT_EQ(engineText(), tesSceneManipulator::FillerText());
    // Sent to the main window as a menu command, so this redo does not pass through the view's key
    // handling.
    wxCommandEvent redo(wxEVT_MENU, cmd::kRedo);
    top->ProcessWindowEvent(redo);
    EXPECT_EQ(App().GetSceneManipulator()->GetMode(), uint32_t(tesSceneManipulator::Idle));
    EXPECT_EQ(Object("T"), nullptr);
    Mouse(wxEVT_LEFT_UP, 300, 300);
    EXPECT_EQ(stack->GetUndoCount(), 1u);

    // Brought back, the box has its own text and size, never the filler.
    Undo();
    ASSERT_NE(Object("T"), nullptr);
    EXPECT_EQ(engineText(), "Harbour lights");
    // The width is 120 again and not the 170 that the edge was pulled to.
    EXPECT_EQ(Object("T")->GetEngineObject()->GetSize(), Vector2(120, 40));
    std::string stored;
    ASSERT_TRUE(Object("T")->GetMarkupString("text", stored));
    EXPECT_EQ(stored, "Harbour lights");
}
