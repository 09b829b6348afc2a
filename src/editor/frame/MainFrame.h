#pragma once
// The main panel: it creates the scene view before anything else and gives the engine to it.
#include <wx/panel.h>

class EditorApp;
class GameWindow;

class MainFrame : public wxPanel
{
public:
    MainFrame(wxWindow* parent, EditorApp* app);
    ~MainFrame() override;

    GameWindow* GetSceneView() const { return m_sceneView; }

private:
    GameWindow* m_sceneView = nullptr;
};
