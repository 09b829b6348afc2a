#pragma once
// The dialog of the list wizards (audio and images): the "Assets" page with the file list and its buttons
// ("Add file(s)...", "Remove", "Select all", "Deselect all"), the "Asset name" and "Filter" fields, the
// "Settings" page and the output buttons. Each wizard adds its own property controls and outputs.
#include "editor/packaging/ImportWizardParts.h"
#include "packaging/AssetImport.h"

#include <wx/dialog.h>

#include <string>
#include <vector>

class wxListBox;
class wxNotebook;
class wxStaticBoxSizer;

class ImportListDialog : public wxDialog
{
public:
    // Queues files as the "Add file(s)" dialog hands them over: missing files are refused with a message,
    // a path already queued (exactly) is skipped.
    void AddFiles(const std::vector<std::string>& paths);
    // Runs the selection handler as a change of the list's selection does.
    void SelectionChanged();

    std::vector<ImportFileEntry>& GetEntries() { return m_entries; }
    wxListBox* GetList() const { return m_list; }
    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetFilterField() const { return m_filter; }
    wxButton* GetRemoveButton() const { return m_remove; }
    ImportButtons& GetButtons() { return m_buttons; }
    ImportSettingsPage& GetSettingsPage() { return m_settings; }

    // The outputs, as "Add to library" and "Save as package..." start them (the package one asks for the
    // package file unless one is given).
    virtual void ImportToLibrary() = 0;
    virtual void SaveAsPackage(const std::string& path) = 0;

protected:
    ImportListDialog(wxWindow* parent, const char* title, int icon);
    // Builds both pages; the wizard then adds its own property rows to `m_properties`.
    void BuildCommon(const char* defaultFolder, bool buttonsInColumn);
    void FinishLayout();

    virtual const char* FileTypes() const = 0;
    virtual ImportFileEntry MakeFileEntry(const std::string& path) const { return assetimport::MakeEntry(path); }
    // The texture wizard selects exactly the files just added; the audio wizard selects the last row.
    virtual bool SelectsAddedRows() const = 0;
    // Shows the own properties of the selected entries (none, one or several) and enables their controls.
    virtual void ShowOwnProperties(const std::vector<int>& selected) = 0;
    // After "Remove": whether the output buttons follow the list's emptiness.
    virtual bool RemoveUpdatesOutputs() const = 0;
    // The start check of "Add to library" and "Save as package...": false stops the output.
    virtual bool CheckStart() = 0;

    std::vector<int> Selection() const;
    void OnOutput(bool package);

    std::vector<ImportFileEntry> m_entries;
    wxNotebook* m_notebook = nullptr;
    wxPanel* m_assetsPage = nullptr;
    wxStaticBoxSizer* m_properties = nullptr;
    wxBoxSizer* m_underList = nullptr; // beside the properties box: the image wizard's preview
    wxListBox* m_list = nullptr;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_filter = nullptr;
    wxButton* m_remove = nullptr;
    ImportSettingsPage m_settings;
    ImportButtons m_buttons;
    bool m_updating = false;

private:
    void OnAddFiles();
    void OnNameChanged();
    void OnFilterChanged();
    void OnSelectAll(bool select);
    void OnRemove();
};
