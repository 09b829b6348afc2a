#pragma once
// The main panel below the main window's toolbar: it creates the scene view before anything else and gives
// the engine to it, then docks every pane of the editor. It keeps numbered pane layouts (workspaces) in the
// editor settings, hides and shows panes and floats the scene view in a frame of its own.
#include <wx/panel.h>

#include <memory>
#include <string>

class EditorApp;
class GameWindow;
class NovelTabPane;
class wxAuiManager;
class wxAuiPaneInfo;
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
    // The catalogue's arrangement when a workspace has none, and for its toggle until it was first hidden.
    static const char* const kDefaultCatalogueInfo;

    MainFrame(wxWindow* parent, EditorApp* app);
    ~MainFrame() override;

    // Once the engine runs (the scene view is on screen): the default arrangement becomes workspace 0 and the
    // arrangement of the last exit is restored.
    void OnEngineStarted();

    GameWindow* GetSceneView() const { return m_sceneView; }
    wxWindow* GetPane(int slot) const;
    NovelTabPane* GetStoryWindow() const { return m_storyWindow; }
    wxAuiManager* GetDockManager() const { return m_dockManager.get(); }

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
    // The docking manager's entry of a slot's window, or none.
    wxAuiPaneInfo* PaneInfo(int slot) const;
    // Loads a stored one-pane text into the slot's pane; a damaged text is logged and the pane keeps the
    // arrangement of the default workspace. False when nothing was loaded.
    bool LoadPaneText(int slot, const std::string& text, const std::string& key, int workspace);
    // A stored pixel size that would give an empty or oversized window counts as none (-1).
    int CheckedExtent(int value, int limit, const std::string& key) const;
    void ApplyFrameGeometry(const std::string& prefix, wxFrame* frame);
    // Floating panes whose frame would lie on no display are placed anew.
    void KeepFloatingPanesOnDisplay();
    // The action window's tab to store ("ActionIndex"): 1 for its Author mode tab.
    int ActionTabIndex() const;

    EditorApp* m_app;
    std::unique_ptr<wxAuiManager> m_dockManager;
    GameWindow* m_sceneView = nullptr;
    NovelTabPane* m_storyWindow = nullptr;
    wxWindow* m_panes[kSlotCount] = {};
    bool m_rememberedShown[kSlotCount] = {};
    bool m_panelsShown = true;
    bool m_sceneViewDetached = false;
    bool m_engineStarted = false;
    std::string m_catalogueInfo;
};
