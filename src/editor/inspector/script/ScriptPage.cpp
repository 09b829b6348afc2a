/*
 * Edits one script module's body in a styled-text control. Text enters in LoadFromModule and
 * leaves in SaveToModule; in between it lives only in the control, so a module is out of date
 * until its page is saved. The editor's events drive the rest: text changes set the modified flag
 * and raise a notice to the parents, typed line ends and braces are indented, and F1 raises a help
 * request. m_navigating is set while the page itself fills the control or moves the caret, so that
 * this is not reported as the author's edit.
 */
#include "editor/inspector/script/ScriptPage.h"

#include "editor/inspector/script/ScriptText.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"

#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include <algorithm>

wxDEFINE_EVENT(PageModifiedNotification, wxCommandEvent);
wxDEFINE_EVENT(HelpRequestNotification, wxCommandEvent);

namespace {

wxFont CodeFont(bool bold)
{
    return wxFont(12, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
}

} // namespace

wxScriptPage::wxScriptPage(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxPanel(parent, id, position, size, style)
{
    m_editor = new wxStyledTextCtrl(this, 0, wxDefaultPosition, wxSize(-1, 350), wxBORDER_STATIC);
    SetUpEditor();
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_editor, 1, wxEXPAND);
    SetSizer(sizer);
    m_editor->Bind(wxEVT_STC_MODIFIED, &wxScriptPage::OnTextChanged, this);
    m_editor->Bind(wxEVT_STC_CHARADDED, &wxScriptPage::OnCharAdded, this);
    // Bound handlers run before the control's own: every key is seen before the editor acts on it.
    m_editor->Bind(wxEVT_KEY_DOWN, &wxScriptPage::OnKey, this);
}

// The order counts: StyleClearAll copies the default style over all the others, so the code font
// is set before it and the bold and coloured styles after it. Keyword set 0 is drawn as
// wxSTC_C_WORD and set 1 as wxSTC_C_WORD2.
void wxScriptPage::SetUpEditor()
{
    wxStyledTextCtrl& e = *m_editor;
    e.SetLexer(wxSTC_LEX_CPP);
    e.StyleSetFont(wxSTC_STYLE_DEFAULT, CodeFont(false));
    e.StyleClearAll();
    e.SetTabWidth(4);
    e.SetIndent(4);
    e.SetUseTabs(true);
    e.SetTabIndents(true);
    e.SetBackSpaceUnIndents(true);
    e.SetEOLMode(wxSTC_EOL_CRLF);
    e.SetMarginLeft(0);
    e.SetMarginRight(0);
    e.SetMarginType(0, wxSTC_MARGIN_NUMBER);
    e.SetMarginWidth(0, e.TextWidth(wxSTC_STYLE_LINENUMBER, " 1"));
    e.SetMarginWidth(1, 1);
    e.MarkerDefine(kErrorMarker, wxSTC_MARK_BACKGROUND, wxColour("black"), wxColour("#FFE5E6"));
    e.SetKeyWords(0, wxString::FromUTF8(scripttext::LanguageKeywords()));
    e.SetKeyWords(1, wxString::FromUTF8(scripttext::ApiKeywords()));
    e.StyleSetFont(wxSTC_C_PREPROCESSOR, CodeFont(true));
    e.StyleSetFont(wxSTC_C_OPERATOR, CodeFont(true));
    e.StyleSetForeground(wxSTC_C_PREPROCESSOR, wxColour(0, 0, 160));
    e.StyleSetForeground(wxSTC_C_COMMENT, wxColour(0, 128, 0));
    e.StyleSetForeground(wxSTC_C_COMMENTLINE, wxColour(0, 128, 0));
    e.StyleSetForeground(wxSTC_C_WORD, wxColour(0, 0, 255));
    e.StyleSetForeground(wxSTC_C_WORD2, wxColour(160, 0, 0));
    for (int style : {wxSTC_C_NUMBER, wxSTC_C_STRING, wxSTC_C_CHARACTER}) e.StyleSetForeground(style, wxColour(128, 0, 128));
}

bool wxScriptPage::LoadFromModule()
{
    m_editor->ClearAll();
    if (m_module == nullptr) return false;
    const scripttext::CleanText clean = scripttext::CleanScriptText(m_module->GetBody());
    if (clean.fromLatin1)
        LogWarning(hcDebug::Get(), "Script '%s' is not UTF-8 text: it was read as Latin-1", m_module->GetName().c_str());
    if (clean.cutAtZero)
        LogWarning(hcDebug::Get(), "Script '%s' holds a zero byte: only the text before it is shown",
                   m_module->GetName().c_str());
    m_navigating = true;
    // Positions in the control are UTF-8 bytes: the text goes in as bytes, with no conversion on the way.
    m_editor->AddTextRaw(clean.text.data(), static_cast<int>(clean.text.size()));
    // Inserting the text ran OnTextChanged, which set m_modified, so the flag is cleared below.
    // The undo buffer is emptied so that undo cannot take the loaded text away again.
    m_editor->GotoPos(0);
    m_navigating = false;
    m_editor->EmptyUndoBuffer();
    m_editor->SetSavePoint();
    m_modified = false;
    m_loaded = true;
    UpdateNumberMargin();
    return true;
}

bool wxScriptPage::SaveToModule()
{
    if (m_module == nullptr || !m_loaded) return false;
    const int length = m_editor->GetLength();
    const wxCharBuffer bytes = m_editor->GetTextRangeRaw(0, length);
    // The smaller of the two lengths is taken, so the body never reaches past the buffer or past
    // the document.
    m_module->SetBody(std::string(bytes.data(), std::min<size_t>(bytes.length(), size_t(length))));
    m_modified = false;
    m_editor->MarkerDeleteAll(kErrorMarker);
    return true;
}

// The column counts bytes, not characters, and stops before the line end: on a line from byte 100
// to byte 110, column 50 puts the caret at 110. A negative row or column counts as 0.
void wxScriptPage::GotoPosition(int row, int column)
{
    m_navigating = true;
    const int lines = m_editor->GetLineCount();
    const int line = std::clamp(row, 0, std::max(lines - 1, 0));
    const int start = m_editor->PositionFromLine(line);
    const int end = m_editor->GetLineEndPosition(line);
    const int position = std::clamp(start + std::max(column, 0), start, end);
    m_editor->GotoPos(position);
    m_editor->SetAnchor(position);
    m_editor->MarkerAdd(line, kErrorMarker);
    m_editor->SetFocus();
    m_navigating = false;
}

void wxScriptPage::SetEditorFocus() { m_editor->SetFocus(); }

// MarkerNext takes a mask of marker numbers, hence the shift, and gives -1 when no line has the
// marker.
bool wxScriptPage::HasErrorMarker() const { return m_editor->MarkerNext(0, 1 << kErrorMarker) >= 0; }

std::string wxScriptPage::GetWordAtCaret() const
{
    const int line = m_editor->GetCurrentLine();
    const int start = m_editor->PositionFromLine(line);
    // The last line has no line after it, so the document's length ends it.
    const int next = line + 1 < m_editor->GetLineCount() ? m_editor->PositionFromLine(line + 1) : m_editor->GetLength();
    const wxCharBuffer bytes = m_editor->GetTextRangeRaw(start, next);
    const std::string text(bytes.data(), std::min<size_t>(bytes.length(), size_t(std::max(next - start, 0))));
    const int caret = m_editor->GetCurrentPos();
    // The caret is passed as a byte offset into the line: with the line at 40 and the caret at 47
    // it is 7.
    return scripttext::WordAtCaret(text, static_cast<size_t>(std::max(caret - start, 0)));
}

void wxScriptPage::UpdateNumberMargin()
{
    const int width = m_editor->TextWidth(wxSTC_STYLE_LINENUMBER, wxString::Format("%i ", m_editor->GetLineCount()));
    // The width changes only when the count gains or loses a digit, as from 9 lines to 10, so most
    // edits leave the margin alone.
    if (width != m_editor->GetMarginWidth(0)) m_editor->SetMarginWidth(0, width);
}

void wxScriptPage::OnTextChanged(wxStyledTextEvent& event)
{
    event.Skip();
    // Only changes of the text count; markers and styling report here too.
    if ((event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT)) == 0) return;
    m_modified = true;
    UpdateNumberMargin();
    // The flag and the margin follow the page's own insertions too; only the notice is held back.
    if (m_navigating) return;
    wxCommandEvent notice(PageModifiedNotification, GetId());
    notice.SetEventObject(this);
    ProcessWindowEvent(notice);
}

void wxScriptPage::OnCharAdded(wxStyledTextEvent& event)
{
    event.Skip();
    // A CRLF line end finishes with '\n', so the new line is indented once, after the whole pair
    // is in.
    if (event.GetKey() == '\n') IndentNewLine();
    else if (event.GetKey() == '{') CompleteBrace();
}

void wxScriptPage::IndentNewLine()
{
    const int line = m_editor->GetCurrentLine();
    if (line <= 0) return;
    // The new line takes the indentation of the line above, say 8 columns. Anchor and caret are
    // then both put after it, since moving the caret alone would leave a selection.
    m_editor->SetLineIndentation(line, m_editor->GetLineIndentation(line - 1));
    const int position = m_editor->GetLineIndentPosition(line);
    m_editor->SetAnchor(position);
    m_editor->SetCurrentPos(position);
}

void wxScriptPage::CompleteBrace()
{
    const int line = m_editor->GetCurrentLine();
    const int indent = m_editor->GetLineIndentation(line);
    m_editor->NewLine();
    m_editor->AddText("\t");
    m_editor->SetLineIndentation(line + 1, indent + 4);
    const int inside = m_editor->GetLineIndentPosition(line + 1);
    m_editor->GotoPos(m_editor->GetLineEndPosition(line + 1));
    m_editor->NewLine();
    m_editor->AddText("}");
    m_editor->SetLineIndentation(line + 2, indent);
    m_editor->GotoPos(m_editor->GetLineEndPosition(line + 2));
    m_editor->NewLine();
    m_editor->SetAnchor(inside);
    m_editor->SetCurrentPos(inside);
}

void wxScriptPage::OnKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_F1) {
        const std::string word = GetWordAtCaret();
        if (!word.empty()) {
            wxCommandEvent request(HelpRequestNotification, GetId());
            request.SetEventObject(this);
            request.SetString(wxString::FromUTF8(word));
            ProcessWindowEvent(request);
        }
    }
    // Any key removes the error marker, even one that changes no text. Skip then lets the editor
    // handle the key; without it nothing could be typed.
    m_editor->MarkerDeleteAll(kErrorMarker);
    event.Skip();
}
