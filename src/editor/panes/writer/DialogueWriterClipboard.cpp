// The writer's clipboard commands. Only the selection test is in place so far: the context menu enables its
// items from it. Copying and pasting do nothing yet.
#include "editor/panes/writer/DialogueWriter.h"

bool wxDialogueWriter::HasSelection(bool paragraphsOnly) const
{
    const int count = GetParagraphCount();
    const bool range = m_rangeFirst >= 0 && m_rangeLast >= m_rangeFirst && m_rangeLast < count;
    if (paragraphsOnly) return range;
    if (range) return true;
    return m_selectionMode == 0 && m_caret != m_anchor && m_current >= 0 && m_current < count &&
           m_paragraphs[size_t(m_current)].kind != wxDW_GROUP;
}

bool wxDialogueWriter::CanPaste() const { return false; }

void wxDialogueWriter::Copy() {}

void wxDialogueWriter::CopyUnformatted() {}

void wxDialogueWriter::Cut() {}

void wxDialogueWriter::Paste() {}

void wxDialogueWriter::PasteAsParagraphs() {}

void wxDialogueWriter::InsertParagraphsFromText(const wxString& text) { (void)text; }
