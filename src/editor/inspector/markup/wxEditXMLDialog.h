#pragma once
// The modal dialog in which the author writes one scene object as markup, or edits the source of an existing
// one. The caller constructs it, optionally loads markup (SetMarkup), runs it modally and, on wxID_OK, reads
// the markup back (GetMarkup). " Apply " ends the run with wxID_OK only for a single element with a name whose
// tag is an object tag; " Cancel " and the close box end it with wxID_CANCEL. Position, size and the editor's
// zoom are kept in the editor settings ("TMLDialog-X", "-Y", "-Width", "-Height", "-Zoom").
#include <wx/dialog.h>

class hcXML;
class wxButton;
class wxCommandEvent;
class wxTMLEditor;

class wxEditXMLDialog : public wxDialog
{
public:
    // Callers pass wxDefaultPosition, 600 x 300 (new object) or 600 x 250 (edit source) and
    // wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxSTAY_ON_TOP.
    wxEditXMLDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style);
    ~wxEditXMLDialog() override;

    // Empties the editor, then loads the document printed from its root (tab indentation, "\n" line ends),
    // unmodified and with an empty undo history. Null leaves the editor empty.
    void SetMarkup(const hcXML* markup);
    // The first element of the text, copied into the target as its root; false (target unchanged) when the
    // text does not parse or holds no element.
    bool GetMarkup(hcXML& target) const;

    wxTMLEditor* GetEditor() const { return m_editor; }
    wxButton* GetApplyButton() const { return m_apply; }

private:
    void OnApply(wxCommandEvent& event);
    void OnMarkupChanged(wxCommandEvent& event);
    void RestoreGeometry();

    wxTMLEditor* m_editor = nullptr;
    wxButton* m_apply = nullptr;
};
