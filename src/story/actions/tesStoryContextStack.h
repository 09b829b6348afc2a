#pragma once
// The action runner of the story player. It plays action lists (the current page's, threads started during
// play, open screens) as frames on a stack; only the top frame advances. Each game frame it runs every action
// that does not wait back to back and stops at the first one that waits until that one reports done. It
// forwards the reader's request to continue, jumps to labels, and writes and restores its place for saved
// games.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class hcXML;
class tesAction;
class tesActionList;

// One running list.
struct tesStoryContext
{
    tesActionList* list = nullptr;
    // The place in the list: the current action while there is one, else the next to take; the list's size
    // once it is exhausted.
    int32_t index = 0;
    // The action taken from `index` and still running; null until the next one is taken.
    tesAction* current = nullptr;
    // The page, screen or thread that started the list; 0 for frames restored from a saved game.
    int32_t ownerUid = 0;
    // Unique per frame record: an action that runs can replace the whole stack (a saved game loaded by a
    // script), and the runner goes on with a frame only when the very record it started from is still on top.
    uint64_t generation = 0;

    // Stores the action at `index` (null at the end) in `current` and returns it.
    tesAction* TakeNext();
};

class tesStoryContextStack
{
public:
    tesStoryContextStack() = default;
    ~tesStoryContextStack();
    tesStoryContextStack(const tesStoryContextStack&) = delete;
    tesStoryContextStack& operator=(const tesStoryContextStack&) = delete;

    // One step per game frame; seconds are already multiplied by the play speed.
    void Update(float seconds);
    // Moves the top frame past its current (or next) action; a list that ends leaves the stack, except a
    // screen's, which holds at its end and sets the finished flag.
    void Advance();
    // force: Advance; otherwise the current action of the top frame hears the reader's request to go on.
    void Continue(bool force);
    // Puts a frame for the list on top, dropping an older frame of the same list.
    void Start(tesActionList* list, int32_t ownerUid);
    // -1 removes the top frame; any other uid removes the uppermost frame that uid started, wherever it is
    // (a screen closed under a thread started from one of its buttons).
    void Pop(int32_t ownerUid);
    void Clear();
    // Continues at the first label of that name, searching the frames from the top down; the frames above
    // the one holding it go. False, with nothing changed, when no frame holds it or the name is empty.
    bool GoToLabel(const std::string& name);

    // Writes the frames from the bottom up to the first screen's frame, with copies of their lists.
    void SaveState(hcXML* xml) const;
    // Replaces every frame with the saved ones, which play their own copies of the lists; the top frame's
    // action resumes through Skip.
    void LoadState(hcXML* xml);

    bool IsEmpty() const { return m_frames.empty(); }
    size_t GetDepth() const { return m_frames.size(); }
    // The top frame, or null. The record moves when frames are started: do not keep it.
    tesStoryContext* Top() { return m_frames.empty() ? nullptr : &m_frames.back(); }
    const tesStoryContext* Top() const { return m_frames.empty() ? nullptr : &m_frames.back(); }
    tesAction* GetCurrentAction() const { return m_frames.empty() ? nullptr : m_frames.back().current; }
    // The top frame reached the end of a screen's list; nothing runs until a frame is removed or started.
    bool IsFinished() const { return m_finished; }

private:
    void Push(tesActionList* list, int32_t index, int32_t ownerUid);
    // The frame record with that generation is still on top and `action` is still its current action.
    bool StillCurrent(uint64_t generation, const tesAction* action) const;
    // Executes `action`, taken by the top frame, and the non-waiting actions that follow it in this frame.
    void RunFrom(tesAction* action);
    void ReleaseRetiredLists();

    // Marks a call into the running actions; restored lists dropped meanwhile are kept until it returns,
    // since the action that dropped them (a script loading a saved game) may belong to one of them.
    class Running
    {
    public:
        explicit Running(tesStoryContextStack& stack) : m_stack(stack) { ++m_stack.m_runningDepth; }
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        tesStoryContextStack& m_stack;
    };

    std::vector<tesStoryContext> m_frames;
    std::vector<std::unique_ptr<tesActionList>> m_ownedLists;
    std::vector<std::unique_ptr<tesActionList>> m_retiredLists;
    int m_runningDepth = 0;
    bool m_finished = false;
    uint64_t m_nextGeneration = 0;
};
