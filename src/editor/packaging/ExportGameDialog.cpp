/*
 * Runs the stand-alone export from a two-page dialog. The constructor fills the fields from the
 * project and the root folder, the handlers change them, and Build gathers them into one Settings,
 * checks them, asks before replacing files and starts the export. Changes to the options and the
 * icon go into the project's metadata at once, so closing the dialog does not undo them; the
 * folder and the name live in their fields alone. During an export the dialog observes hcDebug,
 * which is how log lines reach the log box, and m_observing records that registration for the
 * destructor.
 */
#include "editor/packaging/ExportGameDialog.h"

#include "editor/app/AccessibleNames.h"
#include "editor/app/EditorApp.h"
#include "editor/app/EditorPackage.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/ProgressDialog.h"
#include "packaging/AssetImport.h"
#include "packaging/PackageWriter.h"
#include "packaging/StandaloneExport.h"
#include "platform/os/DisplayPath.h"
#include "story/model/tesProjectManager.h"

#include <wx/checkbox.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/statbox.h>
#include <wx/utils.h>

namespace {

constexpr const char* kIconSetting = "Settings.Export.IconFilename";
constexpr const char* kCompileSetting = "Settings.Export.ShouldCompile";
constexpr const char* kCopySetting = "Settings.Export.ShouldCopyExternals";

// Any stored text counts as on, even "0". That fits the check boxes below, which store "1" or
// remove the key altogether.
bool MetaOn(const char* key)
{
    std::string value;
    return tesProjectManager::Get()->GetMeta(key, value) && !value.empty();
}

// The project's name as a plain program name, made safe as one file name; "Game" when nothing usable is left.
std::string DefaultName()
{
    const std::string& projectName = tesProjectManager::Get()->GetName();
    if (projectName.empty()) return "Game";
    // CheckName answers with a reason, or with an empty string when it has no objection. Build
    // applies the same test, so a project name that would be refused there is not offered here.
    std::string name = assetimport::SafeFileName(projectName);
    if (!tesStandaloneExport::CheckName(name).empty()) name = "Game";
    return name;
}

} // namespace

// The controls belong to their parent windows, which wxWidgets destroys together with the dialog,
// so none of the member pointers may be deleted here.
ExportGameDialog::ExportGameDialog(wxWindow* parent, EditorApp* app)
    : wxDialog(parent, wxID_ANY, "Export as stand-alone", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_app(app)
{
    auto* notebook = new wxNotebook(this, wxID_ANY);
    auto* exportPage = new wxPanel(notebook);
    auto* exportSizer = new wxBoxSizer(wxVERTICAL);

    auto* output = new wxStaticBoxSizer(wxHORIZONTAL, exportPage, "Output folder and name");
    auto* change = new wxButton(exportPage, wxID_ANY, "Change", wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
    change->Bind(wxEVT_BUTTON, &ExportGameDialog::OnChangeOutput, this);
    // The author cannot type in this field and changes it through the Change button. The name
    // beside it is free text, which is why Build has to check it.
    m_folder = new wxTextCtrl(exportPage, wxID_ANY, wxString::FromUTF8(RootPath("Build")), wxDefaultPosition,
                              wxSize(200, -1), wxTE_READONLY);
    m_name = new wxTextCtrl(exportPage, wxID_ANY, wxString::FromUTF8(DefaultName()), wxDefaultPosition, wxSize(120, -1));
    accessible::SetName(m_folder, "Output folder");
    accessible::SetName(m_name, "Game name");
    output->Add(change, 0, wxALIGN_CENTER_VERTICAL);
    output->Add(m_folder, 1, wxEXPAND | wxLEFT, 4);
    output->Add(m_name, 0, wxEXPAND | wxLEFT, 4);
    exportSizer->Add(output, 0, wxEXPAND | wxALL, 4);

    auto* iconBox = new wxStaticBoxSizer(wxHORIZONTAL, exportPage, "Icon");
    m_icon = new ImageWindow(exportPage, 1, wxDefaultPosition, wxSize(36, 36));
    // The picture is held to 32 pixels, which leaves 4 spare pixels across and down in the
    // 36-pixel window.
    m_icon->maxWidth = m_icon->maxHeight = 32;
    m_icon->backgroundColour = *wxWHITE;
    m_icon->Bind(wxEVT_IMAGE_WINDOW_CLICKED, &ExportGameDialog::OnIconClicked, this);
    accessible::SetName(m_icon, "Icon");
    iconBox->Add(m_icon);
    exportSizer->Add(iconBox, 0, wxEXPAND | wxALL, 4);

    auto* logBox = new wxStaticBoxSizer(wxVERTICAL, exportPage, "Log");
    m_log = new wxTextCtrl(exportPage, wxID_ANY, "", wxDefaultPosition, wxSize(-1, 120),
                           wxTE_MULTILINE | wxTE_READONLY | wxHSCROLL);
    accessible::SetName(m_log, "Log");
    logBox->Add(m_log, 1, wxEXPAND);
    exportSizer->Add(logBox, 1, wxEXPAND | wxALL, 4);
    exportPage->SetSizer(exportSizer);

    auto* optionsPage = new wxPanel(notebook);
    auto* optionsBox = new wxStaticBoxSizer(wxVERTICAL, optionsPage, "Output");
    m_compile = new wxCheckBox(optionsPage, 6, "Compile content into executable", wxDefaultPosition, wxSize(343, -1));
    m_copyVideos = new wxCheckBox(optionsPage, 7, "Copy video files to output folder", wxDefaultPosition, wxSize(343, -1));
    // SetValue sends no check box event, and the handlers are bound later still, so opening the
    // dialog does not mark the project as modified.
    m_compile->SetValue(MetaOn(kCompileSetting));
    m_copyVideos->SetValue(MetaOn(kCopySetting));
    // The options are project settings: stored when on, removed when off.
    const auto bindOption = [this](wxCheckBox* box, const char* key) {
        // The handler outlives the constructor and so copies the key's pointer. The keys are
        // constants with static storage; a pointer into a local string would dangle here.
        box->Bind(wxEVT_CHECKBOX, [this, key](wxCommandEvent& event) {
            if (event.IsChecked()) tesProjectManager::Get()->SetMeta(key, "1", true);
            else tesProjectManager::Get()->RemoveMeta(key);
            if (m_app != nullptr) m_app->SetModified(true);
        });
    };
    bindOption(m_compile, kCompileSetting);
    bindOption(m_copyVideos, kCopySetting);
    optionsBox->Add(m_compile, 0, wxALL, 2);
    optionsBox->Add(m_copyVideos, 0, wxALL, 2);
    auto* optionsSizer = new wxBoxSizer(wxVERTICAL);
    optionsSizer->Add(optionsBox, 0, wxEXPAND | wxALL, 4);
    optionsPage->SetSizer(optionsSizer);

    notebook->AddPage(exportPage, "Export");
    notebook->AddPage(optionsPage, "Options");

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* exportButton = new wxButton(this, 4, "Export");
    // Build's result is dropped because Build tells the author the outcome itself. The dialog
    // stays open, so another export can follow.
    exportButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Build(); });
    buttons->Add(exportButton, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, "Close"), 0, wxALL, 4);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND | wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizerAndFit(sizer);

    std::string icon;
    tesProjectManager::Get()->GetMeta(kIconSetting, icon);
    // The default icon is used when nothing is stored, and it is not written back to the project,
    // which stays unmodified.
    m_iconFile = icon.empty() ? RootPath("tessivo.ico") : icon;
    m_icon->LoadIcon(wxString::FromUTF8(m_iconFile));
}

ExportGameDialog::~ExportGameDialog()
{
    // Needed when the dialog is destroyed while an export is still running: without it hcDebug
    // would keep a pointer to a dead observer. Exists is asked first, because the log may already
    // be gone at shutdown.
    if (m_observing && hcDebug::Exists()) hcDebug::Get()->RemoveObserver(this);
}

void ExportGameDialog::SetIconFile(const std::string& path)
{
    m_iconFile = path.empty() ? RootPath("tessivo.ico") : path;
    // An empty path removes the setting instead of storing the default icon's full path, so the
    // project does not carry a path into this root folder.
    if (path.empty()) tesProjectManager::Get()->RemoveMeta(kIconSetting);
    else tesProjectManager::Get()->SetMeta(kIconSetting, path, true);
    m_icon->Clear();
    m_icon->LoadIcon(wxString::FromUTF8(m_iconFile));
    if (m_app != nullptr) m_app->SetModified(true);
}

void ExportGameDialog::OnIconClicked(wxCommandEvent& event)
{
    (void)event;
    wxFileDialog dialog(this, "Open icon", wxString::FromUTF8(GetRootFolder()), "", "Icon files (*.ico)|*.ico",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling hands over an empty path, which brings back the default icon and removes the
    // project's icon setting.
    SetIconFile(dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string());
}

void ExportGameDialog::OnChangeOutput(wxCommandEvent& event)
{
    (void)event;
    wxDirDialog dialog(this, "Stand-alone output folder", m_folder->GetValue());
    if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) m_folder->ChangeValue(dialog.GetPath());
}

// Called for log messages while the dialog is registered, which is between AddObserver and
// RemoveObserver in Build. Messages of all levels are shown alike.
void ExportGameDialog::OnLogMessage(const std::string& message, int level)
{
    (void)level;
    // The log names the stored paths of the assets it packs.
    m_log->AppendText(wxString::FromUTF8(platform::os::DisplayPath(message)) + "\n");
}

// The order is check, ask, export, report. The export starts only after both checks and the
// overwrite question are passed. True means that the export succeeded, whether or not the author
// then runs the game.
bool ExportGameDialog::Build()
{
    if (m_app == nullptr) return false;
    tesStandaloneExport::Settings settings;
    settings.rootFolder = GetRootFolder();
    settings.outputFolder = m_folder->GetValue().utf8_string();
    settings.name = m_name->GetValue().utf8_string();
    settings.iconFile = m_iconFile;
    settings.compileContent = m_compile->GetValue();
    const bool copyVideos = m_copyVideos->GetValue();
    std::string why = tesStandaloneExport::CheckName(settings.name);
    if (!why.empty()) why = "Output filename is invalid: " + why;
    // The folder is checked only when the name has passed, so the author gets one reason at a
    // time. A name problem carries its own prefix; a folder problem is shown as CheckOutputFolder
    // words it.
    if (why.empty()) why = tesStandaloneExport::CheckOutputFolder(settings.rootFolder, settings.outputFolder);
    if (!why.empty()) {
        LogWarning(hcDebug::Get(), "Export: %s", why.c_str());
        wxMessageDialog(this, wxString::FromUTF8(why), "Error", wxOK | wxICON_WARNING).ShowModal();
        return false;
    }
    const std::vector<std::string> replaced = tesStandaloneExport::FilesReplaced(settings);
    if (!replaced.empty()) {
        std::string list;
        for (const std::string& file : replaced) list += "\n" + file;
        wxMessageDialog question(this, wxString::FromUTF8("Overwrite existing files?" + list), "Confirm overwrite",
                                 wxYES_NO | wxICON_QUESTION);
        // Any answer but Yes ends here, before the log box is cleared, so the lines of an earlier
        // export stay readable.
        if (question.ShowModal() != wxID_YES) return false;
    }

    m_log->Clear();
    // Registered after the box is cleared and before the export starts, so the box holds the lines
    // of this export from its beginning.
    hcDebug::Get()->AddObserver(this);
    m_observing = true;
    ShowProgressDialog(this, "Building stand-alone", "Building..");
    // A package written without some of its assets still makes a game: the author was told which.
    settings.writePackage = [this, copyVideos](const std::string& path) {
        tesPackageWriter::Report report;
        WriteEditorPackage(*m_app, path, copyVideos, &report, true);
        return report.written;
    };
    const tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
    HideProgressDialog();
    // The registration ends before the result is looked at, so each return below leaves the dialog
    // unregistered.
    hcDebug::Get()->RemoveObserver(this);
    m_observing = false;
    // Tested before the general failure, because a package that could not be written has its own
    // message.
    if (result.packageFailed) {
        wxMessageDialog(this, wxString::FromUTF8("An error occured while exporting stand-alone\n" + result.error),
                        "Build", wxOK | wxICON_WARNING)
            .ShowModal();
        return false;
    }
    if (!result.ok) {
        LogInfo(hcDebug::Get(), "Export failed.");
        wxMessageDialog(this, wxString::FromUTF8("Failed to create stand-alone executable\n" + result.error),
                        "Build error", wxOK | wxICON_WARNING)
            .ShowModal();
        return false;
    }
    wxMessageDialog done(this,
                         wxString::FromUTF8("Successfully exported project as stand-alone.\nWould you like to run " +
                                            settings.name + "?"),
                         "Export completed", wxYES_NO | wxICON_INFORMATION);
    if (done.ShowModal() == wxID_YES) {
        // Started from its own folder with an argument vector, never through a shell.
        wxExecuteEnv env;
        // Only the working folder is set. With no variables listed in env, wxExecute gives the
        // game the editor's own environment.
        env.cwd = wxString::FromUTF8(settings.outputFolder);
        const wxString program = wxString::FromUTF8(result.program);
        // argv points into the text of `program`, which must therefore live until wxExecute
        // returns. The null pointer marks the end of the vector.
        const wchar_t* argv[] = {program.wc_str(), nullptr};
        wxExecute(argv, wxEXEC_ASYNC, nullptr, &env);
    }
    return true;
}
