#include "editor/panes/writer/DialogueWriterUndo.h"

#include "editor/panes/writer/DialogueWriter.h"
#include "story/actions/tesAction.h"

wxDialogueWriter* wxDialogueWriterUndo::Writer() const { return m_owner != nullptr ? m_owner->GetWriter() : nullptr; }

// ---- Text and caption ----

void wxDWUndoTextChanged::Undo()
{
    Writer()->SetParagraphText(m_index, m_oldText);
    Writer()->SetCaret(m_oldCaret, m_oldAnchor);
}

void wxDWUndoTextChanged::Redo()
{
    Writer()->SetParagraphText(m_index, m_newText);
    Writer()->SetCaret(m_newCaret, m_newAnchor);
}

void wxDWUndoCaptionChanged::Undo() { Writer()->SetParagraphCaption(m_index, m_oldCaption); }

void wxDWUndoCaptionChanged::Redo() { Writer()->SetParagraphCaption(m_index, m_newCaption); }

// ---- Characters: undone and redone on the paragraph's text ----

void wxDWUndoCharAdded::Undo()
{
    wxDialogueWriter* writer = Writer();
    writer->SelectParagraph(m_index);
    if (writer->GetCurrentParagraph() != m_index) return;
    writer->SetCaret(m_position + 1, m_position + 1);
    writer->DeleteBackward(false);
}

void wxDWUndoCharAdded::Redo()
{
    wxDialogueWriter* writer = Writer();
    writer->SelectParagraph(m_index);
    if (writer->GetCurrentParagraph() != m_index) return;
    writer->SetCaret(m_position, m_position);
    writer->TypeChar(m_char);
}

void wxDWUndoCharErased::Undo()
{
    wxDialogueWriter* writer = Writer();
    writer->SelectParagraph(m_index);
    if (writer->GetCurrentParagraph() != m_index) return;
    writer->SetCaret(m_position, m_position);
    writer->TypeChar(m_char);
}

void wxDWUndoCharErased::Redo()
{
    wxDialogueWriter* writer = Writer();
    writer->SelectParagraph(m_index);
    if (writer->GetCurrentParagraph() != m_index) return;
    writer->SetCaret(m_position + 1, m_position + 1);
    writer->DeleteBackward(false);
}

// ---- Paragraphs ----

void wxDWUndoNewParagraph::Undo()
{
    // The redo makes a new action, so the one taken out here is used by nothing and goes at once.
    delete Writer()->RemoveDialogueParagraph(m_index);
    Writer()->SelectParagraph(m_index - 1);
}

void wxDWUndoNewParagraph::Redo() { Writer()->InsertDialogueParagraph(m_index, m_caption, m_text, nullptr); }

void wxDWUndoDeleteParagraph::Undo()
{
    if (Writer()->InsertDialogueParagraph(m_index, m_caption, m_text, m_action) != nullptr) m_owns = false;
}

void wxDWUndoDeleteParagraph::Redo()
{
    tesAction* removed = Writer()->RemoveDialogueParagraph(m_index);
    if (removed != nullptr) {
        m_action = removed;
        m_owns = true;
    }
    Writer()->SelectParagraph(m_index - 1);
}

void wxDWUndoDeleteParagraph::Discard()
{
    if (m_owns) delete m_action;
    m_action = nullptr;
    m_owns = false;
}

void wxDWUndoExpandGroup::Undo() { Writer()->CollapseGroup(m_index); }

void wxDWUndoExpandGroup::Redo() { Writer()->ExpandGroup(m_index); }

void wxDWUndoCollapseGroup::Undo() { Writer()->ExpandGroup(m_index); }

void wxDWUndoCollapseGroup::Redo() { Writer()->CollapseGroup(m_index); }

void wxDWUndoReplaceAction::Undo()
{
    if (m_undone) return;
    if (Writer()->SwapParagraphAction(m_index, m_oldAction) == m_newAction) m_undone = true;
}

void wxDWUndoReplaceAction::Redo()
{
    if (!m_undone) return;
    if (Writer()->SwapParagraphAction(m_index, m_newAction) == m_oldAction) m_undone = false;
}

void wxDWUndoReplaceAction::Discard()
{
    delete (m_undone ? m_newAction : m_oldAction);
    m_oldAction = nullptr;
    m_newAction = nullptr;
}

// ---- Batch ----

wxDWUndoBatch::~wxDWUndoBatch()
{
    for (wxDialogueWriterUndo* member : m_members) delete member;
}

void wxDWUndoBatch::Add(wxDialogueWriterUndo* record)
{
    if (record == nullptr) return;
    record->SetOwner(m_owner);
    m_members.push_back(record);
}

void wxDWUndoBatch::Undo()
{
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
    for (wxDialogueWriterUndo* undone : m_redo) {
        undone->Discard();
        delete undone;
    }
    m_redo.clear();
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
