#pragma once
// The "Bitmap font import wizard": one font description and its page images, copied into the asset tree and
// registered as hidden page textures and a "Font", or written into a content package.
#include "editor/packaging/ImportWizardParts.h"

#include <wx/dialog.h>

#include <string>

class wxNotebook;
class wxTextCtrl;

class wxImportFont : public wxDialog
{
public:
    explicit wxImportFont(wxWindow* parent);

    // What "Load font..." does with the file dialog's answer (an empty path: cancelled).
    void LoadFont(const std::string& path);
    void ImportToLibrary();
    void SaveAsPackage(const std::string& path);

    const std::string& GetAssetName() const { return m_name; }
    wxTextCtrl* GetPathField() const { return m_path; }
    wxTextCtrl* GetNameField() const { return m_nameField; }
    wxTextCtrl* GetFilterField() const { return m_filter; }
    ImportButtons& GetButtons() { return m_buttons; }
    ImportSettingsPage& GetSettingsPage() { return m_settings; }

    // The handler every wizard's "Cancel" runs.
    static void OnCancel(wxDialog* dialog);

private:
    void OnLoadFont();
    void OnNameChanged();
    void OnImport(bool package);
    void SetLoaded(bool loaded);

    std::string m_name;
    wxTextCtrl* m_path = nullptr;
    wxTextCtrl* m_nameField = nullptr;
    wxTextCtrl* m_filter = nullptr;
    ImportSettingsPage m_settings;
    ImportButtons m_buttons;
};
