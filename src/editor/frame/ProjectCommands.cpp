/*
 * Runs the commands that replace or save the project held by EditorApp. A replacing command stops
 * play, asks ConfirmDiscard, calls EditorApp and, only on success, reports through Changed. Any
 * earlier return leaves the loaded project in place. Saving ends in SaveTo, whether the path is
 * the project's own, given by the caller or picked through ChooseSavePath.
 */
#include "editor/frame/ProjectCommands.h"

#include "editor/app/EditorApp.h"
#include "editor/app/RecentFileList.h"
#include "editor/app/RootFolder.h"
#include "platform/os/PathKinds.h"
#include "story/model/tesProjectManager.h"

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

const char* const ProjectCommands::kProjectFilter =
    "Novel files (*.tes;*.xml)|*.tes;*.xml;*.TES;*.XML|All files (*.*)|*";

using platform::os::IsFile;

namespace {

// Shared by all ProjectCommands objects; while it is empty, ChooseFile shows the real dialogs.
ProjectCommands::FileChooser g_chooser;

constexpr const char* kOpenFailed = "Unable to open file.\nFile is not a valid Tessivo file or has an incompatible format.";

// Anything under the name, also a link that leads nowhere.
bool NameIsTaken(const std::string& path)
{
    // The status of the link itself is read, not of its target, and the error code keeps a failing
    // lookup from throwing.
    std::error_code error;
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

bool HasProjectExtension(const std::string& path)
{
    // A shorter name would make the substr start wrap around.
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".tes" || tail == ".xml";
}

} // namespace

void ProjectCommands::StopPlay()
{
    if (m_app.IsPlaying()) m_app.GetStoryManager().GetStoryPlayer()->Stop();
}

void ProjectCommands::ShowError(const std::string& text)
{
    wxMessageBox(wxString::FromUTF8(text), "Error", wxOK | wxICON_ERROR, m_parent);
}

void ProjectCommands::Changed()
{
    if (m_onChange) m_onChange();
}

bool ProjectCommands::ConfirmDiscard(const char* caption)
{
    if (!m_app.IsModified()) return true;
    const int answer = wxMessageBox("Save changes before closing?", caption, wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                    m_parent);
    if (answer == wxCANCEL) return false;
    // Save may open the file dialog itself, so its result decides: a cancelled or failed save also
    // stops the command that asked.
    if (answer == wxYES) return Save();
    m_app.DeclineRecoveredProject();
    return true;
}

bool ProjectCommands::New()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    m_app.NewProject();
    Changed();
    return true;
}

void ProjectCommands::SetFileChooser(FileChooser chooser) { g_chooser = std::move(chooser); }

std::string ProjectCommands::ChooseFile(const FileRequest& request)
{
    if (g_chooser) return g_chooser(request);
    // A save asks about an existing file itself (ChooseSavePath), under the name it will really have.
    const long style = request.save ? wxFD_SAVE : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(m_parent, wxString::FromUTF8(request.caption), wxString::FromUTF8(request.folder),
                        wxString::FromUTF8(request.name), kProjectFilter, style, wxDefaultPosition, wxDefaultSize,
                        "filedlg");
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().utf8_string();
}

bool ProjectCommands::OpenChosen()
{
    // Play is already stopped when the dialog is cancelled. The question about unsaved changes
    // comes later, in Open, once a file has been chosen.
    StopPlay();
    const std::string path = ChooseFile({false, "Open novel", RootPath("Projects"), ""});
    return !path.empty() && Open(path);
}

bool ProjectCommands::Open(const std::string& path)
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (!m_app.OpenProject(path)) {
        wxMessageBox(wxString::FromUTF8(std::string(kOpenFailed) + "\n\n" + m_app.GetLastError()), "Open",
                     wxOK | wxICON_ERROR, m_parent);
        return false;
    }
    if (m_recent != nullptr) m_recent->Add(path);
    Changed();
    return true;
}

bool ProjectCommands::OpenRecent(const std::string& path)
{
    if (path.empty()) return false;
    // Play is stopped before the story it runs on can be replaced.
    StopPlay();
    // Exactly one question is asked: an unmodified project gets this one, and a modified one gets
    // the question of ConfirmDiscard inside Open.
    if (!m_app.IsModified() && wxMessageBox("Any unsaved information will be lost.", "Open", wxOK | wxCANCEL,
                                            m_parent) != wxOK)
        return false;
    wxBusyCursor busy;
    return Open(path);
}

bool ProjectCommands::NewFromTemplate(const std::string& path)
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (!m_app.NewProjectFromTemplate(path)) {
        ShowError("Failed to create new project from template\n\n" + m_app.GetLastError());
        return false;
    }
    Changed();
    return true;
}

bool ProjectCommands::Recover()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    if (!m_app.RecoverAutosave()) return false;
    // The change is reported before the modal message, so listeners are up to date while it is on
    // the screen.
    Changed();
    wxMessageBox("Autosaved project was recovered", "Autosave", wxOK | wxICON_INFORMATION, m_parent);
    return true;
}

// Proposes the folder and name of an existing file, otherwise the Projects folder and the proposed
// name without slashes: "Day/Night.tes" becomes "DayNight.tes".
std::string ProjectCommands::ChooseSavePath(const char* caption, const std::string& proposed)
{
    std::string name = proposed;
    std::string folder = RootPath("Projects");
    const size_t slash = proposed.find_last_of('/');
    if (IsFile(proposed) && slash != std::string::npos) {
        folder = proposed.substr(0, slash);
        name = proposed.substr(slash + 1);
    } else {
        // A project name may hold characters a file name cannot.
        name.erase(std::remove(name.begin(), name.end(), '/'), name.end());
    }
    std::string target = ChooseFile({true, caption, folder, name});
    if (target.empty()) return {};
    // "Story" becomes "Story.tes" and "Story.v2" becomes "Story.v2.tes", while "Story.XML" stays
    // as typed.
    if (!HasProjectExtension(target)) target += ".tes";
    // The extension is added after the dialog, so the dialog cannot have asked about this name: ask here,
    // once, whatever the name typed.
    if (NameIsTaken(target) &&
        wxMessageBox(wxString::FromUTF8(target + " already exists.\nDo you want to replace it?"), caption,
                     wxYES_NO | wxNO_DEFAULT | wxICON_WARNING, m_parent) != wxYES)
        return {};
    return target;
}

bool ProjectCommands::SaveTo(const std::string& path)
{
    if (!m_app.SaveProject(path)) {
        ShowError("Unable to save the project.\n\n" + m_app.GetLastError());
        return false;
    }
    // Only reached after a successful save, so a path that could not be written is not listed.
    if (m_recent != nullptr) m_recent->Add(path);
    Changed();
    return true;
}

bool ProjectCommands::Save()
{
    const std::string& current = m_app.GetProjectPath();
    // A path whose file has since been deleted or moved counts as unsaved, and the author is asked
    // for a file.
    if (IsFile(current)) return SaveTo(current);
    const std::string target = ChooseSavePath("Save novel", tesProjectManager::Get()->GetName() + ".tes");
    return !target.empty() && SaveTo(target);
}

bool ProjectCommands::SaveAs(const std::string& path)
{
    // A path given by the caller is used as it is, with no added extension and no question about
    // replacing a file.
    if (!path.empty()) return SaveTo(path);
    const std::string& current = m_app.GetProjectPath();
    const std::string target =
        ChooseSavePath("Save novel as", IsFile(current) ? current : tesProjectManager::Get()->GetName() + ".tes");
    return !target.empty() && SaveTo(target);
}

bool ProjectCommands::Close()
{
    StopPlay();
    if (!ConfirmDiscard()) return false;
    // The announcement must come while the old project is still loaded, as NewProject replaces it.
    m_app.AnnounceClosing();
    m_app.NewProject();
    Changed();
    return true;
}
