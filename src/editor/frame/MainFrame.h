#pragma once
// The main panel below the main window's toolbar: it creates the scene view before anything else and gives
// the engine to it, then docks every pane of the editor. It keeps numbered pane layouts (workspaces) in the
// editor settings, hides and shows panes and floats the scene view in a frame of its own.
#include <wx/panel.h>

class EditorApp;
class GameWindow;
class wxFrame;

class MainFrame : public wxPanel
{
public:
    // The docked windows by slot; the Window menu and the panes address them by these numbers.
    enum Slot
    {
        kSlotPlaceholder = 0,
        kSlotSceneView = 1,
        kSlotAssets = 2,
        kSlotScript = 3,
        kSlotProperties = 4,
        kSlotActions = 5,
        kSlotStory = 6,
        kSlotConsole = 7,
        kSlotCast = 8,
        kSlotCatalogue = 9,
        kSlotCount = 10
    };
    // Workspace numbers: 0 the default layout, 1 to 4 the author's, 99 the layout at the last exit.
    static constexpr int kDefaultWorkspace = 0;
    static constexpr int kExitWorkspace = 99;

    MainFrame(wxWindow* parent, EditorApp* app);
    ~MainFrame() override;

    GameWindow* GetSceneView() const { return m_sceneView; }
    wxWindow* GetPane(int slot) const;

    void TogglePane(int slot);
    void ToggleAllPanels();
    void ToggleCatalogue();
    bool IsPaneShown(int slot) const;
    bool ArePanelsShown() const { return m_panelsShown; }

    void SetSceneViewDetached(bool detach);
    bool IsSceneViewDetached() const { return m_sceneViewDetached; }

    // Restores or stores workspace `number`; with a frame, also the frame's position, size and maximised state.
    void LoadWorkspace(int number, wxFrame* frame);
    void SaveWorkspace(int number, wxFrame* frame);
    // At shutdown: shows hidden side panes again, then stores the exit workspace.
    void SaveExitLayout();

private:
    GameWindow* m_sceneView = nullptr;
    bool m_panelsShown = true;
    bool m_sceneViewDetached = false;
};
