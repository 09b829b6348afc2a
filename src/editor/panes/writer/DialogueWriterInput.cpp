// The writer's keyboard and mouse: caret moves, the two kinds of selection, typing and deleting, and the
// speaker caption edited with completion from the cast's ids.
#include "editor/panes/writer/DialogueWriter.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesStoryManager.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace {

// Word moves stop at these characters.
const wxString kWordBreaks = " .,:;_!\\|/\"%&/()[]{}\n\t\r";

// Apostrophe and hyphen are missing from the set, so a word move crosses "don't" in one step,
// while the underscore is in it and makes "a_b" two words. Line wrapping uses the narrower
// IsWordGap instead.
bool IsWordBreak(wxUniChar ch) { return kWordBreaks.Find(ch) != wxNOT_FOUND; }

// Characters that type nothing: control characters, and keys that send no character at all.
bool IsTypable(int ch)
{
    // Enter and Tab are below 0x20 and fail here as well. A line break therefore enters the text
    // through OnChar's own Return case, which calls TypeChar directly.
    if (ch == WXK_NONE || ch < 0x20 || ch == 0x7F) return false;
    // 0x80 to 0x9F is the second block of control characters. 0xA0, the no-break space, is the
    // first code after it that can be typed.
    if (ch >= 0x80 && ch < 0xA0) return false;
    // 0x10FFFF is the last Unicode code point, and a surrogate half from 0xD800 to 0xDFFF is no
    // character on its own.
    return ch <= 0x10FFFF && !(ch >= 0xD800 && ch <= 0xDFFF);
}

// Width in pixels of the strip at the right edge of a group row where a click folds or unfolds it.
// In a window 400 wide it covers x from 372, which takes in the icon drawn 22 pixels from that
// edge.
constexpr int kGroupIconZone = 29;

} // namespace

// ---- Selection state ----

void wxDialogueWriter::ResetSelectionState()
{
    // Caret and anchor are character positions in the field being edited. Equal values mean
    // nothing is selected; otherwise the text between them is, whichever is larger.
    m_caret = m_anchor = 0;
    // This drops caption editing without writing the caption, so a caller must run CommitCaption
    // first, as SelectParagraph and StepToParagraph do.
    m_editMode = 0;
    m_rangeFirst = m_rangeLast = -1;
    // The pivot is copied from m_current, so m_current has to be set before this method is called.
    // A later mouse drag measures its paragraph range from here.
    m_rangePivot = m_current;
    m_selectionMode = 0;
}

// Both positions are clamped to the field being edited, so a value past the end selects up to the
// end. The call does nothing when no paragraph or a group is current.
void wxDialogueWriter::SetCaret(int caret, int anchor)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr) return;
    const int length = int(Field(*paragraph).length());
    m_caret = std::clamp(caret, 0, length);
    m_anchor = std::clamp(anchor, 0, length);
    ResetCaret(m_current);
}

// Selects whole paragraphs, in either order of the arguments, and leaves m_current where it is.
// With 5 paragraphs the limit is 3, because the End paragraph cannot be part of a range:
// SelectRange(4, 1) gives pivot 3 and range 1 to 3.
void wxDialogueWriter::SelectRange(int first, int last)
{
    CommitCaption();
    const int limit = GetParagraphCount() - 2;
    if (limit < 0) return;
    first = std::clamp(first, 0, limit);
    last = std::clamp(last, 0, limit);
    // The pivot keeps the end the caller named first, before the two are put in order. Shift+Up
    // and Shift+Down in HandleRangeChar use it to tell which end stays fixed.
    m_rangePivot = first;
    m_rangeFirst = std::min(first, last);
    m_rangeLast = std::max(first, last);
    m_selectionMode = 1;
    Refresh();
}

// Returns a pointer into m_paragraphs, with its lines wrapped for the present width. It must not
// be used after a call that adds or removes paragraphs; TypeChar and InsertText look the paragraph
// up again for that reason.
wxDWParagraph* wxDialogueWriter::GetCurrentTextParagraph(bool excludeGroups)
{
    if (m_current < 0 || m_current >= GetParagraphCount()) return nullptr;
    wxDWParagraph& paragraph = m_paragraphs[size_t(m_current)];
    // Just groups are filtered out. The End paragraph is still returned, so methods that must not
    // touch it test for wxDW_END themselves.
    if (excludeGroups && paragraph.kind == wxDW_GROUP) return nullptr;
    EnsureLaidOut(paragraph);
    return &paragraph;
}

void wxDialogueWriter::SelectParagraph(int index, bool selectAll)
{
    // This has to come before m_current changes, because CommitCaption writes the caption of the
    // paragraph m_current points to.
    CommitCaption();
    // An index of -1 selects nothing, and too large an index lands on the last paragraph, which
    // OnChar relies on for Page Down. With an empty list both limits are -1.
    m_current = std::clamp(index, -1, GetParagraphCount() - 1);
    ResetSelectionState();
    if (selectAll && m_current >= 0) {
        const wxDWParagraph& paragraph = GetLaidOutParagraph(m_current);
        // The caret stays at 0 and the anchor goes to the end, which selects the whole text.
        if (paragraph.kind != wxDW_GROUP && !paragraph.lines.empty()) m_anchor = int(paragraph.text.length());
    }
    m_caretVisible = true;
    Refresh();
    NotifySelectionChanged();
}

void wxDialogueWriter::GetCaretLineAndColumn(int& line, int& column) const
{
    line = 0;
    column = 0;
    if (m_current < 0 || m_current >= GetParagraphCount()) return;
    const std::vector<wxDWLine>& lines = GetLaidOutParagraph(m_current).lines;
    if (lines.empty()) return;
    for (size_t l = 0; l < lines.size(); ++l) {
        if (lines[l].first <= m_caret && m_caret <= lines[l].last + 1) {
            line = int(l);
            column = m_caret - lines[l].first;
            return;
        }
    }
    line = int(lines.size()) - 1;
    column = lines.back().last - lines.back().first;
}

// Moves by one paragraph in the direction of forward, 1 or -1, and tries to keep the caret's
// column. NextParagraph and PreviousParagraph check beforehand that there is a paragraph to go to,
// so the target index starts out valid.
void wxDialogueWriter::StepToParagraph(int forward)
{
    int line = 0;
    int column = 0;
    // The column is read first, since the steps below overwrite both m_caret and m_current.
    GetCaretLineAndColumn(line, column);
    CommitCaption();
    int target = m_current + forward;
    // Groups are stepped over; the End paragraph stops a step down, paragraph 0 a step up.
    auto more = [&] { return forward > 0 ? target < GetParagraphCount() - 1 : target > 0; };
    while (more() && m_paragraphs[size_t(target)].kind == wxDW_GROUP) target += forward;
    m_current = target;
    ResetSelectionState();
    const wxDWParagraph& paragraph = GetLaidOutParagraph(m_current);
    if (paragraph.kind != wxDW_GROUP && !paragraph.lines.empty()) {
        // A step down enters at the first line and a step up at the last, as if the paragraphs
        // were one text. The column is capped by the text's length: column 12 in a text of 5
        // characters becomes 5.
        const wxDWLine& line = forward > 0 ? paragraph.lines.front() : paragraph.lines.back();
        m_caret = m_anchor = std::min(line.first + column, int(paragraph.text.length()));
    }
    m_caretVisible = true;
    Refresh();
    EnsureVisible(m_current);
    NotifySelectionChanged();
}

void wxDialogueWriter::NextParagraph()
{
    // With nothing selected m_current is -1, so the step starts looking at paragraph 0. In an
    // empty list -1 >= -1 holds and nothing happens.
    if (m_current >= GetParagraphCount() - 1) return;
    StepToParagraph(1);
}

void wxDialogueWriter::PreviousParagraph()
{
    if (m_current <= 0) return;
    StepToParagraph(-1);
}

// ---- Caret moves ----

void wxDialogueWriter::MoveCaretBy(int delta, bool collapse)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr) return;
    const int p = m_caret + delta;
    // A move past either end is dropped, so Left and Right do not leave the paragraph. Without
    // Shift the selection collapses around the moved caret: caret 5 with anchor 2 becomes 4 and 4
    // after Left.
    if (p < 0 || p > int(Field(*paragraph).length())) return;
    m_caret = p;
    if (collapse) m_anchor = p;
    ResetCaret(m_current);
}

void wxDialogueWriter::MoveToLineStart(bool whole, bool collapse)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr || paragraph->lines.empty()) return;
    int p = 0;
    // A caption has a single line, so while it is edited the start is 0 with or without Ctrl.
    if (!whole && m_editMode == 0) {
        p = paragraph->lines.back().first;
        for (const wxDWLine& line : paragraph->lines)
            if (line.first <= m_caret && m_caret <= line.last) {
                p = line.first;
                break;
            }
    }
    m_caret = p;
    if (collapse) m_anchor = p;
    ResetCaret(m_current);
}

void wxDialogueWriter::MoveToLineEnd(bool whole, bool collapse)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr || paragraph->lines.empty()) return;
    int p = 0;
    if (m_editMode == 1) {
        p = int(paragraph->caption.length());
    } else if (whole) {
        p = int(paragraph->text.length());
    } else {
        size_t found = paragraph->lines.size() - 1;
        for (size_t l = 0; l < paragraph->lines.size(); ++l)
            if (paragraph->lines[l].first <= m_caret && m_caret <= paragraph->lines[l].last) {
                found = l;
                break;
            }
        p = found + 1 == paragraph->lines.size() ? int(paragraph->text.length()) : paragraph->lines[found].last;
    }
    m_caret = p;
    if (collapse) m_anchor = p;
    ResetCaret(m_current);
}

void wxDialogueWriter::MoveLines(int delta, bool collapse)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(false);
    if (paragraph == nullptr) return;
    // A group has no text to move the caret in, so Up and Down go straight to the neighbouring
    // paragraph.
    if (paragraph->kind == wxDW_GROUP) {
        if (delta < 0)
            PreviousParagraph();
        else
            NextParagraph();
        return;
    }
    if (m_editMode == 1) return;
    const std::vector<wxDWLine>& lines = paragraph->lines;
    int line = int(lines.size()) - 1;
    int column = lines.empty() ? 0 : lines.back().last - lines.back().first;
    for (size_t l = 0; l < lines.size(); ++l)
        if (lines[l].first <= m_caret && m_caret <= lines[l].last) {
            line = int(l);
            column = m_caret - lines[l].first;
            break;
        }
    const int target = line + delta;
    if (target >= 0 && target < int(lines.size())) {
        // The column is kept in characters and cut at the end of a shorter line: column 12 on a
        // line from 20 to 27 gives 28, not 32.
        m_caret = std::min(lines[size_t(target)].first + column, lines[size_t(target)].last + 1);
        m_caret = std::min(m_caret, int(paragraph->text.length()));
        if (collapse) m_anchor = m_caret;
        ResetCaret(m_current);
    } else if (target >= int(lines.size()) && collapse) {
        // The move leaves the paragraph only when Shift is up, since a text selection lies within
        // one paragraph.
        NextParagraph();
    } else if (target < 0 && collapse) {
        PreviousParagraph();
    }
}

void wxDialogueWriter::MoveWord(bool forward, bool collapse)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr) return;
    const wxString& field = Field(*paragraph);
    const int length = int(field.length());
    int result = 0;
    // Forward goes to the start of the next word: d is the first break at or after the caret, e
    // the first other character behind it. In "one two" from caret 1, d is 3 and e is 4. Without a
    // next word the caret goes to the end.
    if (forward) {
        int d = -1;
        for (int k = m_caret; k < length; ++k)
            if (IsWordBreak(field[size_t(k)])) {
                d = k;
                break;
            }
        int e = -1;
        if (d >= 0)
            for (int k = d + 1; k < length; ++k)
                if (!IsWordBreak(field[size_t(k)])) {
                    e = k;
                    break;
                }
        result = d < 0 || e < 0 ? length : e;
    } else {
        if (m_caret == 0) return;
        // Backward, d is the nearest word character before the caret and e the nearest break at or
        // before it. If e lies before d, the caret is inside or just behind a word, and the word
        // starts at e + 1: in "one two" from caret 7, d is 6, e is 3 and the result is 4.
        int d = -1;
        for (int k = std::min(m_caret - 1, length - 1); k >= 0; --k)
            if (!IsWordBreak(field[size_t(k)])) {
                d = k;
                break;
            }
        int e = -1;
        for (int k = std::min(m_caret, length - 1); k >= 0; --k)
            if (IsWordBreak(field[size_t(k)])) {
                e = k;
                break;
            }
        if (d < 0 || e < 0) {
            result = 0;
        } else if (e < d) {
            result = e + 1;
        } else {
            // Here the caret stands at the start of a word or among breaks, so the word to reach
            // is the one holding d, and its own start is searched for. In "one two" from caret 4,
            // d is 2, no break precedes it, e2 stays -1 and the result is 0.
            int e2 = -1;
            for (int k = d; k >= 0; --k)
                if (IsWordBreak(field[size_t(k)])) {
                    e2 = k;
                    break;
                }
            result = e2 + 1;
        }
    }
    m_caret = result;
    if (collapse) m_anchor = result;
    ResetCaret(m_current);
}

// ---- Typing and deleting ----

void wxDialogueWriter::TypeChar(wxChar ch)
{
    if (GetCurrentTextParagraph(true) == nullptr) return;
    // The End paragraph takes no text itself. Typing there appends a paragraph first, and the key
    // is dropped if the current paragraph is not a dialogue afterwards.
    if (m_paragraphs[size_t(m_current)].kind == wxDW_END) {
        AppendParagraph();
        if (m_current < 0 || m_paragraphs[size_t(m_current)].kind != wxDW_DIALOGUE) return;
    }
    const int index = m_current;
    // The reference is taken only now, because AppendParagraph above may change m_paragraphs.
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    wxString& field = Field(paragraph);
    const int c = m_caret;
    const int a = m_anchor;
    const int length = int(field.length());
    // Keys typed into a caption are not recorded one by one. CommitCaption records the whole
    // caption change as a single step.
    const bool text = m_editMode == 0;
    tesAction* action = paragraph.actions.front();
    if (length == 0) {
        field += ch;
        m_caret = 1;
        if (text) Record(new wxDWUndoCharAdded(action, c, ch));
    } else if (c != a) {
        const wxString old = field;
        // The selection is replaced by the character: in "hello" with caret 4 and anchor 1, typing
        // x keeps "h" and "o", which gives "hxo" with the caret at 2.
        const int from = std::clamp(std::min(c, a), 0, length);
        const int to = std::clamp(std::max(c, a), 0, length);
        field = field.Left(size_t(from)) + wxString(ch) + field.Mid(size_t(to));
        m_caret = from + 1;
        if (text) Record(wxDWUndoTextChanged::FromTexts(action, old, field, c, a, m_caret, m_caret));
    } else if (c >= 0 && c < length) {
        field.insert(size_t(c), 1, ch);
        m_caret = c + 1;
        if (text) Record(new wxDWUndoCharAdded(action, c, ch));
    } else {
        field += ch;
        m_caret = int(field.length());
        if (text) Record(new wxDWUndoCharAdded(action, c, ch));
    }
    m_anchor = m_caret;
    CommitParagraph(paragraph, index);
    // Completion appends the rest of the first name that starts with what was typed, and selects
    // that rest so the next key replaces it. Typing "jo" with "John" in the list gives "john" with
    // caret 2 and anchor 4; the typed case stays until CommitCaption takes over the listed
    // spelling.
    if (m_editMode == 1 && !paragraph.caption.empty()) {
        const size_t typed = paragraph.caption.length();
        for (const wxString& name : m_speakerNames) {
            if (name.length() < typed || name.Left(typed).CmpNoCase(paragraph.caption) != 0) continue;
            m_caret = int(typed);
            m_anchor = int(name.length());
            paragraph.caption += name.Mid(typed);
            ResetCaret(index);
            break;
        }
    }
}

// Works like TypeChar, but the whole insertion is one undo step and a caption gets no completion.
// An empty string with a selection simply removes the selected text.
void wxDialogueWriter::InsertText(const wxString& insert)
{
    if (GetCurrentTextParagraph(true) == nullptr) return;
    if (m_paragraphs[size_t(m_current)].kind == wxDW_END) {
        AppendParagraph();
        if (m_current < 0 || m_paragraphs[size_t(m_current)].kind != wxDW_DIALOGUE) return;
    }
    const int index = m_current;
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    wxString& field = Field(paragraph);
    const wxString old = field;
    const int c = m_caret;
    const int a = m_anchor;
    const int length = int(field.length());
    if (c != a) {
        const int from = std::clamp(std::min(c, a), 0, length);
        const int to = std::clamp(std::max(c, a), 0, length);
        field = field.Left(size_t(from)) + insert + field.Mid(size_t(to));
        m_caret = from + int(insert.length());
    } else if (c >= 0 && c < length) {
        field.insert(size_t(c), insert);
        m_caret = c + int(insert.length());
    } else {
        field += insert;
        m_caret = int(field.length());
    }
    m_anchor = m_caret;
    CommitParagraph(paragraph, index);
    if (m_editMode == 0)
        Record(wxDWUndoTextChanged::FromTexts(paragraph.actions.front(), old, field, c, a, m_caret, m_anchor));
}

void wxDialogueWriter::DeleteForward(bool ctrl)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr || paragraph->kind == wxDW_END) return;
    const int index = m_current;
    const bool text = m_editMode == 0;
    wxString& field = Field(*paragraph);
    const int length = int(field.length());
    const int c = m_caret;
    const int a = m_anchor;
    if (c == a) {
        // On an empty text Ctrl+Delete removes the paragraph itself. Behind the last character of
        // a text it merges the next paragraph into this one, while plain Delete does nothing
        // there.
        if (text && ctrl && length == 0) {
            DeleteParagraph(index);
            return;
        }
        if (c >= 0 && c < length) {
            // Only what goes is kept for undo, not the paragraph.
            const wxString removed = field.Mid(size_t(c), 1);
            field.erase(size_t(c), 1);
            CommitParagraph(*paragraph, index);
            if (text) Record(new wxDWUndoTextChanged(paragraph->actions.front(), c, removed, wxString(), c, a, c, a));
        } else if (text && ctrl) {
            MergeParagraphs(index, index + 1);
        }
        return;
    }
    const int from = std::clamp(std::min(c, a), 0, length);
    const int to = std::clamp(std::max(c, a), 0, length);
    // The removed part has to be copied before the erase, since the undo record puts it back from
    // this copy.
    const wxString removed = field.Mid(size_t(from), size_t(to - from));
    field.erase(size_t(from), size_t(to - from));
    m_caret = m_anchor = from;
    CommitParagraph(*paragraph, index);
    if (text) Record(new wxDWUndoTextChanged(paragraph->actions.front(), from, removed, wxString(), c, a, from, from));
}

void wxDialogueWriter::DeleteBackward(bool ctrl)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr || paragraph->kind == wxDW_END) return;
    if (m_caret != m_anchor) {
        // With a selection both delete keys do the same, and Ctrl makes no difference.
        DeleteForward(false);
        return;
    }
    const int index = m_current;
    wxString& field = Field(*paragraph);
    if (m_caret > 0 && m_caret <= int(field.length())) {
        // The record reads the character out of the field, so it must be made before the erase.
        // From caret 3 it stores position 2 and the character there.
        if (m_editMode == 0)
            Record(new wxDWUndoCharErased(paragraph->actions.front(), m_caret - 1, field[size_t(m_caret - 1)]));
        field.erase(size_t(m_caret - 1), 1);
        m_caret = m_anchor = m_caret - 1;
        CommitParagraph(*paragraph, index);
    } else if (m_caret == 0 && m_editMode == 0 && ctrl) {
        MergeParagraphs(index, index - 1);
    }
}

// ---- Caption editing ----

void wxDialogueWriter::SetEditMode(int mode)
{
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr || paragraph->kind != wxDW_DIALOGUE || mode == m_editMode) return;
    if (mode == 1) {
        // The same caret and anchor serve text and caption, so the text's pair is put aside here
        // and restored by CommitCaption.
        m_savedCaret = m_caret;
        m_savedAnchor = m_anchor;
        m_editMode = 1;
        // The whole caption starts out selected, so the first key typed replaces it.
        m_caret = 0;
        m_anchor = int(paragraph->caption.length());
        m_captionBefore = paragraph->caption;
        CollectSpeakerNames();
    } else {
        CommitCaption();
    }
    RefreshHeights();
    ResetCaret(m_current, true);
}

// Ends caption editing and returns at once when none is going on, so it can be called ahead of
// anything that changes the selection or the list. m_current must still be the paragraph whose
// caption was edited.
void wxDialogueWriter::CommitCaption()
{
    if (m_editMode != 1) return;
    m_editMode = 0;
    if (m_current < 0 || m_current >= GetParagraphCount()) return;
    const int index = m_current;
    wxDWParagraph& paragraph = m_paragraphs[size_t(index)];
    if (paragraph.kind != wxDW_DIALOGUE) return;
    // A name that differs only in case is replaced by its listed spelling, so "john" is stored as
    // "John" if the list has that.
    for (const wxString& name : m_speakerNames)
        if (name.CmpNoCase(paragraph.caption) == 0) {
            paragraph.caption = name;
            break;
        }
    const int length = int(paragraph.text.length());
    // The caret and selection the text had before caption editing come back, clamped to its
    // present length.
    m_caret = std::clamp(m_savedCaret, 0, length);
    m_anchor = std::clamp(m_savedAnchor, 0, length);
    paragraph.captionShown = !paragraph.caption.empty();
    LayoutParagraph(paragraph);
    WriteSpeaker(paragraph, true);
    // Going into the caption and out again without a change leaves no undo step.
    if (paragraph.caption != m_captionBefore)
        Record(new wxDWUndoCaptionChanged(paragraph.actions.front(), m_captionBefore, paragraph.caption));
    RefreshHeights();
}

void wxDialogueWriter::CollectSpeakerNames()
{
    m_speakerNames.clear();
    for (const wxDWParagraph& paragraph : m_paragraphs)
        if (paragraph.captionShown && !paragraph.caption.empty()) m_speakerNames.push_back(paragraph.caption);
    // Speakers are cast ids: completing with ids reaches every member, also a renamed one or a second member
    // of the same name (the member's name is shown beside the id while the caption is edited).
    if (tesStoryManager* story = tesStoryManager::Get())
        for (const std::string& id : story->GetCastManager().GetMemberIds()) m_speakerNames.push_back(FromEngine(id));
    // Sorting puts equal names side by side, which std::unique needs to drop them. It also decides
    // which name completion offers when several match, as TypeChar takes the first.
    std::sort(m_speakerNames.begin(), m_speakerNames.end());
    m_speakerNames.erase(std::unique(m_speakerNames.begin(), m_speakerNames.end()), m_speakerNames.end());
}

// ---- Undo ----

// Each step is one bulk edit: however many paragraphs it puts back or takes out, the list announces it once.
void wxDialogueWriter::Undo()
{
    // An unfinished caption edit is recorded here, so it becomes the step that is undone. The
    // count is read after that for the same reason.
    CommitCaption();
    if (m_history.GetUndoCount() == 0) return;
    BeginBulk();
    const bool done = m_history.Undo();
    EndBulk();
    if (done) MarkModified();
}

void wxDialogueWriter::Redo()
{
    CommitCaption();
    if (m_history.GetRedoCount() == 0) return;
    BeginBulk();
    const bool done = m_history.Redo();
    EndBulk();
    if (done) MarkModified();
}

// ---- Keys ----

void wxDialogueWriter::OnKeyDown(wxKeyEvent& event)
{
    const int mods = event.GetModifiers();
    const int key = event.GetKeyCode();
    const bool ctrlAlone = mods == wxMOD_CONTROL;
    const bool noRange = m_rangeFirst < 0;
    auto passOn = [&event] {
        // wxWidgets does not send key events to parent windows by default. This lets the key climb
        // up to two levels, and Skip also lets the character event follow, which OnChar handles.
        event.ResumePropagation(2);
        event.Skip();
    };
    // The event is not skipped, so no character event follows and OnChar does not delete a second
    // time.
    if (ctrlAlone && key == WXK_BACK && noRange && m_editMode == 0) {
        DeleteBackward(true);
        return;
    }
    if (ctrlAlone && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && noRange && m_editMode == 0) {
        SplitParagraph();
        return;
    }
    if (ctrlAlone && key == 'A') {
        wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
        if (paragraph == nullptr) return;
        if (paragraph->kind == wxDW_DIALOGUE) {
            m_anchor = 0;
            m_caret = int(Field(*paragraph).length());
            ResetCaret(m_current);
        }
        passOn();
        return;
    }
    if (ctrlAlone && key == 'C') return Copy();
    if (ctrlAlone && key == 'X') return Cut();
    if (ctrlAlone && key == 'V') return Paste();
    if (mods == (wxMOD_CONTROL | wxMOD_SHIFT) && key == 'V') return PasteAsParagraphs();
    // The writer's own history answers Ctrl+Z and Ctrl+Y: the keys go no further, so one press is one step.
    if (ctrlAlone && key == 'Z') return Undo();
    if (ctrlAlone && key == 'Y') return Redo();
    // The word move is done here although the key is passed on. OnChar ignores Left and Right with
    // Ctrl held, so the caret does not move twice.
    if ((mods & wxMOD_CONTROL) != 0 && (key == WXK_LEFT || key == WXK_RIGHT)) {
        MoveWord(key == WXK_RIGHT, (mods & wxMOD_SHIFT) == 0);
        passOn();
        return;
    }
    passOn();
}

bool wxDialogueWriter::HandleRangeChar(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const int mods = event.GetModifiers();
    const int last = GetParagraphCount() - 2;
    switch (key) {
    case WXK_BACK:
    case WXK_DELETE: DeleteSelectedParagraphs(); break;
    case WXK_UP:
        if (mods == wxMOD_SHIFT) {
            int moved = 0;
            // Shift+Up shrinks the range from below while it hangs down from the pivot, and
            // otherwise extends it upwards. With pivot 2, the range 2 to 4 becomes 2 to 3, then 2
            // to 2, then 1 to 2. Shift+Down mirrors this.
            if (m_rangeFirst == m_rangePivot && m_rangeLast > m_rangeFirst)
                moved = m_rangeLast = std::max(0, m_rangeLast - 1);
            else
                moved = m_rangeFirst = std::max(0, m_rangeFirst - 1);
            EnsureVisible(moved);
            Refresh();
        } else {
            PreviousParagraph();
        }
        break;
    case WXK_DOWN:
        if (mods == wxMOD_SHIFT) {
            int moved = 0;
            if (m_rangeLast == m_rangePivot && m_rangeLast > m_rangeFirst)
                moved = m_rangeFirst = std::min(last, m_rangeFirst + 1);
            else
                moved = m_rangeLast = std::min(last, m_rangeLast + 1);
            EnsureVisible(moved);
            Refresh();
        } else {
            NextParagraph();
        }
        break;
    // Other keys are swallowed, so typing does not replace or change a range of paragraphs.
    default: break;
    }
    return true;
}

void wxDialogueWriter::OnChar(wxKeyEvent& event)
{
    if (m_current < 0 || m_current >= GetParagraphCount()) return;
    const int key = event.GetKeyCode();
    if (key == WXK_INSERT || key == WXK_NUMPAD0 || (key >= WXK_F1 && key <= WXK_F13)) return;
    if (m_selectionMode == 1 && m_rangeFirst >= 0) {
        HandleRangeChar(event);
        return;
    }
    const int mods = event.GetModifiers();
    const bool ctrl = (mods & wxMOD_CONTROL) != 0;
    const bool collapse = (mods & wxMOD_SHIFT) == 0;
    switch (key) {
    case WXK_BACK: DeleteBackward(ctrl); return;
    // Tab reaches this point because the window is created with wxWANTS_CHARS; otherwise it could
    // be used to move between controls.
    case WXK_TAB: SetEditMode(m_editMode == 0 ? 1 : 0); return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (m_editMode == 0) {
            TypeChar('\n');
            EnsureVisible(m_current);
        } else {
            SetEditMode(0);
        }
        return;
    case WXK_ESCAPE:
        if (m_editMode == 1) SetEditMode(0);
        return;
    case WXK_DELETE: DeleteForward(ctrl); return;
    case WXK_HOME: MoveToLineStart(ctrl, collapse); return;
    case WXK_END: MoveToLineEnd(ctrl, collapse); return;
    case WXK_LEFT:
    case WXK_RIGHT:
        if (!ctrl) MoveCaretBy(key == WXK_LEFT ? -1 : 1, collapse);
        return;
    case WXK_UP:
    case WXK_DOWN: MoveLines(key == WXK_UP ? -1 : 1, collapse); return;
    case WXK_PAGEUP:
        if (m_current > 0) {
            const int visible = int(GetVisibleRowsEnd() - GetVisibleRowsBegin());
            SelectParagraph(std::max(0, m_current - visible));
            EnsureVisible(m_current);
        }
        return;
    case WXK_PAGEDOWN: {
        const int visible = int(GetVisibleRowsEnd() - GetVisibleRowsBegin());
        // The target may lie past the end of the list; SelectParagraph clamps it to the last
        // paragraph.
        SelectParagraph(m_current + visible);
        EnsureVisible(m_current);
        return;
    }
    default: break;
    }
    // Combinations with Ctrl or Alt are not text and are left to other handlers.
    if (mods != wxMOD_NONE && mods != wxMOD_SHIFT) {
        event.Skip();
        return;
    }
    // Keys without a character (Pause, Menu) and control characters type nothing.
    const int ch = int(event.GetUnicodeKey());
    if (!IsTypable(ch)) return;
    TypeChar(wxChar(ch));
}

// ---- Mouse ----

void wxDialogueWriter::OnLeftDown(wxMouseEvent& event)
{
    if (!HasFocus()) SetFocus();
    const wxPoint point = event.GetPosition();
    const int hit = HitTest(point.y);
    if (hit < 0) {
        SelectParagraph(-1);
        Refresh();
        return;
    }
    // A click on another paragraph goes through SelectParagraph, which also writes an open
    // caption. A click on the current one keeps caption editing going and just drops a paragraph
    // range.
    if (hit != m_current)
        SelectParagraph(hit);
    else if (m_rangeFirst >= 0) {
        m_rangeFirst = m_rangeLast = -1;
        m_selectionMode = 0;
        Refresh();
    }
    if (m_current < 0) return;
    const wxDWParagraph& paragraph = m_paragraphs[size_t(m_current)];
    if (point.x > GetClientSize().x - kGroupIconZone && paragraph.kind == wxDW_GROUP) {
        // A group row with several actions is folded and gets expanded; one with a single action
        // and another group below it is collapsed. DrawParagraphContent chooses its icon by the
        // same tests, so the two must change together.
        if (paragraph.actions.size() > 1) {
            std::vector<std::vector<tesAction*>> parts = ExpandGroup(m_current);
            if (!parts.empty()) Record(new wxDWUndoExpandGroup(std::move(parts)));
        } else if (m_current + 1 < GetParagraphCount() && m_paragraphs[size_t(m_current + 1)].kind == wxDW_GROUP) {
            std::vector<std::vector<tesAction*>> parts = CollapseGroup(m_current);
            if (!parts.empty()) Record(new wxDWUndoCollapseGroup(std::move(parts)));
        }
        return;
    }
    int position = 0;
    if (PositionFromPoint(point.x, point.y, position)) {
        m_caret = position;
        // Shift keeps the anchor and so extends the selection to the click.
        if (!event.ShiftDown()) m_anchor = position;
        ResetCaret(m_current);
    }
    m_dragging = true;
    event.Skip();
}

void wxDialogueWriter::OnLeftUp(wxMouseEvent& event)
{
    m_dragging = false;
    event.Skip();
}

void wxDialogueWriter::OnMotion(wxMouseEvent& event)
{
    const wxPoint point = event.GetPosition();
    const int hit = HitTest(point.y);
    const bool arrow = hit < 0 || m_paragraphs[size_t(hit)].kind == wxDW_GROUP;
    SetCursor(wxCursor(arrow ? wxCURSOR_ARROW : wxCURSOR_IBEAM));
    // The button state is checked as well, because the release may have happened outside the
    // window, where OnLeftUp is not called.
    if (!m_dragging || !event.LeftIsDown()) return;
    // Dragging out of the paragraph where the drag began turns the text selection into a range of
    // paragraphs.
    if (m_editMode == 0 && m_rangePivot >= 0 && hit != m_rangePivot) {
        int target = hit;
        // Below the last row or on the End paragraph the range stops at the paragraph before it:
        // with 5 paragraphs, pivot 1 and hit 4, it covers 1 to 3.
        if (target < 0 || target == GetParagraphCount() - 1) target = GetParagraphCount() - 2;
        if (target < 0) return;
        m_rangeFirst = std::min(target, m_rangePivot);
        m_rangeLast = std::max(target, m_rangePivot);
        m_selectionMode = 1;
        Refresh();
        return;
    }
    // Back on the pivot paragraph the drag selects characters again. Only the caret follows the
    // mouse; the anchor stays where OnLeftDown put it.
    m_rangeFirst = m_rangeLast = -1;
    m_selectionMode = 0;
    int position = 0;
    if (PositionFromPoint(point.x, point.y, position)) {
        m_caret = position;
        ResetCaret(m_current);
    }
}

void wxDialogueWriter::OnLeftDClick(wxMouseEvent& event)
{
    const int hit = HitTest(event.GetPosition().y);
    SelectParagraph(hit, true);
    event.Skip();
}

void wxDialogueWriter::OnRightDown(wxMouseEvent& event)
{
    wxCommandEvent menu(wxEVT_DW_CONTEXT_MENU, GetId());
    menu.SetEventObject(this);
    // The event carries the row under the mouse, or -1 when there is none. The selection is not
    // changed here.
    menu.SetInt(HitTest(event.GetPosition().y));
    GetEventHandler()->ProcessEvent(menu);
}

void wxDialogueWriter::OnMouseWheel(wxMouseEvent& event)
{
    if (event.ControlDown()) {
        // Smooth scrolling sends fractions of a notch: they are added up to whole notches.
        m_wheelRotation += event.GetWheelRotation();
        const int delta = std::max(1, event.GetWheelDelta());
        // With 120 per notch, three turns of 50 add up to 150: one notch is used and 30 stay for
        // the next event. The division cuts toward zero, so turning back works the same way.
        const int notches = m_wheelRotation / delta;
        if (notches != 0) {
            m_wheelRotation -= notches * delta;
            wxFont font = m_textFont;
            font.SetPointSize(std::max(8, font.GetPointSize() + (notches > 0 ? 1 : -1)));
            SetWriterFont(font);
        }
    }
    event.Skip();
}
