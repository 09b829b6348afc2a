#pragma once
// The editor's one undo history. Panes and the scene manipulator carry an edit out on the story, then push
// the command that takes it back; pushing never runs a command. The stack owns every command it holds and
// lets go of one (Discard, then delete) when a new push empties the redo list, when the oldest step falls past
// the depth limit, on Clear and on destruction, so an object that only a command holds dies exactly once.
// Undo and redo are refused while the story is test-played: the story under the player is not the one the
// commands point into.
#include "story/model/tesUndo.h"

#include <cstdint>
#include <deque>
#include <string>

class UndoStack
{
public:
    static constexpr uint32_t kDefaultLimit = 100;

    // The process's stack, made on first use.
    static UndoStack* Get();
    static bool Exists();
    // Clears and deletes the stack; a later Get makes a new, empty one.
    static void DestroyInstance();

    UndoStack() = default;
    ~UndoStack();
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Records a command whose edit is already done; takes ownership. Null is ignored (the redo list stays).
    void Push(tesUndo* command);
    // One step back or forward; scene event 12 is announced first. Nothing with an empty list, during test
    // play (logged) or from inside a running step.
    void Undo();
    void Redo();
    // Whether Undo / Redo would run a step now: a step is waiting and the story is not being played.
    bool CanUndo() const;
    bool CanRedo() const;
    // The step Undo / Redo would run next, or null.
    tesUndo* PeekUndo() const { return m_undo.empty() ? nullptr : m_undo.back(); }
    tesUndo* PeekRedo() const { return m_redo.empty() ? nullptr : m_redo.back(); }
    // Drops both histories (a project opened or created, test play stopped).
    void Clear();

    // The Edit menu's labels: "Undo <step>\tCtrl+Z", or "Undo\tCtrl+Z" with nothing to undo; the same for Redo.
    std::string GetUndoLabel() const;
    std::string GetRedoLabel() const;

    size_t GetUndoCount() const { return m_undo.size(); }
    size_t GetRedoCount() const { return m_redo.size(); }
    uint32_t GetLimit() const { return m_limit; }

private:
    // Whether the story of the running application is being test-played.
    static bool IsStoryPlaying();
    static void Drop(tesUndo* command);
    // Empties the list, then drops what it held (oldest first).
    static void DropAll(std::deque<tesUndo*>& list);
    // Takes the last step off one list, runs it one way and appends it to the other list.
    void Step(std::deque<tesUndo*>& from, std::deque<tesUndo*>& to, bool undo);

    std::deque<tesUndo*> m_undo; // oldest first
    std::deque<tesUndo*> m_redo; // most recently undone last
    uint32_t m_limit = kDefaultLimit;
    bool m_running = false;
};
