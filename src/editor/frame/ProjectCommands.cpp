#include "editor/frame/ProjectCommands.h"

#include "editor/app/EditorApp.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>

void ProjectCommands::StopPlay()
{
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
}

void ProjectCommands::ShowError(const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), "Error", wxOK | wxICON_ERROR, m_parent);
}

bool ProjectCommands::ConfirmDiscard()
{
    if (!m_app.IsModified()) return true;
    const int answer = wxMessageBox("Save changes before closing?", "Tessivo", wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                    m_parent);
    if (answer == wxCANCEL) return false;
    if (answer == wxYES) return Save();
    m_app.DeclineRecoveredProject();
    return true;
}

bool ProjectCommands::New()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    m_app.NewProject();
    return true;
}

bool ProjectCommands::Open(const std::string& path)
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (m_app.OpenProject(path)) return true;
    ShowError("Unable to open file.\nFile is not a valid Tessivo file or has an incompatible format.\n\n" +
              m_app.GetLastError());
    return false;
}

bool ProjectCommands::NewFromTemplate(const std::string& path)
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (m_app.NewProjectFromTemplate(path)) return true;
    ShowError("Failed to create new project from template\n\n" + m_app.GetLastError());
    return false;
}

bool ProjectCommands::Recover()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (!m_app.RecoverAutosave()) return false;
    wxMessageBox("Autosaved project was recovered", "Autosave", wxOK | wxICON_INFORMATION, m_parent);
    return true;
}

bool ProjectCommands::Save() { return SaveAs(m_app.GetProjectPath()); }

bool ProjectCommands::SaveAs(const std::string& path)
{
    std::string target = path;
    if (target.empty()) {
        wxFileDialog dialog(m_parent, "Save project", "", "", "Tessivo project (*.tes)|*.tes",
                            wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        if (dialog.ShowModal() != wxID_OK) return false;
        target = dialog.GetPath().utf8_string();
        if (target.size() < 4 || target.compare(target.size() - 4, 4, ".tes") != 0) target += ".tes";
    }
    if (m_app.SaveProject(target)) return true;
    ShowError("Unable to save the project.\n\n" + m_app.GetLastError());
    return false;
}

bool ProjectCommands::Close()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    m_app.AnnounceClosing();
    m_app.NewProject();
    return true;
}
