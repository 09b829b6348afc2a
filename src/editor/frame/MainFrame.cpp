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
