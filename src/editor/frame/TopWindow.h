#pragma once
// The editor's main window: it holds the editor application as a member and the main panel (the scene view
// for now; the panes join it). Teardown runs in the one safe order: play stopped, observers gone, the main
// panel and its children destroyed, then the application and the engine, then the GL context.
#include "editor/app/EditorApp.h"

#include <wx/frame.h>

#include <memory>
#include <string>

class CanvasHost;
class GameWindow;
class MainFrame;
class ProjectCommands;
class wxCloseEvent;

class TopWindow : public wxFrame, public hcObserver<EditorApp>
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

    void OnProjectLoaded() override;
    void OnProjectCreated() override;

private:
    void UpdateTitle();
    // Closing the window asks about unsaved changes first (a veto keeps it open).
    void OnClose(wxCloseEvent& event);

    // Declared before the application so that the GL context outlives the engine that draws with it.
    std::unique_ptr<CanvasHost> m_host;
    EditorApp m_app;
    MainFrame* m_mainFrame = nullptr;
    std::unique_ptr<ProjectCommands> m_projectCommands;
};
