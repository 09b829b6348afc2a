/*
 * Builds the window parts the import wizards share and carries an output from the typed settings
 * to the end of the dialog. A wizard calls the Build methods first, because AddRow, Read and
 * Enable use the controls they create. For an output, Read turns the fields into settings,
 * WizardQuestions answers what the copy asks, ReportImportResult tells the user the outcome and
 * FinishWizard ends the dialog. RunConversion alone starts a second thread, which reports to the
 * GUI thread through atomics while that thread keeps the progress window alive.
 */
#include "editor/packaging/ImportWizardParts.h"

#include "editor/app/EditorApp.h"
#include "editor/app/RootFolder.h"
#include "engine/core/hcDebug.h"
#include "platform/os/DisplayPath.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/utils.h>
#include <wx/checkbox.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <atomic>
#include <exception>
#include <thread>

namespace {

// The wizards' questions and errors name stored paths: shown with "/".
assetimport::Answer Ask(wxWindow* parent, const std::string& text)
{
    const int answer = wxMessageBox(wxString::FromUTF8(platform::os::DisplayPath(text)), "Confirm",
                                    wxYES_NO | wxCANCEL | wxICON_QUESTION, parent);
    if (answer == wxYES) return assetimport::Answer::Yes;
    if (answer == wxNO) return assetimport::Answer::No;
    // Escape and the box's close button count as wxCANCEL too, so only an explicit Yes or No lets
    // the caller go on.
    return assetimport::Answer::Cancel;
}

} // namespace

void ImportSettingsPage::Build(wxNotebook* notebook, const char* defaultFolder)
{
    page = new wxPanel(notebook, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // The fixed label width of 140 lines the controls up in a column; AddRow uses the same width
    // so that a wizard's own rows match.
    auto row = [&](const char* label, wxWindow* control) {
        auto* line = new wxBoxSizer(wxHORIZONTAL);
        line->Add(new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxSize(140, -1)), 0, wxALIGN_CENTER_VERTICAL);
        line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        column->Add(line, 0, wxALL, 4);
    };
    // Folder names are shown as paths are written here; reading the fields accepts either separator.
    folder = new wxTextCtrl(page, wxID_ANY, platform::os::DisplayPath(defaultFolder), wxDefaultPosition,
                            wxSize(150, -1));
    library = new wxTextCtrl(page, wxID_ANY, platform::os::DisplayPath("Assets\\Assets.tml"), wxDefaultPosition,
                             wxSize(150, -1));
    row("Save files to", folder);
    row("Asset library file", library);
    // Added empty at this point to hold the place: whatever AddRow puts in later still appears
    // between the library field and the check box.
    rows = new wxBoxSizer(wxVERTICAL);
    column->Add(rows, 0);
    rename = new wxCheckBox(page, wxID_ANY, wxEmptyString);
    rename->SetValue(true);
    row("Rename copied files  ", rename);
    rowsAfter = new wxBoxSizer(wxVERTICAL);
    column->Add(rowsAfter, 0);
    page->SetSizer(column);
    notebook->AddPage(page, "Settings");
}

// Needs Build to have run. The control should be a child of `page`, because the page's sizer
// positions it.
void ImportSettingsPage::AddRow(const char* label, wxWindow* control, bool afterRename)
{
    auto* line = new wxBoxSizer(wxHORIZONTAL);
    line->Add(new wxStaticText(page, wxID_ANY, label, wxDefaultPosition, wxSize(140, -1)), 0, wxALIGN_CENTER_VERTICAL);
    line->Add(control, 0, wxALIGN_CENTER_VERTICAL);
    (afterRename ? rowsAfter : rows)->Add(line, 0, wxALL, 4);
}

// The folder is checked first, and the library only if it passes, so one message at most appears.
// Without `withLibrary` the library field is neither checked nor stored. After false, `settings`
// may already hold a new folder and must not be used.
bool ImportSettingsPage::Read(wxWindow* parent, assetimport::Settings& settings, bool withLibrary) const
{
    std::string error;
    if (!assetimport::NormaliseFolder(folder->GetValue().utf8_string(), settings.folder, error) ||
        (withLibrary && !assetimport::NormaliseLibraryFile(library->GetValue().utf8_string(), settings.library, error))) {
        ShowImportError(parent, error);
        return false;
    }
    settings.rename = rename->GetValue();
    return true;
}

// The returned row belongs to no sizer yet; the caller has to add it to the dialog's layout.
wxBoxSizer* ImportButtons::Build(wxDialog* dialog)
{
    library = new wxButton(dialog, wxID_ANY, "Add to library");
    package = new wxButton(dialog, wxID_ANY, "Save as package...");
    // The standard id lets wxDialog close itself without a handler here. Enable leaves this button
    // alone, so the user can leave the wizard even with an empty list.
    cancel = new wxButton(dialog, wxID_CANCEL, "Cancel");
    Enable(false);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(library, 0, wxALL, 4);
    row->Add(package, 0, wxALL, 4);
    row->Add(cancel, 0, wxALL, 4);
    return row;
}

void ImportButtons::Enable(bool enable)
{
    library->Enable(enable);
    package->Enable(enable);
}

assetimport::Answer WizardQuestions::CreateFolder(const std::string& folder)
{
    return Ask(m_parent, "Path doesn't exists.\nCreate '" + folder + "'?");
}

assetimport::Answer WizardQuestions::Overwrite(const std::string& path)
{
    return Ask(m_parent, path + " already exists.\nOverwrite it?");
}

void WizardQuestions::Error(const std::string& text) { ShowImportError(m_parent, text); }

// The label and field are children of the static box itself, as wxWidgets expects for controls
// laid out inside a wxStaticBoxSizer.
wxTextCtrl* AddPropertyField(wxStaticBoxSizer* box, const char* label, const char* value)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, label, wxDefaultPosition, wxSize(80, -1)), 0,
             wxALIGN_CENTER_VERTICAL);
    auto* text = new wxTextCtrl(box->GetStaticBox(), wxID_ANY, value, wxDefaultPosition, wxSize(150, -1));
    text->Disable();
    row->Add(text, 0);
    box->Add(row, 0, wxALL, 2);
    return text;
}

void ShowImportError(wxWindow* parent, const std::string& text)
{
    // The log keeps the text as stored, while the box shows it with display separators. Passing it
    // through "%s" keeps a percent sign in a file name from being read as a format.
    LogError(hcDebug::Get(), "%s", text.c_str());
    wxMessageBox(wxString::FromUTF8(platform::os::DisplayPath(text)), "Error", wxOK | wxICON_ERROR, parent);
}

// The checks run in a fixed order: an abort is reported alone, then unreadable files, then overall
// failure. Left-out files do not make the output fail: with two of five unreadable and `done` set,
// one box lists the two and the result is still true. If `done` is false as well, a second box
// gives the reason.
bool ReportImportResult(wxWindow* parent, const assetimport::ImportResult& result)
{
    if (result.aborted) {
        LogWarning(hcDebug::Get(), "Asset import was aborted");
        wxMessageBox("Asset import was aborted", "Import", wxOK | wxICON_INFORMATION, parent);
        return false;
    }
    if (!result.failed.empty()) {
        std::string list;
        for (const std::string& file : result.failed) list += "\n" + file;
        ShowImportError(parent, "These files could not be read and were left out:" + list);
    }
    if (!result.done) {
        ShowImportError(parent, result.error);
        return false;
    }
    return true;
}

std::string AskPackagePath(wxWindow* parent)
{
    // The overwrite question is asked by the file dialog itself, before the path is returned.
    wxFileDialog dialog(parent, "Save as content package", wxString::FromUTF8(RootPath("Assets")), wxEmptyString,
                        "Tessivo package (*.tsz)|*.tsz", wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().utf8_string();
}

void FinishWizard(wxDialog* dialog, int code)
{
    // EndModal may only be called on a dialog running modally; otherwise the code is just stored
    // and the window stays as it is.
    if (dialog->IsModal())
        dialog->EndModal(code);
    else
        dialog->SetReturnCode(code);
}

void RefreshAssetLibraryAfterImport(EditorApp& app)
{
    // The browsers read the asset manager's definitions, which the rebuild reloads from "Assets\".
    app.RebuildAssetLibrary();
}

bool RunConversion(wxWindow* parent, const std::string& file, const assetimport::ConversionJob& job)
{
    // Both threads use these by reference, so they must outlive the worker; the join below ensures
    // that.
    std::atomic<bool> cancelled{false};
    std::atomic<bool> done{false};
    std::atomic<size_t> steps{0};
    // With a caption but no close box, the Cancel button is the visible way to stop.
    wxDialog dialog(parent, wxID_ANY, "Converting", wxDefaultPosition, wxDefaultSize, wxCAPTION, "conversion-progress");
    const wxString converting = "Converting " + wxString::FromUTF8(file);
    auto* text = new wxStaticText(&dialog, wxID_ANY, converting, wxDefaultPosition, wxSize(320, -1), wxST_NO_AUTORESIZE);
    auto* gauge = new wxGauge(&dialog, wxID_ANY, 100, wxDefaultPosition, wxSize(-1, 21));
    auto* cancel = new wxButton(&dialog, wxID_CANCEL, "Cancel");
    // The event is not skipped, so wxDialog's own handling of wxID_CANCEL does not close the
    // window. It stays up until the job notices the flag at its next check and returns.
    cancel->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        cancelled = true;
        cancel->Disable();
        text->SetLabel("Cancelling...");
    });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(text, 0, wxEXPAND | wxALL, 4);
    sizer->Add(gauge, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    sizer->Add(cancel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    dialog.SetSizerAndFit(sizer);
    dialog.CentreOnParent();
    dialog.Show();
    // Everything but this window ignores input until the conversion has ended.
    wxWindowDisabler disabler(&dialog);

    // The conversion reads and writes only its own data; the window is driven here on the GUI thread.
    std::thread worker([&] {
        // An exception leaving a thread function would end the whole program, so it is logged
        // here. The caller does not learn of it from the return value, which only tells whether
        // Cancel was pressed.
        try {
            job([&] {
                ++steps;
                return !cancelled.load();
            });
        } catch (const std::exception& e) {
            LogError(hcDebug::Get(), "Converting %s failed: %s", file.c_str(), e.what());
        }
        // Set after the try block, so the waiting loop ends whether the job returned or threw.
        done = true;
    });
    size_t shown = 0;
    while (!done) {
        gauge->Pulse();
        const size_t now = steps.load();
        // The label changes only when the count has moved, and no longer after Cancel, so
        // "Cancelling..." is not overwritten.
        if (now != shown && !cancelled) {
            shown = now;
            text->SetLabel(converting + wxString::Format(" (%zu frames)", now));
        }
        // Handles pending paints and the Cancel click; without it the window would freeze. The
        // sleep after it keeps the loop from using a full processor core.
        wxTheApp->Yield(true);
        wxMilliSleep(15);
    }
    // Required even though `done` is set: destroying a thread that was not joined terminates the
    // program.
    worker.join();
    dialog.Hide();
    // A Cancel pressed during the last frame gives false even if the job still ran to its end.
    return !cancelled;
}
