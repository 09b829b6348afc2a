#pragma once
// The dialogue writer's own undo history: small records that name the actions they touch (a paragraph is found
// by its action when the record runs, never kept by index). A record that took an action out of the list owns it
// until it is put back or the record is dropped. The writer drops the whole history whenever the list or a
// phrase changes under it from elsewhere.
#include <wx/string.h>

#include <cstdint>
#include <utility>
#include <vector>

class tesAction;
class wxDialogueWriter;
class wxDWUndoHistory;

class wxDialogueWriterUndo
{
public:
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // The history drops the record: it frees what it owns.
    virtual void Discard() {}
    virtual ~wxDialogueWriterUndo() = default;
    virtual void SetOwner(wxDWUndoHistory* owner) { m_owner = owner; }

protected:
    wxDialogueWriter* Writer() const;
    wxDWUndoHistory* m_owner = nullptr;
};

// A change of a dialogue's text, kept as the span that changed: the characters removed at a position and those
// put there, so that a record is as large as the edit, not as the paragraph.
class wxDWUndoTextChanged : public wxDialogueWriterUndo
{
public:
    wxDWUndoTextChanged(tesAction* action, int position, const wxString& removed, const wxString& inserted,
                        int oldCaret, int oldAnchor, int newCaret, int newAnchor)
        : m_action(action), m_position(position), m_removed(removed), m_inserted(inserted), m_oldCaret(oldCaret),
          m_newCaret(newCaret), m_oldAnchor(oldAnchor), m_newAnchor(newAnchor)
    {
    }
    // The record of a change from one whole text to another: only the span between their common start and end.
    static wxDWUndoTextChanged* FromTexts(tesAction* action, const wxString& oldText, const wxString& newText,
                                          int oldCaret, int oldAnchor, int newCaret, int newAnchor);
    void Undo() override;
    void Redo() override;
    int GetPosition() const { return m_position; }
    const wxString& GetRemoved() const { return m_removed; }
    const wxString& GetInserted() const { return m_inserted; }

private:
    tesAction* m_action;
    int32_t m_position;
    wxString m_removed;
    wxString m_inserted;
    int32_t m_oldCaret;
    int32_t m_newCaret;
    int32_t m_oldAnchor;
    int32_t m_newAnchor;
};

class wxDWUndoCaptionChanged : public wxDialogueWriterUndo
{
public:
    wxDWUndoCaptionChanged(tesAction* action, const wxString& oldCaption, const wxString& newCaption)
        : m_action(action), m_oldCaption(oldCaption), m_newCaption(newCaption)
    {
    }
    void Undo() override;
    void Redo() override;

private:
    tesAction* m_action;
    wxString m_oldCaption;
    wxString m_newCaption;
};

// A dialogue paragraph that came into the list (new) or left it (deleted). Both name the dialogue action and the
// action it follows in the list (none: it is the first), never a paragraph index, so folds and other edits of
// the paragraphs between the step and its undo cannot move it. The action goes out and comes back as itself:
// while it is out of the list it belongs to the record.
class wxDWUndoParagraphPresence : public wxDialogueWriterUndo
{
public:
    void Discard() override;
    ~wxDWUndoParagraphPresence() override = default;

protected:
    wxDWUndoParagraphPresence(tesAction* action, tesAction* after, bool owns)
        : m_action(action), m_after(after), m_owns(owns)
    {
    }
    void TakeOut();
    void PutBack();

private:
    tesAction* m_action;
    tesAction* m_after;
    bool m_owns;
};

class wxDWUndoNewParagraph : public wxDWUndoParagraphPresence
{
public:
    wxDWUndoNewParagraph(tesAction* action, tesAction* after) : wxDWUndoParagraphPresence(action, after, false) {}
    void Undo() override { TakeOut(); }
    void Redo() override { PutBack(); }
};

class wxDWUndoDeleteParagraph : public wxDWUndoParagraphPresence
{
public:
    wxDWUndoDeleteParagraph(tesAction* action, tesAction* after) : wxDWUndoParagraphPresence(action, after, true) {}
    void Undo() override { PutBack(); }
    void Redo() override { TakeOut(); }
};

// Unfolding and folding: the runs of actions that were separate group paragraphs, in order. Undo and redo join
// exactly those paragraphs or split exactly into them, so a group made by another edit is never swallowed.
class wxDWUndoExpandGroup : public wxDialogueWriterUndo
{
public:
    explicit wxDWUndoExpandGroup(std::vector<std::vector<tesAction*>> parts) : m_parts(std::move(parts)) {}
    void Undo() override;
    void Redo() override;

private:
    std::vector<std::vector<tesAction*>> m_parts;
};

class wxDWUndoCollapseGroup : public wxDialogueWriterUndo
{
public:
    explicit wxDWUndoCollapseGroup(std::vector<std::vector<tesAction*>> parts) : m_parts(std::move(parts)) {}
    void Undo() override;
    void Redo() override;

private:
    std::vector<std::vector<tesAction*>> m_parts;
};

// Characters are stored whole (32 bits), so a character outside the basic plane comes back intact.
class wxDWUndoCharAdded : public wxDialogueWriterUndo
{
public:
    wxDWUndoCharAdded(tesAction* action, int position, wxChar ch) : m_action(action), m_position(position), m_char(ch) {}
    void Undo() override;
    void Redo() override;

private:
    tesAction* m_action;
    int32_t m_position;
    wxChar m_char;
};

class wxDWUndoCharErased : public wxDialogueWriterUndo
{
public:
    wxDWUndoCharErased(tesAction* action, int position, wxChar ch) : m_action(action), m_position(position), m_char(ch) {}
    void Undo() override;
    void Redo() override;

private:
    tesAction* m_action;
    int32_t m_position;
    wxChar m_char;
};

// A paragraph whose dialogue action was replaced by the action of a stage command. The action that is out of
// the list belongs to the record: the old dialogue after the replacement, the new action after an undo.
class wxDWUndoReplaceAction : public wxDialogueWriterUndo
{
public:
    wxDWUndoReplaceAction(tesAction* oldAction, tesAction* newAction) : m_oldAction(oldAction), m_newAction(newAction)
    {
    }
    void Undo() override;
    void Redo() override;
    void Discard() override;

private:
    tesAction* m_oldAction;
    tesAction* m_newAction;
    bool m_undone = false;
};

class wxDWUndoBatch : public wxDialogueWriterUndo
{
public:
    ~wxDWUndoBatch() override;
    void Add(wxDialogueWriterUndo* record);
    bool IsEmpty() const { return m_members.empty(); }
    void Undo() override;
    void Redo() override;
    void Discard() override;
    void SetOwner(wxDWUndoHistory* owner) override;

private:
    std::vector<wxDialogueWriterUndo*> m_members;
};

class wxDWUndoHistory
{
public:
    static constexpr size_t kLimit = 250;

    explicit wxDWUndoHistory(wxDialogueWriter* writer) : m_writer(writer) {}
    ~wxDWUndoHistory();
    wxDWUndoHistory(const wxDWUndoHistory&) = delete;
    wxDWUndoHistory& operator=(const wxDWUndoHistory&) = delete;

    // Takes ownership. While a record is being undone or redone, what it records of itself is dropped.
    void Push(wxDialogueWriterUndo* record);
    // False when there was nothing to take back or do again.
    bool Undo();
    bool Redo();
    void Clear();
    bool IsBusy() const { return m_busy; }
    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    wxDialogueWriter* GetWriter() const { return m_writer; }

private:
    std::vector<wxDialogueWriterUndo*> m_undo;
    std::vector<wxDialogueWriterUndo*> m_redo;
    bool m_busy = false;
    wxDialogueWriter* m_writer;
};
