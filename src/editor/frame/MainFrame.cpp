#include "editor/frame/MainFrame.h"

#include "editor/app/IconRegistry.h"
#include "editor/frame/GameWindow.h"

#include <wx/sizer.h>

MainFrame::MainFrame(wxWindow* parent, EditorApp* app) : wxPanel(parent, wxID_ANY)
{
    m_sceneView = new GameWindow(this, app);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_sceneView, 1, wxEXPAND);
    SetSizer(sizer);
}

MainFrame::~MainFrame() { IconRegistry::DestroyInstance(); }

// Until the side panes are docked here, the scene view is the only pane and always shown.
wxWindow* MainFrame::GetPane(int slot) const { return slot == kSlotSceneView ? m_sceneView : nullptr; }

void MainFrame::TogglePane(int) {}

void MainFrame::ToggleAllPanels() { m_panelsShown = !m_panelsShown; }

void MainFrame::ToggleCatalogue() {}

bool MainFrame::IsPaneShown(int slot) const { return slot == kSlotSceneView; }

void MainFrame::SetSceneViewDetached(bool) {}

void MainFrame::LoadWorkspace(int, wxFrame*) {}

void MainFrame::SaveWorkspace(int, wxFrame*) {}

void MainFrame::SaveExitLayout() {}
