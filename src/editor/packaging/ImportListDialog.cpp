/*
 * Keeps a queue of files to import and lets the author name, filter and output them. Row i of
 * m_list always stands for m_entries[i], and every add or remove has to change both. Changes of
 * the selection end in SelectionChanged, which loads the property fields from the entries; typing
 * in a field goes the other way, through OnNameChanged or OnFilterChanged. m_updating is set while
 * code changes the list or the fields, so those two handlers do not write such changes back.
 * BuildCommon must run before any other method that uses the controls.
 */
#include "editor/packaging/ImportListDialog.h"

#include "editor/app/IconRegistry.h"

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/listbox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

wxButton* FlatButton(wxWindow* parent, const char* label)
{
    return new wxButton(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE);
}

// Removes blanks, tabs and line ends from the end only: "ui \t" becomes "ui", while leading blanks
// stay. Text of white space alone becomes empty.
std::string TrimTrailing(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        text.pop_back();
    return text;
}

} // namespace

// Sets up the bare window without a resize border. The control pointers are set later by
// BuildCommon. An icon that is not found is skipped.
ImportListDialog::ImportListDialog(wxWindow* parent, const char* title, int icon)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(640, 480), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX)
{
    if (const wxIcon* picture = IconRegistry::Get()->GetIcon(icon)) SetIcon(*picture);
}

void ImportListDialog::BuildCommon(const char* defaultFolder, bool buttonsInColumn)
{
    m_notebook = new wxNotebook(this, wxID_ANY);
    m_assetsPage = new wxPanel(m_notebook, wxID_ANY);
    auto* page = new wxBoxSizer(wxVERTICAL);

    auto* files = new wxStaticBoxSizer(wxVERTICAL, m_assetsPage, "Asset files");
    // The flag turns both sizers: a column of buttons stands to the left of the list, a row of
    // buttons stands above it.
    auto* commands = new wxBoxSizer(buttonsInColumn ? wxVERTICAL : wxHORIZONTAL);
    wxButton* add = FlatButton(files->GetStaticBox(), "Add file(s)...");
    m_remove = FlatButton(files->GetStaticBox(), "Remove");
    wxButton* all = FlatButton(files->GetStaticBox(), "Select all");
    wxButton* none = FlatButton(files->GetStaticBox(), "Deselect all");
    for (wxButton* button : {add, m_remove, all, none}) commands->Add(button, 0, wxALL, 2);
    m_remove->Disable();
    // The list must stay unsorted. With a sorting style Append would insert rows in the middle,
    // and they would no longer match m_entries.
    m_list = new wxListBox(files->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(buttonsInColumn ? -1 : 250, 100),
                           0, nullptr, wxLB_EXTENDED);
    auto* filesRow = new wxBoxSizer(buttonsInColumn ? wxHORIZONTAL : wxVERTICAL);
    filesRow->Add(commands, 0);
    filesRow->Add(m_list, 1, wxEXPAND | wxALL, 2);
    files->Add(filesRow, 1, wxEXPAND);
    page->Add(files, 1, wxEXPAND | wxALL, 4);

    m_underList = new wxBoxSizer(wxHORIZONTAL);
    m_properties = new wxStaticBoxSizer(wxVERTICAL, m_assetsPage, "Properties");
    m_name = AddPropertyField(m_properties, "Asset name", "");
    m_filter = AddPropertyField(m_properties, "Filter", "");
    m_underList->Add(m_properties, 1, wxEXPAND | wxALL, 4);
    page->Add(m_underList, 0, wxEXPAND);
    m_assetsPage->SetSizer(page);
    m_notebook->AddPage(m_assetsPage, "Assets");
    m_settings.Build(m_notebook, defaultFolder);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_notebook, 1, wxEXPAND | wxALL, 4);
    outer->Add(m_buttons.Build(this), 0, wxALIGN_CENTER_HORIZONTAL);
    SetSizer(outer);

    // Bound last, because the handlers use the list, the fields and the output buttons, and
    // m_buttons has its button pointers only after its Build.
    add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAddFiles(); });
    m_remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemove(); });
    all->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(true); });
    none->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSelectAll(false); });
    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { SelectionChanged(); });
    m_name->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnNameChanged(); });
    m_filter->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnFilterChanged(); });
    m_buttons.library->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOutput(false); });
    m_buttons.package->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOutput(true); });
    m_buttons.cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FinishWizard(this, wxID_CANCEL); });
}

void ImportListDialog::FinishLayout()
{
    Layout();
    // The size is set again after the layout and before centring, since the centred position
    // depends on the final size.
    SetSize(wxSize(640, 480));
    CentreOnParent();
}

// Gives the selected rows in ascending order, leaving out any without an entry. Callers index
// m_entries with them unchecked, and OnRemove relies on the order.
std::vector<int> ImportListDialog::Selection() const
{
    wxArrayInt rows;
    m_list->GetSelections(rows);
    std::vector<int> selected;
    for (int row : rows)
        if (row >= 0 && row < static_cast<int>(m_entries.size())) selected.push_back(row);
    std::sort(selected.begin(), selected.end());
    return selected;
}

void ImportListDialog::OnAddFiles()
{
    wxFileDialog dialog(this, "Add file(s)", wxEmptyString, wxEmptyString, FileTypes(),
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    std::vector<std::string> paths;
    if (dialog.ShowModal() == wxID_OK) {
        wxArrayString chosen;
        dialog.GetPaths(chosen);
        for (const wxString& path : chosen) paths.push_back(path.utf8_string());
    }
    // Also called after a cancel, with no paths; AddFiles then adds nothing but still refreshes
    // the selection and the buttons.
    AddFiles(paths);
}

// Queues each path that can be accessed and is not queued yet; a bad path is reported and the rest
// go on. Afterwards either the added rows are selected or, when SelectsAddedRows is false, the
// last row of the list alone, even if nothing was added.
void ImportListDialog::AddFiles(const std::vector<std::string>& paths)
{
    const bool selectAdded = SelectsAddedRows();
    m_updating = true;
    if (selectAdded && !paths.empty()) m_list->DeselectAll();
    m_list->Freeze();
    for (const std::string& path : paths) {
        struct stat info{};
        if (::stat(path.c_str(), &info) != 0) {
            wxMessageBox(wxString::FromUTF8("Unable to access " + assetimport::FileNameOf(path)), "Error", wxOK, this);
            continue;
        }
        bool queued = false;
        // Paths are compared as plain text, so "a/b.png" and "a/./b.png" count as two files.
        // Entries join the queue one by one, so a path given twice in the same call is caught as
        // well.
        for (const ImportFileEntry& entry : m_entries) queued = queued || entry.source == path;
        if (queued) continue;
        m_entries.push_back(MakeFileEntry(path));
        const int row = m_list->Append(wxString::FromUTF8(m_entries.back().name));
        if (selectAdded) m_list->SetSelection(row);
    }
    m_list->Thaw();
    m_updating = false;
    m_buttons.Enable(!m_entries.empty());
    if (!selectAdded) {
        m_list->DeselectAll();
        if (!m_entries.empty()) m_list->SetSelection(static_cast<int>(m_entries.size()) - 1);
    }
    SelectionChanged();
}

void ImportListDialog::SelectionChanged()
{
    const std::vector<int> selected = Selection();
    m_remove->Enable(!selected.empty());
    m_updating = true;
    // Three cases: with no row both fields are empty and disabled, with one row both show its
    // values, and with several rows only the filter can be edited, because a name belongs to a
    // single entry.
    if (selected.empty()) {
        m_name->ChangeValue(wxEmptyString);
        m_filter->ChangeValue(wxEmptyString);
        m_name->Disable();
        m_filter->Disable();
    } else if (selected.size() == 1) {
        const ImportFileEntry& entry = m_entries[size_t(selected.front())];
        m_name->ChangeValue(wxString::FromUTF8(entry.name));
        m_filter->ChangeValue(wxString::FromUTF8(entry.filter));
        m_name->Enable();
        m_filter->Enable();
    } else {
        m_name->ChangeValue(wxEmptyString);
        m_name->Disable();
        // The filter is shown only when all selected rows share it: "a" and "a" show "a", while
        // "a" and "b" show an empty field. The entries keep their own filters until the author
        // types.
        std::string filter = m_entries[size_t(selected.front())].filter;
        for (int row : selected)
            if (m_entries[size_t(row)].filter != filter) filter.clear();
        m_filter->ChangeValue(wxString::FromUTF8(filter));
        m_filter->Enable();
    }
    ShowOwnProperties(selected);
    m_updating = false;
}

void ImportListDialog::OnNameChanged()
{
    const std::vector<int> selected = Selection();
    if (m_updating || selected.empty()) return;
    ImportFileEntry& entry = m_entries[size_t(selected.front())];
    // The row is relabelled from entry.name and not from the typed text, so the list shows what
    // the entry holds.
    if (assetimport::ApplyNameRule(m_name->GetValue().utf8_string(), entry.name))
        m_list->SetString(static_cast<unsigned>(selected.front()), wxString::FromUTF8(entry.name));
}

void ImportListDialog::OnFilterChanged()
{
    const std::vector<int> selected = Selection();
    if (m_updating || selected.empty()) return;
    // Only the stored value is trimmed. The field keeps its text, so a blank typed between two
    // words does not vanish under the caret.
    const std::string filter = TrimTrailing(m_filter->GetValue().utf8_string());
    // Typing with several rows selected gives them all the same filter, replacing any that
    // differed.
    for (int row : selected) m_entries[size_t(row)].filter = filter;
}

void ImportListDialog::OnSelectAll(bool select)
{
    m_updating = true;
    if (select)
        for (unsigned row = 0; row < m_list->GetCount(); ++row) m_list->SetSelection(static_cast<int>(row));
    else
        m_list->DeselectAll();
    m_updating = false;
    // Selecting rows from code sends no list box event, so the fields are refreshed by hand, once
    // for the whole change.
    SelectionChanged();
}

void ImportListDialog::OnRemove()
{
    const std::vector<int> selected = Selection();
    m_list->Freeze();
    // Goes from the last row to the first, so the remaining indexes stay valid. For rows 1 and 3,
    // removing 1 first would move the old row 3 to index 2, and the wrong entry would go next.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        m_list->Delete(static_cast<unsigned>(*row));
        m_entries.erase(m_entries.begin() + *row);
    }
    m_list->Thaw();
    m_list->DeselectAll();
    SelectionChanged();
    // When this is false the output buttons keep their state even with an empty list; OnOutput
    // then returns without doing anything.
    if (RemoveUpdatesOutputs()) m_buttons.Enable(!m_entries.empty());
}

void ImportListDialog::OnOutput(bool package)
{
    // CheckStart is asked only when there is something to import, and its refusal stops both kinds
    // of output.
    if (m_entries.empty() || !CheckStart()) return;
    if (!package) {
        ImportToLibrary();
        return;
    }
    const std::string path = AskPackagePath(this);
    // An empty path means that no package file was chosen, so nothing is saved.
    if (!path.empty()) SaveAsPackage(path);
}
