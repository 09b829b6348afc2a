#pragma once
// What the three import wizards share in their windows: the "Settings" page, the button row, the questions
// of a copy asked in message boxes, reading the settings (refused with a message when they leave the root),
// ending the dialog, and the library rebuild after an import.
#include "packaging/AssetImport.h"
#include "packaging/TextureImport.h"

#include <string>

class EditorApp;
class wxBoxSizer;
class wxButton;
class wxCheckBox;
class wxDialog;
class wxNotebook;
class wxStaticBoxSizer;
class wxPanel;
class wxTextCtrl;
class wxWindow;

// The "Settings" page: "Save files to", "Asset library file", further rows of a wizard, and "Rename copied
// files  ".
struct ImportSettingsPage
{
    wxPanel* page = nullptr;
    wxTextCtrl* folder = nullptr;
    wxTextCtrl* library = nullptr;
    wxCheckBox* rename = nullptr;
    wxBoxSizer* rows = nullptr;      // a wizard's own rows before "Rename copied files  "
    wxBoxSizer* rowsAfter = nullptr; // and after it

    void Build(wxNotebook* notebook, const char* defaultFolder);
    // Adds a label and a control as one row before (or after) "Rename copied files  ".
    void AddRow(const char* label, wxWindow* control, bool afterRename = false);
    // The normalised settings; false after a message box when a path leaves the root or the library is not a
    // ".tml" file.
    bool Read(wxWindow* parent, assetimport::Settings& settings, bool withLibrary) const;
};

// "Add to library", "Save as package..." (both disabled) and "Cancel", centred below the notebook.
struct ImportButtons
{
    wxButton* library = nullptr;
    wxButton* package = nullptr;
    wxButton* cancel = nullptr;

    wxBoxSizer* Build(wxDialog* dialog);
    void Enable(bool enable);
};

// The copy questions as message boxes with the wizards' texts; errors are logged as well.
class WizardQuestions : public assetimport::Questions
{
public:
    explicit WizardQuestions(wxWindow* parent) : m_parent(parent) {}
    assetimport::Answer CreateFolder(const std::string& folder) override;
    assetimport::Answer Overwrite(const std::string& path) override;
    void Error(const std::string& text) override;

private:
    wxWindow* m_parent;
};

// A "Properties" row: a label and a text field (150 wide), disabled until the wizard has something to show.
wxTextCtrl* AddPropertyField(wxStaticBoxSizer* box, const char* label, const char* value);

// An error message box (caption "Error", error icon), also logged.
void ShowImportError(wxWindow* parent, const std::string& text);
// The result of an output: "Asset import was aborted", the reason it failed, or the files left out; true
// when the wizard may end with OK.
bool ReportImportResult(wxWindow* parent, const assetimport::ImportResult& result);
// "Save as content package": the package path chosen, or empty when cancelled.
std::string AskPackagePath(wxWindow* parent);
// Ends a wizard with the code when it is shown modally, else only sets its return code.
void FinishWizard(wxDialog* dialog, int code);

// Runs a picture conversion of `file` on a thread of its own while a small window ("Converting", named
// "conversion-progress") shows how many frames are done, with a Cancel button; the rest of the editor takes
// no input meanwhile. The job's check turns false once Cancel was pressed. False when cancelled.
bool RunConversion(wxWindow* parent, const std::string& file, const assetimport::ConversionJob& job);

// After a wizard ended with OK: the asset library is rebuilt and the asset library browsers refreshed.
void RefreshAssetLibraryAfterImport(EditorApp& app);
