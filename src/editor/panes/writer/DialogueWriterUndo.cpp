/*
 * Runs undo and redo by finding each record's paragraph through its action and calling the
 * writer's own editing methods. The history moves a record between its undo and redo lists and
 * stays busy while the record runs, so that edits made on the way leave no records. A record
 * reaches the writer through its owner, which Push sets, so it must be pushed before it can run.
 * Destructors do not free actions; Discard has to come before delete wherever a record may own
 * one.
 */
#include "editor/panes/writer/DialogueWriterUndo.h"

#include "editor/panes/writer/DialogueWriter.h"
#include "story/actions/tesAction.h"

// Null until an owner is set. The records use the result unchecked, so they may run only from
// within the history.
wxDialogueWriter* wxDialogueWriterUndo::Writer() const { return m_owner != nullptr ? m_owner->GetWriter() : nullptr; }

// ---- Text and caption ----

wxDWUndoTextChanged* wxDWUndoTextChanged::FromTexts(tesAction* action, const wxString& oldText,
                                                    const wxString& newText, int oldCaret, int oldAnchor,
                                                    int newCaret, int newAnchor)
{
    const size_t oldLength = oldText.length();
    const size_t newLength = newText.length();
    size_t start = 0;
    auto oldAt = oldText.begin();
    auto newAt = newText.begin();
    // Counts the characters both texts share at the start; the next loop counts those shared at
    // the end.
    while (start < oldLength && start < newLength && *oldAt == *newAt) {
        ++start;
        ++oldAt;
        ++newAt;
    }
    size_t end = 0;
    auto oldBack = oldText.end();
    auto newBack = newText.end();
    // The bound keeps the two shared spans from overlapping. From "aa" to "aaa" the start is 2,
    // which leaves nothing of the old text to match from the back, so the record is "a" inserted
    // at 2.
    while (end < oldLength - start && end < newLength - start) {
        --oldBack;
        --newBack;
        if (*oldBack != *newBack) break;
        ++end;
    }
    return new wxDWUndoTextChanged(action, int(start), oldText.Mid(start, oldLength - start - end),
                                   newText.Mid(start, newLength - start - end), oldCaret, oldAnchor, newCaret,
                                   newAnchor);
}

void wxDWUndoTextChanged::Undo()
{
    wxDialogueWriter* writer = Writer();
    // Undo expects the inserted characters and puts the removed ones back; Redo swaps the two. If
    // the text no longer matches, the caret is not moved either.
    if (!writer->EditParagraphText(writer->FindParagraphOf(m_action), m_position, m_inserted, m_removed)) return;
    writer->SetCaret(m_oldCaret, m_oldAnchor);
}

void wxDWUndoTextChanged::Redo()
{
    wxDialogueWriter* writer = Writer();
    if (!writer->EditParagraphText(writer->FindParagraphOf(m_action), m_position, m_removed, m_inserted)) return;
    writer->SetCaret(m_newCaret, m_newAnchor);
}

void wxDWUndoCaptionChanged::Undo() { Writer()->SetParagraphCaption(Writer()->FindParagraphOf(m_action), m_oldCaption); }

void wxDWUndoCaptionChanged::Redo() { Writer()->SetParagraphCaption(Writer()->FindParagraphOf(m_action), m_newCaption); }

// ---- Characters: undone and redone on the paragraph's text ----

namespace {

// Makes the dialogue paragraph of the action current with the caret at a position; false when the action has no
// paragraph or the text is too short (then nothing is done).
bool PlaceCaret(wxDialogueWriter* writer, tesAction* action, int position, int caret)
{
    const int index = writer->FindParagraphOf(action);
    if (index < 0 || writer->GetParagraphs()[size_t(index)].kind != wxDW_DIALOGUE) return false;
    // A position equal to the length is allowed, since a character may be put back at the end.
    if (position < 0 || position > int(writer->GetParagraphs()[size_t(index)].text.length())) return false;
    writer->SelectParagraph(index);
    writer->SetCaret(caret, caret);
    // Reads the state back, so the caller edits only if the writer really took this paragraph and
    // caret.
    return writer->GetCurrentParagraph() == index && writer->GetCaret() == caret;
}

bool HoldsAt(wxDialogueWriter* writer, int position, wxChar ch)
{
    const wxString& text = writer->GetParagraphs()[size_t(writer->GetCurrentParagraph())].text;
    return position >= 0 && size_t(position) < text.length() && text[size_t(position)] == ch;
}

} // namespace

// For a character typed at 3 the caret goes to 4, and text[3] must still be that character before
// it is deleted backwards. Without the check another character could be lost.
void wxDWUndoCharAdded::Undo()
{
    wxDialogueWriter* writer = Writer();
    if (PlaceCaret(writer, m_action, m_position, m_position + 1) && HoldsAt(writer, m_position, m_char))
        writer->DeleteBackward(false);
}

void wxDWUndoCharAdded::Redo()
{
    wxDialogueWriter* writer = Writer();
    if (PlaceCaret(writer, m_action, m_position, m_position)) writer->TypeChar(m_char);
}

void wxDWUndoCharErased::Undo()
{
    wxDialogueWriter* writer = Writer();
    if (PlaceCaret(writer, m_action, m_position, m_position)) writer->TypeChar(m_char);
}

void wxDWUndoCharErased::Redo()
{
    wxDialogueWriter* writer = Writer();
    if (PlaceCaret(writer, m_action, m_position, m_position + 1) && HoldsAt(writer, m_position, m_char))
        writer->DeleteBackward(false);
}

// ---- Paragraphs ----

void wxDWUndoParagraphPresence::TakeOut()
{
    if (m_owns) return;
    wxDialogueWriter* writer = Writer();
    const int index = writer->FindParagraphOf(m_action);
    // Ownership changes hands only when the writer gave back this very action. If the removal
    // fails, the action still belongs to the list.
    if (index < 0 || writer->RemoveDialogueParagraph(index) != m_action) return;
    m_owns = true;
    writer->SelectParagraph(index - 1);
}

void wxDWUndoParagraphPresence::PutBack()
{
    if (!m_owns) return;
    // If the insertion fails, the record stays the owner, and Discard later frees the action.
    if (Writer()->InsertParagraphAfter(m_after, m_action)) m_owns = false;
}

void wxDWUndoParagraphPresence::Discard()
{
    if (m_owns) delete m_action;
    m_action = nullptr;
    m_owns = false;
}

void wxDWUndoExpandGroup::Undo() { Writer()->JoinGroups(m_parts); }

void wxDWUndoExpandGroup::Redo() { Writer()->SplitGroup(m_parts); }

void wxDWUndoCollapseGroup::Undo() { Writer()->SplitGroup(m_parts); }

void wxDWUndoCollapseGroup::Redo() { Writer()->JoinGroups(m_parts); }

void wxDWUndoReplaceAction::Undo()
{
    // The flag tells which of the two actions is out of the list, so it changes only after a
    // successful swap and keeps a second undo from doing anything.
    if (m_undone) return;
    wxDialogueWriter* writer = Writer();
    if (writer->SwapParagraphAction(writer->FindParagraphOf(m_newAction), m_oldAction, m_newAction) != nullptr)
        m_undone = true;
}

void wxDWUndoReplaceAction::Redo()
{
    if (!m_undone) return;
    wxDialogueWriter* writer = Writer();
    if (writer->SwapParagraphAction(writer->FindParagraphOf(m_oldAction), m_newAction, m_oldAction) != nullptr)
        m_undone = false;
}

void wxDWUndoReplaceAction::Discard()
{
    // Frees the action that is out of the list; the other one belongs to the list.
    delete (m_undone ? m_newAction : m_oldAction);
    m_oldAction = nullptr;
    m_newAction = nullptr;
}

// ---- Batch ----

wxDWUndoBatch::~wxDWUndoBatch()
{
    // Deletes the members but not the actions they own; Discard must have run before.
    for (wxDialogueWriterUndo* member : m_members) delete member;
}

void wxDWUndoBatch::Add(wxDialogueWriterUndo* record)
{
    if (record == nullptr) return;
    // A batch still being filled has no owner yet. SetOwner hands it on to the members when the
    // batch is pushed.
    record->SetOwner(m_owner);
    m_members.push_back(record);
}

void wxDWUndoBatch::Undo()
{
    // Backwards, because a later member may depend on an earlier one, such as a paragraph placed
    // after one added before it.
    for (size_t i = m_members.size(); i-- > 0;) m_members[i]->Undo();
}

void wxDWUndoBatch::Redo()
{
    for (wxDialogueWriterUndo* member : m_members) member->Redo();
}

void wxDWUndoBatch::Discard()
{
    for (wxDialogueWriterUndo* member : m_members) member->Discard();
}

void wxDWUndoBatch::SetOwner(wxDWUndoHistory* owner)
{
    m_owner = owner;
    for (wxDialogueWriterUndo* member : m_members) member->SetOwner(owner);
}

// ---- History ----

wxDWUndoHistory::~wxDWUndoHistory() { Clear(); }

void wxDWUndoHistory::Push(wxDialogueWriterUndo* record)
{
    if (record == nullptr) return;
    if (m_busy) {
        // An undo or redo recorded itself: the record is dropped, and what it owns with it.
        record->Discard();
        delete record;
        return;
    }
    record->SetOwner(this);
    m_undo.push_back(record);
    // A new edit makes the undone steps invalid. Discarding them also frees actions they hold,
    // such as a new paragraph that was undone.
    for (wxDialogueWriterUndo* undone : m_redo) {
        undone->Discard();
        delete undone;
    }
    m_redo.clear();
    // The push of record 251 drops the oldest. Undo and Redo need no such check, as they only move
    // records between the lists.
    if (m_undo.size() > kLimit) {
        wxDialogueWriterUndo* oldest = m_undo.front();
        m_undo.erase(m_undo.begin());
        oldest->Discard();
        delete oldest;
    }
}

bool wxDWUndoHistory::Undo()
{
    if (m_undo.empty() || m_busy) return false;
    wxDialogueWriterUndo* record = m_undo.back();
    // Taken off the list before it runs, so a Clear called meanwhile does not delete it.
    m_undo.pop_back();
    m_busy = true;
    record->Undo();
    m_busy = false;
    m_redo.push_back(record);
    return true;
}

bool wxDWUndoHistory::Redo()
{
    if (m_redo.empty() || m_busy) return false;
    wxDialogueWriterUndo* record = m_redo.back();
    m_redo.pop_back();
    m_busy = true;
    record->Redo();
    m_busy = false;
    m_undo.push_back(record);
    return true;
}

void wxDWUndoHistory::Clear()
{
    std::vector<wxDialogueWriterUndo*> undo;
    std::vector<wxDialogueWriterUndo*> redo;
    // The members are emptied first, so the history is already consistent while the records are
    // being freed.
    undo.swap(m_undo);
    redo.swap(m_redo);
    for (wxDialogueWriterUndo* record : undo) {
        record->Discard();
        delete record;
    }
    for (wxDialogueWriterUndo* record : redo) {
        record->Discard();
        delete record;
    }
}
