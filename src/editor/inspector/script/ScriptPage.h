#pragma once
// One tab of the script editor: a styled-text editor over the body of one script module, with highlighting,
// line numbers, automatic indentation, brace completion, the build-error marker and F1 help. The text goes
// between the editor and the module as UTF-8 bytes, unconverted.
#include <wx/event.h>
#include <wx/panel.h>

#include <string>

class hcScriptModule;
class wxStyledTextCtrl;
class wxStyledTextEvent;

// Raised to the parents: the text was changed by the author (no data); F1 asked for help on a word (its
// text, UTF-8).
wxDECLARE_EVENT(PageModifiedNotification, wxCommandEvent);
wxDECLARE_EVENT(HelpRequestNotification, wxCommandEvent);

class wxScriptPage : public wxPanel
{
public:
    static constexpr int kErrorMarker = 0;

    wxScriptPage(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxTAB_TRAVERSAL);

    // Puts the module's body into the editor (a body that is not UTF-8 is read as Latin-1, with a warning);
    // the undo history is emptied and the page unmodified. False without a module.
    bool LoadFromModule();
    // Writes the editor's text into the module and removes the error marker. False without a module or when
    // the page never loaded, so a page that failed to load never empties its module.
    bool SaveToModule();
    // Caret to row and column (from 0), both limited to the text, with the error marker on that line.
    void GotoPosition(int row, int column);
    void SetEditorFocus();
    // The word under the caret (see scripttext::WordAtCaret), UTF-8.
    std::string GetWordAtCaret() const;

    hcScriptModule* GetModule() const { return m_module; }
    void SetModule(hcScriptModule* module) { m_module = module; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool HasErrorMarker() const;
    wxStyledTextCtrl* GetEditor() const { return m_editor; }

private:
    void SetUpEditor();
    void UpdateNumberMargin();
    void OnTextChanged(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnKey(wxKeyEvent& event);
    void IndentNewLine();
    void CompleteBrace();

    wxStyledTextCtrl* m_editor = nullptr;
    hcScriptModule* m_module = nullptr;
    bool m_modified = false;
    bool m_navigating = false;
    bool m_loaded = false;
};
