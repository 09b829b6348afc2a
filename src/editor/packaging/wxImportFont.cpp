/*
 * Takes one font file and hands it, with a name, a filter and the settings, to either the library
 * import or the package writer. LoadFont fills and enables the fields, OnNameChanged keeps the
 * import buttons in step with the name, and OnImport picks one of the two routes. The path field
 * doubles as state: while it is empty, OnImport does nothing. The importers receive m_name, not
 * the text standing in the name field.
 */
#include "editor/packaging/wxImportFont.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "packaging/FontImport.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <sys/stat.h>

// Handlers are bound last, when the controls they use exist, so a text event raised while the
// fields are being filled cannot reach OnNameChanged, which reads m_path and m_buttons.
wxImportFont::wxImportFont(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "Bitmap font import wizard", wxDefaultPosition, wxSize(640, 480),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    if (const wxIcon* picture = IconRegistry::Get()->GetIcon(9)) SetIcon(*picture);
    auto* notebook = new wxNotebook(this, wxID_ANY);
    auto* page = new wxPanel(notebook, wxID_ANY);
    auto* column = new wxBoxSizer(wxVERTICAL);

    auto* fileBox = new wxStaticBoxSizer(wxHORIZONTAL, page, "BMFont file");
    auto* load = new wxButton(fileBox->GetStaticBox(), wxID_ANY, "Load font...", wxDefaultPosition, wxDefaultSize,
                              wxBORDER_NONE);
    m_path = new wxTextCtrl(fileBox->GetStaticBox(), wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(250, -1),
                            wxTE_READONLY);
    fileBox->Add(load, 0, wxALL, 2);
    fileBox->Add(m_path, 0, wxALL | wxALIGN_CENTER_VERTICAL, 2);
    column->Add(fileBox, 0, wxEXPAND | wxALL, 4);

    auto* properties = new wxStaticBoxSizer(wxVERTICAL, page, "Properties");
    m_nameField = AddPropertyField(properties, "Asset name", "");
    m_filter = AddPropertyField(properties, "Filter", "Imported");
    column->Add(properties, 0, wxEXPAND | wxALL, 4);
    page->SetSizer(column);
    notebook->AddPage(page, "Assets");
    m_settings.Build(notebook, "Assets\\Textures");

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(notebook, 1, wxEXPAND | wxALL, 4);
    outer->Add(m_buttons.Build(this), 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(outer);
    Layout();
    SetSize(wxSize(640, 480));
    CentreOnParent();

    load->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadFont(); });
    m_nameField->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChanged(); });
    m_buttons.library->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(false); });
    m_buttons.package->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnImport(true); });
    m_buttons.cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(this); });
}

void wxImportFont::OnCancel(wxDialog* dialog) { FinishWizard(dialog, wxID_CANCEL); }

void wxImportFont::SetLoaded(bool loaded)
{
    m_nameField->Enable(loaded);
    m_filter->Enable(loaded);
    m_buttons.Enable(loaded);
}

void wxImportFont::OnLoadFont()
{
    wxFileDialog dialog(this, "Load font", wxEmptyString, wxEmptyString, "BMFont files (*.fnt;*.xml)|*.fnt;*.xml",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling takes the same route with an empty path, so it also clears a font that was loaded
    // before.
    LoadFont(dialog.ShowModal() == wxID_OK ? dialog.GetPath().utf8_string() : std::string());
}

void wxImportFont::LoadFont(const std::string& path)
{
    // Each load goes back to the default filter, so one typed for an earlier font is lost.
    // ChangeValue, unlike SetValue, raises no text event, so these resets do not run
    // OnNameChanged.
    m_filter->ChangeValue("Imported");
    if (path.empty()) {
        m_path->ChangeValue(wxEmptyString);
        m_nameField->ChangeValue(wxEmptyString);
        m_name.clear();
        SetLoaded(false);
        return;
    }
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) {
        wxMessageBox(wxString::FromUTF8("Unable to access " + assetimport::FileNameOf(path)), "Error", wxOK, this);
        m_nameField->ChangeValue(wxEmptyString);
        SetLoaded(false);
        return;
    }
    // The path must be in place before the name is set below: SetValue runs OnNameChanged at once,
    // and that turns the import buttons off while the path field is empty.
    m_path->ChangeValue(wxString::FromUTF8(path));
    SetLoaded(true);
    m_name = assetimport::StemOf(path);
    // The field's edit handler applies the name rule.
    m_nameField->SetValue(wxString::FromUTF8(m_name));
}

void wxImportFont::OnNameChanged()
{
    const bool named = assetimport::ApplyNameRule(m_nameField->GetValue().utf8_string(), m_name);
    m_buttons.Enable(named && !m_path->GetValue().empty());
}

void wxImportFont::OnImport(bool package)
{
    if (m_path->GetValue().empty()) return;
    if (!package) {
        ImportToLibrary();
        return;
    }
    // An empty answer ends the call with the dialog still open and its fields unchanged.
    const std::string path = AskPackagePath(this);
    if (!path.empty()) SaveAsPackage(path);
}

void wxImportFont::ImportToLibrary()
{
    assetimport::Settings settings;
    if (!m_settings.Read(this, settings, true)) return;
    WizardQuestions questions(this);
    const assetimport::ImportResult result =
        assetimport::ImportFontToLibrary(GetRootFolder(), m_path->GetValue().utf8_string(), m_name,
                                         m_filter->GetValue().utf8_string(), settings, questions);
    // The wizard closes only when the report returns true; otherwise it stays open with its fields
    // as they were.
    if (ReportImportResult(this, result)) FinishWizard(this, wxID_OK);
}

// Follows the same steps as ImportToLibrary, but writes to the given path and passes neither a
// root folder nor a WizardQuestions object.
void wxImportFont::SaveAsPackage(const std::string& path)
{
    assetimport::Settings settings;
    if (!m_settings.Read(this, settings, false)) return;
    const assetimport::ImportResult result = assetimport::SaveFontPackage(
        m_path->GetValue().utf8_string(), m_name, m_filter->GetValue().utf8_string(), settings, path);
    if (ReportImportResult(this, result)) FinishWizard(this, wxID_OK);
}
