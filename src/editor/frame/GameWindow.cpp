/*
 * Translates window events into engine input and editor commands. Mouse and key handlers ask the
 * application for a redraw and pass the event to the input manager through Dispatch; zooming, undo
 * and new dialogue go to their own objects. Resizing feeds the drawable size to the application as
 * the viewport, which ToEngine later reads to centre mouse positions. In the other direction, the
 * view observes two notifiers, for cursor changes and text-entry requests. Painting needs a host
 * whose context can be made current.
 */
#include "editor/frame/GameWindow.h"

#include "editor/app/EditorApp.h"
#include "editor/app/EditorDialogueNotifier.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/CanvasHost.h"
#include "editor/frame/UserInputDlg.h"
#include "engine/input/hcInputManager.h"
#include "story/app/tesSceneManipulator.h"

#include <wx/dcclient.h>

namespace {

wxGLAttributes CanvasAttributes()
{
    wxGLAttributes attributes;
    attributes.PlatformDefaults().RGBA().DoubleBuffer().Depth(24).Stencil(8).EndList();
    return attributes;
}

} // namespace

// wxWANTS_CHARS lets keys such as Enter, Tab and the arrows reach the view instead of being used
// for dialog navigation.
GameWindow::GameWindow(wxWindow* parent, EditorApp* app)
    : wxGLCanvas(parent, CanvasAttributes(), wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel"),
      m_app(app)
{
    // Stops the toolkit from erasing the background before each paint, which would flicker under
    // the GL picture.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    for (const wxEventTypeTag<wxMouseEvent>& type :
         {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP, wxEVT_MIDDLE_DOWN, wxEVT_MIDDLE_UP, wxEVT_RIGHT_DOWN, wxEVT_RIGHT_UP,
          wxEVT_MOTION, wxEVT_LEFT_DCLICK, wxEVT_MIDDLE_DCLICK, wxEVT_RIGHT_DCLICK, wxEVT_LEAVE_WINDOW,
          wxEVT_ENTER_WINDOW, wxEVT_MOUSEWHEEL})
        Bind(type, &GameWindow::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &GameWindow::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &GameWindow::OnKeyUp, this);
    Bind(wxEVT_SIZE, &GameWindow::OnSize, this);
    Bind(wxEVT_SET_FOCUS, &GameWindow::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &GameWindow::OnKillFocus, this);
    Bind(wxEVT_PAINT, &GameWindow::OnPaint, this);
    tesUserInputNotifier::Get()->AddObserver(this);
    tesCursorNotifier::Get()->AddObserver(this);
}

GameWindow::~GameWindow()
{
    // Unregistered first, so that neither notifier can call a window that is being destroyed.
    tesUserInputNotifier::Get()->RemoveObserver(this);
    tesCursorNotifier::Get()->RemoveObserver(this);
    // Done in this body while the canvas base still exists, because detaching makes the context
    // current on the canvas one last time.
    if (m_host) m_host->DetachCanvas();
}


void GameWindow::Dispatch(int kind, int a, int b) { hcInputManager::Get()->DispatchEvent(kind, a, b); }

wxPoint GameWindow::ToEngine(const wxPoint& position) const
{
    const double scale = GetContentScaleFactor();
    const hcPoint viewport = m_app->GetViewportSize();
    // At scale 2 with a viewport of 1600 x 900, the window position (500, 100) becomes (1000 -
    // 800, 200 - 450), that is (200, -250). Positions left of or above the centre are negative.
    return {int(position.x * scale) - int(viewport.x * 0.5), int(position.y * scale) - int(viewport.y * 0.5)};
}

void GameWindow::TakeFocus()
{
    if (FindFocus() != this) SetFocus();
}

void GameWindow::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    const wxEventType type = event.GetEventType();
    m_app->ForceRedraw();
    if (type == wxEVT_MOTION) {
        const wxPoint p = ToEngine(event.GetPosition());
        // Only moves carry a position; the button events below are dispatched with zeros.
        Dispatch(hcInputManager::kMouseMove, p.x, p.y);
    } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) {
        // wxWidgets reports the second press of a double-click as a double-click event instead of
        // a button-down, so it has to count as a press or its release would have no partner.
        TakeFocus();
        Dispatch(hcInputManager::kLeftDown, 0, 0);
    } else if (type == wxEVT_RIGHT_DOWN) {
        TakeFocus();
        Dispatch(hcInputManager::kRightDown, 0, 0);
    } else if (type == wxEVT_MIDDLE_DOWN) {
        TakeFocus();
        Dispatch(hcInputManager::kMiddleDown, 0, 0);
    } else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP || type == wxEVT_MIDDLE_UP) {
        const int kind = type == wxEVT_LEFT_UP    ? hcInputManager::kLeftUp
                         : type == wxEVT_RIGHT_UP ? hcInputManager::kRightUp
                                                  : hcInputManager::kMiddleUp;
        Dispatch(kind, 0, 0);
        SetFocus();
    } else if (type == wxEVT_MOUSEWHEEL && event.GetWheelAxis() == wxMOUSE_WHEEL_VERTICAL) {
        // A device that reports no notch size gets the usual 120, which also keeps the division
        // below from dividing by zero.
        const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
        const int rotation = event.GetWheelRotation();
        // Fractions of a notch (smooth scrolling) add up; a turn the other way starts afresh.
        if ((rotation > 0 && m_wheelRest < 0) || (rotation < 0 && m_wheelRest > 0)) m_wheelRest = 0;
        m_wheelRest += rotation;
        // With a notch of 120, three turns of 50 add up to 150: one step is sent and 30 remain.
        // Division truncates towards zero, so -150 likewise gives -1 and leaves -30.
        const int steps = m_wheelRest / delta;
        if (steps == 0) return;
        m_wheelRest -= steps * delta;
        Dispatch(hcInputManager::kWheel, steps, 0);
        // The engine has the wheel event either way. During play the view zooms only with Ctrl
        // held, and several steps in one event still zoom by one level.
        if (!m_app->IsPlaying() || event.ControlDown()) m_app->ZoomBy(steps > 0 ? 1 : -1);
    }
}

void GameWindow::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    m_app->ForceRedraw();
    const int code = event.GetKeyCode();
    Dispatch(hcInputManager::kKeyDown, code, 0);
    // Ctrl+Enter or Alt+Enter asks for a new dialogue; Shift rules it out. The engine has already
    // received the key by then, as it has for the shortcuts below.
    if (code == WXK_RETURN && (event.ControlDown() || event.AltDown()) && !event.ShiftDown())
        EditorDialogueNotifier::Get()->RequestNewDialogue();
    // Undo and redo from the view itself (the stack refuses them during test play). The key goes no further:
    // the Edit menu's own Ctrl+Z and Ctrl+Y would run a second step.
    if (event.ControlDown() && !event.AltDown() && !event.ShiftDown() && (code == 'Z' || code == 'Y')) {
        event.Skip(false);
        if (code == 'Z') UndoStack::Get()->Undo();
        if (code == 'Y') UndoStack::Get()->Redo();
    }
    if (code == WXK_NUMPAD_ADD) m_app->ZoomBy(1);
    if (code == WXK_NUMPAD_SUBTRACT) m_app->ZoomBy(-1);
}

void GameWindow::OnKeyUp(wxKeyEvent& event)
{
    event.Skip();
    Dispatch(hcInputManager::kKeyUp, event.GetKeyCode(), 0);
}

void GameWindow::OnSize(wxSizeEvent& event)
{
    const wxSize size = event.GetSize();
    // A collapsed view keeps the last viewport: a zero one would divide the projection by zero.
    if (size.x < 1 || size.y < 1) return;
    // The manipulator may be null, so each handler that uses it tests the pointer first.
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->CancelModifierKeys();
    const double scale = GetContentScaleFactor();
    // The lower bound matters for scales below 1: one pixel at 0.5 would truncate to 0.
    m_app->SetViewportSize(std::max(1, int(size.x * scale)), std::max(1, int(size.y * scale)));
    m_app->ForceRedraw();
    Refresh(false);
}

void GameWindow::OnSetFocus(wxFocusEvent& event)
{
    event.Skip();
    // Modifier keys released while another window had the focus are forgotten (the manipulator's held keys).
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->CancelModifierKeys();
    m_app->ForceRedraw();
}

void GameWindow::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // The button's release may never come back to this view: a drag under way is called off.
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->CancelGesture();
    m_app->ForceRedraw();
}

void GameWindow::OnPaint(wxPaintEvent& event)
{
    (void)event;
    // Constructed even if the host is absent or its context cannot be made current, so the exposed
    // area is still marked as painted.
    wxPaintDC dc(this);
    // Exposed: the last picture is drawn again without advancing time.
    if (m_host && m_host->MakeCurrent()) m_app->Redraw();
}

void GameWindow::OnCursorChanged(int code)
{
    static const wxStockCursor kShapes[] = {wxCURSOR_ARROW,    wxCURSOR_BLANK,    wxCURSOR_SIZENS, wxCURSOR_SIZEWE,
                                            wxCURSOR_SIZENWSE, wxCURSOR_SIZENESW, wxCURSOR_HAND,   wxCURSOR_SIZING};
    // The code indexes the table of eight shapes directly; one outside it is ignored, and both the
    // cursor and m_cursorCode stay as they were.
    if (code < 0 || code > 7) return;
    m_cursorCode = code;
    SetCursor(wxCursor(kShapes[code]));
}

void GameWindow::OnUserInputRequest(UserInputRequest request)
{
    // Without a place to put the answer, no dialog is shown.
    if (request.Answer == nullptr) return;
    UserInputDlg dialog(this, wxID_ANY, "Text entry", wxString::FromUTF8(request.Message),
                        wxString::FromUTF8(request.DefaultText), request.MaxLength, request.AllowEmpty != 0);
    // Blocks in a nested event loop, so the target of request.Answer has to stay alive until the
    // dialog closes. The result code is not consulted: the dialog's value is written back as UTF-8
    // however it was closed.
    dialog.ShowModal();
    *request.Answer = dialog.GetValue().utf8_string();
    m_app->ForceRedraw();
}
