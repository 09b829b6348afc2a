/*
 * Asks for one line of text, with the prompt above the field and OK below it. The same rule
 * decides every way out: OK follows the field as it changes, and Enter, Escape and the close
 * button check that the answer is acceptable before ending the modal loop. Enter ends it with
 * wxID_OK, Escape and closing with wxID_CANCEL. GetValue reads the live field, so call it before
 * the dialog is destroyed.
 */
#include "editor/frame/UserInputDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

UserInputDlg::UserInputDlg(wxWindow* parent, wxWindowID id, const wxString& title, const wxString& message,
                           const wxString& defaultText, unsigned maxLength, bool allowEmpty)
    : wxDialog(parent, id, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSTAY_ON_TOP, "dialog"),
      m_allowEmpty(allowEmpty)
{
    auto* prompt = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE,
                                    "staticText");
    m_field = new wxTextCtrl(this, 0, wxEmptyString, wxDefaultPosition, wxSize(250, -1), wxTE_PROCESS_ENTER, wxDefaultValidator,
                             "text");
    if (maxLength != 0) m_field->SetMaxLength(maxLength);
    // ChangeValue sends no text event, so OnTextChanged does not run for the default text and OK
    // has to be set by hand below.
    m_field->ChangeValue(defaultText);
    m_field->SelectAll();
    m_ok = new wxButton(this, wxID_OK, "OK", wxDefaultPosition, wxSize(75, 24), 0, wxDefaultValidator, "button");
    m_ok->Enable(allowEmpty || !defaultText.empty());

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(prompt, 0, wxEXPAND | wxALL, 4);
    column->Add(m_field, 0, wxEXPAND | wxALL, 4);
    column->Add(m_ok, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, 4);
    SetSizerAndFit(outer);

    // Escape is handled below: it may end the dialog only as OK may.
    SetEscapeId(wxID_NONE);
    m_field->Bind(wxEVT_TEXT, &UserInputDlg::OnTextChanged, this);
    m_field->Bind(wxEVT_TEXT_ENTER, &UserInputDlg::OnTextEnter, this);
    Bind(wxEVT_CLOSE_WINDOW, &UserInputDlg::OnClose, this);
    Bind(wxEVT_CHAR_HOOK, &UserInputDlg::OnCharHook, this);
}

wxString UserInputDlg::GetValue() const { return m_field->GetValue(); }

bool UserInputDlg::CanFinish() const { return m_allowEmpty || !m_field->GetValue().empty(); }

void UserInputDlg::OnTextChanged(wxCommandEvent& event)
{
    event.Skip();
    // When empty answers are allowed, OK was enabled at the start and stays so.
    if (!m_allowEmpty) m_ok->Enable(!m_field->GetValue().empty());
}

void UserInputDlg::OnTextEnter(wxCommandEvent& event)
{
    (void)event;
    if (m_ok->IsEnabled() && IsModal()) EndModal(wxID_OK);
}

void UserInputDlg::OnClose(wxCloseEvent& event)
{
    // A close that cannot be vetoed goes through even with an empty field; the caller then gets
    // wxID_CANCEL.
    if (!CanFinish() && event.CanVeto()) {
        event.Veto();
        return;
    }
    if (IsModal()) EndModal(wxID_CANCEL);
}

void UserInputDlg::OnCharHook(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_ESCAPE) {
        event.Skip();
        return;
    }
    // An Escape that is refused is still consumed, since the event is not skipped.
    if (CanFinish() && IsModal()) EndModal(wxID_CANCEL);
}
