// The writer's clipboard commands: copying the selected characters or a range of paragraphs (as a marked block or
// unformatted), cutting only what reached the clipboard, pasting text at the caret and pasting paragraphs after
// the current one as one undo step. The text format itself is WriterClipboard's.
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "editor/panes/writer/WriterClipboard.h"
#include "engine/core/CutUtf8.h"
#include "engine/core/hcDebug.h"
#include "story/actions/tesActDialogue.h"

#include <wx/clipbrd.h>

#include <algorithm>
#include <iterator>

namespace {

bool ClipboardHasText()
{
    wxClipboardLocker locker(wxTheClipboard);
    if (!locker) return false;
    wxTheClipboard->UsePrimarySelection(false);
    return wxTheClipboard->IsSupported(wxDF_UNICODETEXT);
}

bool ValidRange(const wxDialogueWriter& writer)
{
    const int first = writer.GetRangeFirst();
    const int last = writer.GetRangeLast();
    return first >= 0 && last >= first && last < writer.GetParagraphCount();
}

// The dialogue paragraphs of the selected range, in order (the End paragraph and groups are not copied).
std::vector<WriterClipboard::Paragraph> RangeParagraphs(const wxDialogueWriter& writer)
{
    std::vector<WriterClipboard::Paragraph> out;
    if (!ValidRange(writer)) return out;
    const std::vector<wxDWParagraph>& paragraphs = writer.GetParagraphs();
    for (int i = writer.GetRangeFirst(); i <= writer.GetRangeLast(); ++i) {
        const wxDWParagraph& paragraph = paragraphs[size_t(i)];
        if (paragraph.kind == wxDW_END || paragraph.actions.empty() ||
            !wxDialogueWriter::IsDialogue(paragraph.actions.front()))
            continue;
        out.push_back({wxDialogueWriter::ToEngine(paragraph.caption), paragraph.captionShown,
                       wxDialogueWriter::ToEngine(paragraph.text)});
    }
    return out;
}

// The selected characters of the field being edited, when there is a text selection.
bool SelectedText(const wxDialogueWriter& writer, wxString& text)
{
    const int current = writer.GetCurrentParagraph();
    if (writer.GetSelectionMode() != 0 || writer.GetCaret() == writer.GetAnchor() || current < 0 ||
        current >= writer.GetParagraphCount())
        return false;
    const wxDWParagraph& paragraph = writer.GetParagraphs()[size_t(current)];
    if (paragraph.kind == wxDW_GROUP) return false;
    const wxString& field = writer.GetEditMode() == 1 ? paragraph.caption : paragraph.text;
    const int length = int(field.length());
    const int from = std::clamp(std::min(writer.GetCaret(), writer.GetAnchor()), 0, length);
    const int to = std::clamp(std::max(writer.GetCaret(), writer.GetAnchor()), 0, length);
    text = field.Mid(size_t(from), size_t(to - from));
    return true;
}

// Puts the copy on the clipboard: the selected characters, else the range as a marked block. False when there
// was nothing to copy or the clipboard did not take it.
bool CopySelection(const wxDialogueWriter& writer)
{
    wxString selected;
    std::string text;
    if (SelectedText(writer, selected))
        text = wxDialogueWriter::ToEngine(selected);
    else if (ValidRange(writer))
        text = WriterClipboard::WriteMarkedBlock(RangeParagraphs(writer));
    if (text.empty()) return false;
    return OutlineSupport::PutText(text);
}

// Reads the clipboard's text for a paste; false (the author told why, when there was text) when there is none.
bool ReadClipboard(wxWindow* parent, std::string& text)
{
    if (!ClipboardHasText()) return false;
    std::string problem;
    if (OutlineSupport::GetText(text, problem)) return true;
    OutlineSupport::Tell(parent, "Nothing was pasted: " + problem, "Paste");
    return false;
}

// Large pastes go ahead only when the author agrees; what the paste leaves out of the text is logged.
bool AcceptPaste(wxWindow* parent, const WriterClipboard::Paste& paste)
{
    if (paste.dropped > 0)
        LogWarning(hcDebug::Get(), "Paste: %zu control characters of the clipboard text were left out", paste.dropped);
    if (paste.speakersCut > 0)
        LogWarning(hcDebug::Get(), "Paste: %zu speakers longer than %zu bytes were cut", paste.speakersCut,
                   WriterClipboard::kMaxSpeakerBytes);
    if (!paste.IsLarge()) return true;
    const std::string what = paste.paragraphs.size() > WriterClipboard::kAskAboveParagraphs
                                 ? std::to_string(paste.paragraphs.size()) + " paragraphs"
                                 : std::to_string((paste.bytes + 1023) / 1024) + " KiB of text";
    return OutlineSupport::Ask(parent, "The clipboard holds " + what + ". Paste it all?", "Paste", true);
}

} // namespace

bool wxDialogueWriter::HasSelection(bool paragraphsOnly) const
{
    const int count = GetParagraphCount();
    const bool range = m_rangeFirst >= 0 && m_rangeLast >= m_rangeFirst && m_rangeLast < count;
    if (paragraphsOnly) return range;
    if (range) return true;
    return m_selectionMode == 0 && m_caret != m_anchor && m_current >= 0 && m_current < count &&
           m_paragraphs[size_t(m_current)].kind != wxDW_GROUP;
}

// Enabled from the clipboard's format alone (reading its text could mean a large transfer from another program
// each time a menu opens); a paste that cannot go where the caret is says so.
bool wxDialogueWriter::CanPaste() const
{
    return m_list != nullptr && !m_paragraphs.empty() && ClipboardHasText();
}

void wxDialogueWriter::Copy()
{
    CopySelection(*this);
}

void wxDialogueWriter::CopyUnformatted()
{
    if (!HasSelection(true)) return;
    const std::string text = WriterClipboard::WriteUnformatted(RangeParagraphs(*this));
    if (!text.empty()) OutlineSupport::PutText(text);
}

void wxDialogueWriter::Cut()
{
    wxString selected;
    const bool characters = SelectedText(*this, selected);
    if (!characters && !HasSelection(true)) return;
    // Only what reached the clipboard is removed.
    if (!CopySelection(*this)) {
        if (characters || !RangeParagraphs(*this).empty())
            OutlineSupport::Tell(this, "The selection could not be put on the clipboard; nothing was cut.", "Cut");
        return;
    }
    if (characters)
        DeleteForward(false);
    else
        DeleteSelectedParagraphs();
}

void wxDialogueWriter::Paste()
{
    std::string text;
    if (m_list == nullptr || !ReadClipboard(this, text)) return;
    const WriterClipboard::Paste paste = WriterClipboard::ReadPaste(text);
    if (paste.kind == WriterClipboard::Paste::Kind::Nothing || !AcceptPaste(this, paste)) return;
    if (paste.kind == WriterClipboard::Paste::Kind::Paragraphs) {
        ReplaceRangeWith(paste.paragraphs);
        return;
    }
    wxDWParagraph* paragraph = GetCurrentTextParagraph(true);
    if (paragraph == nullptr) {
        LogInfo(hcDebug::Get(), "Paste: text goes into a dialogue paragraph; on a group, paste it as paragraphs");
        return;
    }
    if (m_editMode != 1) {
        InsertText(FromEngine(paste.text));
        return;
    }
    // A speaker id is one line, and the caption with the pasted part stays within the longest speaker id.
    const std::string caption = ToEngine(paragraph->caption);
    const int length = int(paragraph->caption.length());
    const int from = std::clamp(std::min(m_caret, m_anchor), 0, length);
    const int to = std::clamp(std::max(m_caret, m_anchor), 0, length);
    const size_t kept = caption.size() - ToEngine(paragraph->caption.Mid(size_t(from), size_t(to - from))).size();
    const std::string line = WriterClipboard::SpeakerFromText(paste.text);
    const size_t room = kept < WriterClipboard::kMaxSpeakerBytes ? WriterClipboard::kMaxSpeakerBytes - kept : 0;
    const std::string fitted = CutUtf8(line, room);
    if (fitted.size() < line.size())
        LogWarning(hcDebug::Get(), "Paste: the speaker was cut to %zu bytes", WriterClipboard::kMaxSpeakerBytes);
    if (!fitted.empty()) InsertText(FromEngine(fitted));
}

void wxDialogueWriter::PasteAsParagraphs()
{
    std::string text;
    if (m_list == nullptr || !ReadClipboard(this, text)) return;
    const WriterClipboard::Paste paste = WriterClipboard::ReadPasteAsParagraphs(text);
    if (paste.kind == WriterClipboard::Paste::Kind::Nothing || !AcceptPaste(this, paste)) return;
    ReplaceRangeWith(paste.paragraphs);
}

// A selected range is deleted first and the paragraphs take its place (after the paragraph before it).
void wxDialogueWriter::ReplaceRangeWith(const std::vector<WriterClipboard::Paragraph>& paragraphs)
{
    BeginBulk();
    if (HasSelection(true)) {
        const int first = m_rangeFirst;
        DeleteSelectedParagraphs();
        SelectParagraph(first - 1);
    }
    InsertParagraphs(paragraphs);
    EndBulk();
}

void wxDialogueWriter::InsertParagraphsFromText(const wxString& text)
{
    const std::string normal = WriterClipboard::Normalise(ToEngine(text));
    InsertParagraphs(WriterClipboard::ReadParagraphs(normal, false));
}

void wxDialogueWriter::InsertParagraphs(const std::vector<WriterClipboard::Paragraph>& pasted)
{
    if (m_list == nullptr || m_paragraphs.empty() || pasted.empty()) return;
    CommitCaption();
    // One change of the list, however many paragraphs: the list's other views update once.
    BeginBulk();
    // The pasted paragraphs follow the current one; on the End paragraph (or with none) they end the page.
    const int endIndex = GetParagraphCount() - 1;
    int before = std::min(m_current, endIndex - 1);
    if (before < -1) before = -1;
    size_t at = 0;
    tesAction* after = ActionBefore(before + 1);
    if (before >= 0 && !m_paragraphs[size_t(before)].actions.empty()) {
        const int last = m_list->IndexOf(m_paragraphs[size_t(before)].actions.back());
        at = last < 0 ? m_list->GetCount() : size_t(last) + 1;
    }

    std::vector<wxDWParagraph> made;
    made.reserve(pasted.size());
    BeginUndoBatch();
    const bool suppress = m_suppress;
    m_suppress = true;
    for (const WriterClipboard::Paragraph& paragraph : pasted) {
        auto* dialogue = new tesActDialogue();
        m_writing = true;
        dialogue->SetSpeaker(paragraph.caption, false);
        dialogue->SetPhrase(paragraph.text, false);
        m_writing = false;
        if (m_list->InsertAt(at, dialogue) < 0) {
            delete dialogue;
            continue;
        }
        ++at;
        made.push_back(MakeDialogue(FromEngine(paragraph.caption), FromEngine(paragraph.text), dialogue));
        Record(new wxDWUndoNewParagraph(dialogue, after));
        after = dialogue;
    }
    m_suppress = suppress;
    m_paragraphs.insert(m_paragraphs.begin() + (before + 1), std::make_move_iterator(made.begin()),
                        std::make_move_iterator(made.end()));
    EndUndoBatch();
    if (!made.empty()) {
        RowsChanged();
        SelectParagraph(before + int(made.size()));
        EnsureVisible(m_current);
        MarkModified();
    }
    EndBulk();
}
