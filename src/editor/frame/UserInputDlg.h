#pragma once
// The "Text entry" dialog that answers a story's or script's request for a line of text. OK is enabled only
// for an answer the request accepts; while it is disabled, closing the window and Escape are refused, so an
// answer that may not be empty never comes back empty.
#include <wx/dialog.h>

class wxButton;
class wxTextCtrl;

class UserInputDlg : public wxDialog
{
public:
    UserInputDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                 const wxString& defaultText, unsigned maxLength, bool allowEmpty);

    wxString GetValue() const;
    wxTextCtrl* GetField() const { return m_field; }
    wxButton* GetOkButton() const { return m_ok; }

private:
    // Whether the dialog may end with the field as it is.
    bool CanFinish() const;
    void OnTextChanged(wxCommandEvent& event);
    void OnTextEnter(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);
    void OnCharHook(wxKeyEvent& event);

    wxTextCtrl* m_field = nullptr;
    wxButton* m_ok = nullptr;
    bool m_allowEmpty;
};
