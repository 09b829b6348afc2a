#pragma once
// The scene view: a GL canvas in which the engine draws. Its mouse, wheel and key events are the engine's
// only input in the editor (positions in drawable pixels relative to the view's centre); it keeps the
// engine's viewport at its size, zooms, shows the cursor the story asks for and answers text-entry requests
// with the "Text entry" dialog.
#include "engine/graphics/tesCursorNotifier.h"
#include "engine/graphics/tesUserInputNotifier.h"

#include <wx/glcanvas.h>

class EditorApp;
class CanvasHost;

class GameWindow : public wxGLCanvas, public hcObserver<tesUserInputNotifier>, public hcObserver<tesCursorNotifier>
{
public:
    GameWindow(wxWindow* parent, EditorApp* app);
    ~GameWindow() override;

    // The drawing device's host over this canvas (its GL context). Its owner keeps it beyond the canvas;
    // the canvas detaches from it when it goes.
    void SetHost(CanvasHost* host) { m_host = host; }
    CanvasHost* GetHost() const { return m_host; }

    void OnUserInputRequest(UserInputRequest request) override;
    void OnCursorChanged(int code) override;
    // The cursor code shown (0 to 7).
    int GetCursorCode() const { return m_cursorCode; }

    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKeyUp(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnPaint(wxPaintEvent& event);

private:
    void Dispatch(int kind, int a, int b);
    // A window position in the engine's terms: drawable pixels from the view's centre.
    wxPoint ToEngine(const wxPoint& position) const;
    void TakeFocus();

    EditorApp* m_app;
    CanvasHost* m_host = nullptr;
    int m_cursorCode = 0;
    // Wheel rotation not yet amounting to a whole notch (GTK sends fractions of notches).
    int m_wheelRest = 0;
};
