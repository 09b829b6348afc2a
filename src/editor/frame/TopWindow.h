#pragma once
// The editor's main window: it holds the editor application as a member, the menu bar, the toolbar and the
// main panel (the scene view and the panes). Teardown runs in the one safe order: play stopped, observers
// gone, the main panel and its children destroyed, then the application and the engine, then the GL context.
// Its commands follow test play (what must not run during play is disabled, and refused by the handlers
// too) and the current page; the recent files are kept in the settings.
#include "editor/app/EditorApp.h"
#include "editor/app/RecentFileList.h"
#include "story/model/tesStoryManager.h"

#include <wx/frame.h>

#include <memory>
#include <set>
#include <string>

class CanvasHost;
class GameWindow;
class MainFrame;
class ProjectCommands;
class StartScreen;
class wxCloseEvent;
class wxMenu;
class wxMenuEvent;

class TopWindow : public wxFrame, public hcObserver<EditorApp>, public hcObserver<tesStoryManager>
{
public:
    TopWindow();
    ~TopWindow() override;

    // Starts the engine on the scene view (the window must be shown), loads the asset library and the
    // templates and opens the project, if any. False, after telling the author why, when there is no device.
    bool StartEngine(const std::string& projectPath);

    EditorApp& GetApp() { return m_app; }
    MainFrame* GetMainFrame() const { return m_mainFrame; }
    GameWindow* GetSceneView() const;
    CanvasHost* GetCanvasHost() const { return m_host.get(); }
    ProjectCommands& GetProjectCommands() { return *m_projectCommands; }
    RecentFileList& GetRecentFiles() { return m_recent; }

    wxMenu* GetFileMenu() const { return m_fileMenu; }
    wxMenu* GetEditMenu() const { return m_editMenu; }
    wxMenu* GetNovelMenu() const { return m_novelMenu; }
    wxMenu* GetWindowMenu() const { return m_windowMenu; }
    wxMenu* GetRecentMenu() const { return m_recentMenu; }
    // Process ids of the design tools started and not yet ended.
    const std::set<long>& GetDesignTools() const { return m_designTools; }

    // What opening a menu updates (labels, checks, enabling; the recent files when they changed).
    void UpdateMenu(wxMenu* menu);

    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnProjectLoaded() override;
    void OnProjectCreated() override;
    void OnProgress(float fraction, const std::string& message) override;
    void OnPackageWritten() override;
    void OnPageSelected(tesPage* page) override;

private:
    // The shared pictures of "Config/" that video objects and empty saved-game thumbnails show.
    void LoadPlaceholderPictures();
    void BuildMenus();
    void BuildToolBar();
    void BindCommands();
    void RebuildRecentMenu();
    void UpdateTitle();
    // Enables or disables a command in the menu bar and on the toolbar alike.
    void EnableCommand(int id, bool enable);
    // Play from current page follows the current page and play.
    void UpdatePlayFromPage(tesPage* page);
    void OnImport(wxCommandEvent& event);
    // True, after a log line, when test play runs and the command must wait until it stops.
    bool RefusedDuringPlay(const char* command);

    void OnMenuOpen(wxMenuEvent& event);
    // Keys the menus cannot carry here: Ctrl+Tab toggles the panels; Ctrl+Z and Ctrl+Y in a text field stay
    // the field's (its own undo), never the story's.
    void OnCharHook(wxKeyEvent& event);
    // Closing the window asks about unsaved changes first (a veto keeps it open).
    void OnClose(wxCloseEvent& event);
    void OnOpenRecent(wxCommandEvent& event);
    void OnSaveProject(wxCommandEvent& event);
    void OnSaveProjectAs(wxCommandEvent& event);
    void OnNovelProperties(wxCommandEvent& event);
    void OnPlayStandAlone(wxCommandEvent& event);
    void OnLaunchDesignTool(wxCommandEvent& event);
    void OnDesignToolEnded(long pid);
    void AskToReloadAssets();
    void OnZoomMenu(wxCommandEvent& event);
    void OnUndoRedo(wxCommandEvent& event);
    void OnGoToPage(wxCommandEvent& event);
    void OnQuickSaveLoad(wxCommandEvent& event);

    // Declared before the application so that the GL context outlives the engine that draws with it.
    std::unique_ptr<CanvasHost> m_host;
    EditorApp m_app;
    RecentFileList m_recent;
    MainFrame* m_mainFrame = nullptr;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    wxMenu* m_fileMenu = nullptr;
    wxMenu* m_editMenu = nullptr;
    wxMenu* m_novelMenu = nullptr;
    wxMenu* m_windowMenu = nullptr;
    wxMenu* m_recentMenu = nullptr;
    std::set<long> m_designTools;
    // A design tool ended during test play: the question about reloading the library waits for the stop.
    bool m_reloadAfterPlay = false;
    StartScreen* m_startScreen = nullptr; // shown at start-up unless the settings switch it off
};
