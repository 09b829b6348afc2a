#include "editor/app/UndoStack.h"

#include "engine/core/hcDebug.h"
#include "story/app/tesApplication.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

namespace {
UndoStack* g_undoStack = nullptr;

// Every push, undo and redo changes the story: the project is marked modified, so that closing asks first.
void MarkProjectModified()
{
    if (tesApplication* app = tesApplication::Get()) app->MarkProjectModified();
}
} // namespace

UndoStack* UndoStack::Get()
{
    if (g_undoStack == nullptr) g_undoStack = new UndoStack();
    return g_undoStack;
}

bool UndoStack::Exists() { return g_undoStack != nullptr; }

void UndoStack::DestroyInstance()
{
    UndoStack* stack = g_undoStack;
    g_undoStack = nullptr;
    delete stack;
}

UndoStack::~UndoStack() { Clear(); }

void UndoStack::Drop(tesUndo* command)
{
    command->Discard();
    delete command;
}

void UndoStack::DropAll(std::deque<tesUndo*>& list)
{
    // Taken off the list before they are dropped: a command's Discard must never find itself still listed.
    std::deque<tesUndo*> dropped;
    dropped.swap(list);
    for (tesUndo* command : dropped) Drop(command);
}

void UndoStack::Push(tesUndo* command)
{
    if (command == nullptr) return;
    MarkProjectModified();
    m_undo.push_back(command);
    DropAll(m_redo);
    if (m_undo.size() > m_limit) {
        tesUndo* oldest = m_undo.front();
        m_undo.pop_front();
        Drop(oldest);
    }
}

bool UndoStack::IsStoryPlaying()
{
    tesStoryManager* story = tesStoryManager::Get();
    tesStoryPlayer* player = story != nullptr ? story->GetStoryPlayer() : nullptr;
    return player != nullptr && player->IsPlaying();
}

bool UndoStack::CanUndo() const { return !m_undo.empty() && !IsStoryPlaying(); }

bool UndoStack::CanRedo() const { return !m_redo.empty() && !IsStoryPlaying(); }

void UndoStack::Step(std::deque<tesUndo*>& from, std::deque<tesUndo*>& to, bool undo)
{
    if (from.empty() || m_running) return;
    if (IsStoryPlaying()) {
        LogWarning(hcDebug::Get(), "%s is not available while the story is being played", undo ? "Undo" : "Redo");
        return;
    }
    m_running = true;
    // Panes that show previews take them back before the story changes.
    tesSceneNotifier::Get()->Notify(tesSceneNotifier::UndoStarting);
    // An observer may have pushed (a pending edit committed): the step is the last one now listed.
    if (!from.empty()) {
        tesUndo* command = from.back();
        from.pop_back();
        if (undo)
            command->Undo();
        else
            command->Redo();
        to.push_back(command);
        MarkProjectModified();
    }
    m_running = false;
}

void UndoStack::Undo() { Step(m_undo, m_redo, true); }

void UndoStack::Redo() { Step(m_redo, m_undo, false); }

void UndoStack::Clear()
{
    DropAll(m_undo);
    DropAll(m_redo);
}

std::string UndoStack::GetUndoLabel() const
{
    const tesUndo* next = PeekUndo();
    return next != nullptr ? "Undo " + next->GetDescription() + "\tCtrl+Z" : "Undo\tCtrl+Z";
}

std::string UndoStack::GetRedoLabel() const
{
    const tesUndo* next = PeekRedo();
    return next != nullptr ? "Redo " + next->GetDescription() + "\tCtrl+Y" : "Redo\tCtrl+Y";
}
