#pragma once
// Announces edits of actions to the editor's panes.
#include "engine/core/hcObservable.h"
#include "story/model/tesNotifierInstance.h"

class tesAction;
class tesActionNotifier;

template <>
class hcObserver<tesActionNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // An action's settings were edited; none when an action event's settings changed.
    virtual void OnActionChanged(tesAction* action) { (void)action; }
    // Write back what is still being edited: object markup is about to be refreshed from the engine objects.
    virtual void OnCommitEdits() {}
    virtual void OnDialogueLayoutChanged() {}
};

class tesActionNotifier : public hcObservable<tesActionNotifier>, public tesNotifierInstance<tesActionNotifier>
{
public:
    void NotifyActionChanged(tesAction* action) { NotifyAll(&Observer::OnActionChanged, action); }
    void CommitEdits() { NotifyAll(&Observer::OnCommitEdits); }
    void NotifyDialogueLayout() { NotifyAll(&Observer::OnDialogueLayoutChanged); }
};
