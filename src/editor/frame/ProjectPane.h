#pragma once
// The "Novel properties" dialog: the project's title, author, genre and canvas size. Apply writes them to the
// project header and marks the project modified when anything changed; a canvas side that is not positive
// or above the header's limit is refused with a message.
#include <wx/dialog.h>

class wxComboBox;
class wxTextCtrl;

class ProjectPane : public wxDialog
{
public:
    ProjectPane(wxWindow* parent, wxWindowID id);

    wxTextCtrl* GetTitleField() const { return m_title; }
    wxTextCtrl* GetAuthorField() const { return m_author; }
    wxComboBox* GetGenreList() const { return m_genre; }
    wxComboBox* GetCanvasPresets() const { return m_presets; }
    wxTextCtrl* GetWidthField() const { return m_width; }
    wxTextCtrl* GetHeightField() const { return m_height; }

    // The checks and the writing of Apply; false (after the message) when a value is refused.
    bool Apply();

private:
    void OnApply(wxCommandEvent& event);
    void OnCancel(wxCommandEvent& event);
    void OnCanvasPreset(wxCommandEvent& event);

    wxTextCtrl* m_title = nullptr;
    wxTextCtrl* m_author = nullptr;
    wxComboBox* m_genre = nullptr;
    wxTextCtrl* m_width = nullptr;
    wxTextCtrl* m_height = nullptr;
    wxComboBox* m_presets = nullptr;
};
