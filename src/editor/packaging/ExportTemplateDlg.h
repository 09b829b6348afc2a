#pragma once
// "Export project template": the template's name, description and picture (none, or a screen or page of the
// story rendered at 128 x 96); Save writes the project with its assets as "<name>.tst" into the root's
// templates folder.
#include <wx/dialog.h>

#include <cstdint>
#include <string>
#include <vector>

class EditorApp;
class ImageWindow;
class wxButton;
class wxChoice;
class wxImage;
class wxTextCtrl;

class ExportTemplateDlg : public wxDialog
{
public:
    ExportTemplateDlg(wxWindow* parent, wxWindowID id, EditorApp* app);

    // Writes the template file `fileName` into the templates folder; false when it was not written (the
    // author refused to replace an existing one, or the write failed: the reason is in GetLastError).
    bool SaveTemplate(const std::string& fileName, const std::string& name, const std::string& description,
                      const wxImage* thumbnail);
    // What the last save left out (asset files that could not be read) or why it failed.
    const std::vector<std::string>& GetLeftOut() const { return m_leftOut; }
    const std::string& GetLastError() const { return m_lastError; }

    wxTextCtrl* GetNameField() const { return m_name; }
    wxTextCtrl* GetDescriptionField() const { return m_description; }
    wxChoice* GetSourceList() const { return m_sources; }
    wxButton* GetSaveButton() const { return m_save; }
    ImageWindow* GetPreview() const { return m_preview; }

    void OnNameChanged(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnThumbnailSourceSelected(wxCommandEvent& event);

private:
    EditorApp* m_app;
    wxTextCtrl* m_name = nullptr;
    wxTextCtrl* m_description = nullptr;
    ImageWindow* m_preview = nullptr;
    wxChoice* m_sources = nullptr;
    wxButton* m_save = nullptr;
    // The uid of the source list's entry n + 1.
    std::vector<int32_t> m_uids;
    std::vector<std::string> m_leftOut;
    std::string m_lastError;
};
