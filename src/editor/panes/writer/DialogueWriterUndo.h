#pragma once
// The dialogue writer's own undo history: small records that refer to paragraphs by index. A record that took
// an action out of the list owns it until it is put back or the record is dropped.
#include <wx/string.h>

#include <cstdint>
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

class wxDWUndoTextChanged : public wxDialogueWriterUndo
{
public:
    wxDWUndoTextChanged(int index, const wxString& oldText, const wxString& newText, int oldCaret, int oldAnchor,
                        int newCaret, int newAnchor)
        : m_index(index), m_oldText(oldText), m_newText(newText), m_oldCaret(oldCaret), m_newCaret(newCaret),
          m_oldAnchor(oldAnchor), m_newAnchor(newAnchor)
    {
    }
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
    wxString m_oldText;
    wxString m_newText;
    int32_t m_oldCaret;
    int32_t m_newCaret;
    int32_t m_oldAnchor;
    int32_t m_newAnchor;
};

class wxDWUndoCaptionChanged : public wxDialogueWriterUndo
{
public:
    wxDWUndoCaptionChanged(int index, const wxString& oldCaption, const wxString& newCaption)
        : m_index(index), m_oldCaption(oldCaption), m_newCaption(newCaption)
    {
    }
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
    wxString m_oldCaption;
    wxString m_newCaption;
};

class wxDWUndoNewParagraph : public wxDialogueWriterUndo
{
public:
    wxDWUndoNewParagraph(int index, const wxString& caption, const wxString& text)
        : m_index(index), m_caption(caption), m_text(text)
    {
    }
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
    wxString m_caption;
    wxString m_text;
};

class wxDWUndoDeleteParagraph : public wxDialogueWriterUndo
{
public:
    wxDWUndoDeleteParagraph(int index, const wxString& caption, const wxString& text, tesAction* action)
        : m_index(index), m_caption(caption), m_text(text), m_action(action)
    {
    }
    void Undo() override;
    void Redo() override;
    void Discard() override;

private:
    int32_t m_index;
    wxString m_caption;
    wxString m_text;
    tesAction* m_action;
    bool m_owns = true;
};

class wxDWUndoExpandGroup : public wxDialogueWriterUndo
{
public:
    explicit wxDWUndoExpandGroup(int index) : m_index(index) {}
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
};

class wxDWUndoCollapseGroup : public wxDialogueWriterUndo
{
public:
    explicit wxDWUndoCollapseGroup(int index) : m_index(index) {}
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
};

// Characters are stored whole (32 bits), so a character outside the basic plane comes back intact.
class wxDWUndoCharAdded : public wxDialogueWriterUndo
{
public:
    wxDWUndoCharAdded(int index, int position, wxChar ch) : m_index(index), m_position(position), m_char(ch) {}
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
    int32_t m_position;
    wxChar m_char;
};

class wxDWUndoCharErased : public wxDialogueWriterUndo
{
public:
    wxDWUndoCharErased(int index, int position, wxChar ch) : m_index(index), m_position(position), m_char(ch) {}
    void Undo() override;
    void Redo() override;

private:
    int32_t m_index;
    int32_t m_position;
    wxChar m_char;
};

// A paragraph whose dialogue action was replaced by the action of a stage command. The action that is out of
// the list belongs to the record: the old dialogue after the replacement, the new action after an undo.
class wxDWUndoReplaceAction : public wxDialogueWriterUndo
{
public:
    wxDWUndoReplaceAction(int index, tesAction* oldAction, tesAction* newAction)
        : m_index(index), m_oldAction(oldAction), m_newAction(newAction)
    {
    }
    void Undo() override;
    void Redo() override;
    void Discard() override;

private:
    int32_t m_index;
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
