#include "editor/frame/TopWindow.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/CanvasHost.h"
#include "editor/frame/GameWindow.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/ProjectCommands.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "story/model/tesProjectManager.h"

#include <wx/icon.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <chrono>

TopWindow::TopWindow() : wxFrame(nullptr, wxID_ANY, "Tessivo", wxDefaultPosition, wxSize(1024, 768))
{
    hcDebug::Reopen(RootPath("Editor.log.txt"));
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(IconRegistry::kProgramIcon)) SetIcon(*icon);
    m_mainFrame = new MainFrame(this, &m_app);
    m_host = std::make_unique<CanvasHost>(m_mainFrame->GetSceneView());
    m_mainFrame->GetSceneView()->SetHost(m_host.get());
    m_app.AddObserver(this);
    m_projectCommands = std::make_unique<ProjectCommands>(m_app, this);
    m_app.SetAuthorMessages([this](const std::string& text, const std::string& caption) {
        const long icon = caption == "Error" ? wxICON_ERROR : caption == "No actions" ? wxICON_WARNING : wxICON_INFORMATION;
        wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), wxOK | icon, this);
    });
    Bind(wxEVT_CLOSE_WINDOW, &TopWindow::OnClose, this);
    UpdateTitle();
}

TopWindow::~TopWindow()
{
    // The panes and the scene view still refer to the application and the engine: they go first.
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
    m_app.RemoveObserver(this);
    DestroyChildren();
    m_mainFrame = nullptr;
}

GameWindow* TopWindow::GetSceneView() const { return m_mainFrame != nullptr ? m_mainFrame->GetSceneView() : nullptr; }

bool TopWindow::StartEngine(const std::string& projectPath)
{
    // A GL context can be made current only once the canvas is on screen.
    GameWindow* view = GetSceneView();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!view->IsShownOnScreen() && std::chrono::steady_clock::now() < until) wxYield();
    wxYield();
    if (!m_app.Start(m_host.get())) {
        const std::string text = hcDirectXDevice::Get()->GetLastErrorText();
        wxMessageBox(wxString::FromUTF8(text + "\n\n Read Editor.log.txt for further details."), "Error",
                     wxOK | wxICON_ERROR, this);
        return false;
    }
    const wxSize size = view->GetClientSize();
    const double scale = view->GetContentScaleFactor();
    if (size.x > 0 && size.y > 0) m_app.SetViewportSize(int(size.x * scale), int(size.y * scale));
    m_app.LoadAssetFolder(RootPath("Assets"));
    m_app.LoadAssetFolder(RootPath("Projects/Templates"));
    if (!projectPath.empty()) {
        if (!m_app.OpenProject(projectPath)) {
            wxMessageBox(wxString::FromUTF8("Unable to open file\n" + m_app.GetLastError()), "Open", wxOK | wxICON_ERROR,
                         this);
            m_app.NewProject();
        }
    } else if (m_app.RecoverAutosave()) {
        wxMessageBox("Autosaved project was recovered", "Autosave", wxOK | wxICON_INFORMATION, this);
    } else {
        m_app.NewProject();
    }
    UpdateTitle();
    view->Refresh(false);
    return true;
}

void TopWindow::OnProjectLoaded() { UpdateTitle(); }

void TopWindow::OnProjectCreated() { UpdateTitle(); }

void TopWindow::OnClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !m_projectCommands->ConfirmDiscard()) {
        event.Veto();
        return;
    }
    Destroy();
}

void TopWindow::UpdateTitle()
{
    SetTitle(wxString::FromUTF8("Tessivo - " + tesProjectManager::Get()->GetName()));
}
