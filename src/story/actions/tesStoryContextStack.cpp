#include "story/actions/tesStoryContextStack.h"

#include "engine/core/hcXML.h"
#include "story/actions/tesActLabel.h"
#include "story/actions/tesAction.h"
#include "story/actions/tesActionList.h"

#include <algorithm>

tesAction* tesStoryContext::TakeNext()
{
    current = list->GetAt(static_cast<size_t>(index));
    return current;
}

tesStoryContextStack::~tesStoryContextStack() = default;

tesStoryContextStack::Running::~Running()
{
    if (--m_stack.m_runningDepth == 0) m_stack.ReleaseRetiredLists();
}

void tesStoryContextStack::ReleaseRetiredLists()
{
    // Moved out first: deleting actions may reach back into the runner.
    std::vector<std::unique_ptr<tesActionList>> retired;
    retired.swap(m_retiredLists);
}

void tesStoryContextStack::Push(tesActionList* list, int32_t index, int32_t ownerUid)
{
    tesStoryContext frame;
    frame.list = list;
    frame.index = index;
    frame.ownerUid = ownerUid;
    frame.generation = ++m_nextGeneration;
    m_frames.push_back(frame);
}

bool tesStoryContextStack::StillCurrent(uint64_t generation, const tesAction* action) const
{
    return !m_frames.empty() && m_frames.back().generation == generation && m_frames.back().current == action;
}

void tesStoryContextStack::Update(float seconds)
{
    if (m_finished) return;
    Running running(*this);
    while (!m_frames.empty()) {
        tesStoryContext& frame = m_frames.back();
        tesAction* current = frame.current;
        if (current == nullptr) {
            tesAction* next = frame.TakeNext();
            if (next == nullptr) {
                Advance();
                return;
            }
            RunFrom(next);
            return;
        }
        // A current action that does not wait has already run (it started the frame that has just ended or
        // a restored game resumed on it): it is passed without being polled.
        if (current->GetWaitKind() != 0) {
            const uint64_t generation = frame.generation;
            current->Update(seconds);
            // The action may have changed the stack (a menu choice jumping, a saved game loaded): the new
            // place runs from the next frame, and the action is not touched again.
            if (!StillCurrent(generation, current) || !current->IsDone()) return;
        }
        Advance();
        if (m_finished) return;
    }
}

void tesStoryContextStack::RunFrom(tesAction* action)
{
    for (;;) {
        const uint64_t generation = m_frames.back().generation;
        // Read before running: the action may be deleted by what it does (a page reloaded, the story
        // restored).
        const bool waits = action->GetWaitKind() != 0;
        action->Execute();
        if (waits) return;
        // Another frame started, the runner was cleared or reloaded, or the frame jumped: the new place
        // runs from the next game frame.
        if (!StillCurrent(generation, action)) return;
        Advance();
        if (m_frames.empty() || m_frames.back().generation != generation) return;
        action = m_frames.back().TakeNext();
        if (action == nullptr) return;
    }
}

void tesStoryContextStack::Advance()
{
    if (m_frames.empty()) return;
    tesStoryContext& frame = m_frames.back();
    frame.current = nullptr;
    const auto count = static_cast<int32_t>(frame.list->GetCount());
    if (frame.index < count && ++frame.index < count) return;
    if (frame.list->IsScreenList()) {
        m_finished = true;
        return;
    }
    Pop(-1);
}

void tesStoryContextStack::Continue(bool force)
{
    if (force) {
        Advance();
        return;
    }
    tesAction* current = GetCurrentAction();
    if (current == nullptr) return;
    Running running(*this);
    current->OnContinue();
}

void tesStoryContextStack::Start(tesActionList* list, int32_t ownerUid)
{
    if (list == nullptr) return;
    auto same = std::find_if(m_frames.rbegin(), m_frames.rend(),
                             [list](const tesStoryContext& frame) { return frame.list == list; });
    if (same != m_frames.rend()) m_frames.erase(std::next(same).base());
    Push(list, 0, ownerUid);
    m_finished = false;
}

void tesStoryContextStack::Pop(int32_t ownerUid)
{
    if (m_frames.empty()) return;
    if (ownerUid == -1) {
        m_frames.pop_back();
    } else {
        auto owned = std::find_if(m_frames.rbegin(), m_frames.rend(),
                                  [ownerUid](const tesStoryContext& frame) { return frame.ownerUid == ownerUid; });
        if (owned != m_frames.rend()) m_frames.erase(std::next(owned).base());
    }
    m_finished = false;
}

void tesStoryContextStack::Clear()
{
    m_frames.clear();
    m_finished = false;
    for (auto& list : m_ownedLists) {
        if (m_runningDepth > 0)
            m_retiredLists.push_back(std::move(list));
    }
    m_ownedLists.clear();
}

bool tesStoryContextStack::GoToLabel(const std::string& name)
{
    if (name.empty()) return false;
    for (size_t depth = 0; depth < m_frames.size(); ++depth) {
        const tesActionList* list = m_frames[m_frames.size() - 1 - depth].list;
        const auto& actions = list->GetActions();
        for (size_t k = 0; k < actions.size(); ++k) {
            auto* label = dynamic_cast<const tesActLabel*>(actions[k]);
            if (label == nullptr || label->GetName() != name) continue;
            for (size_t popped = 0; popped < depth; ++popped) Pop(-1);
            tesStoryContext& frame = m_frames.back();
            frame.index = static_cast<int32_t>(k);
            frame.current = nullptr;
            // A screen's list that had ended runs again from the label.
            m_finished = false;
            return true;
        }
    }
    return false;
}

void tesStoryContextStack::SaveState(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return;
    for (const tesStoryContext& frame : m_frames) {
        // A screen's frame and everything above it belong to the open screen, which a saved game does not
        // keep.
        if (frame.list->IsScreenList()) break;
        xml->AddChild("Context");
        xml->SetInt("index", frame.index);
        if (frame.current != nullptr) {
            xml->AddChild("CurrentAction");
            frame.current->SaveState(xml);
            xml->Leave();
        }
        xml->AddChild("List");
        frame.list->Write(xml);
        xml->Leave();
        xml->Leave();
    }
}

void tesStoryContextStack::LoadState(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return;
    Clear();
    // Whether the top frame's action was running when the game was saved. One that had not started yet (a
    // save made just after a page change, a thread start or a jump) runs from its start instead.
    bool topWasRunning = false;
    if (xml->EnterChild("Context")) {
        do {
            int32_t index = std::max(0, xml->GetInt("index"));
            if (!xml->EnterChild("List")) continue;
            auto list = std::make_unique<tesActionList>();
            list->Read(xml);
            xml->Leave();
            const auto count = static_cast<int32_t>(list->GetCount());
            index = count == 0 ? 0 : std::min(index, count - 1);
            topWasRunning = false;
            if (count > 0 && xml->EnterChild("CurrentAction")) {
                list->GetAt(static_cast<size_t>(index))->LoadState(xml);
                xml->Leave();
                topWasRunning = true;
            }
            Push(list.get(), index, 0);
            m_ownedLists.push_back(std::move(list));
        } while (xml->NextSibling("Context"));
        xml->Leave();
    }
    if (!m_frames.empty() && topWasRunning) {
        if (tesAction* resumed = m_frames.back().TakeNext()) resumed->Skip();
    }
    m_finished = false;
}
