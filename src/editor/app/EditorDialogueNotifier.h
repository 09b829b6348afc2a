#pragma once
// Requests for a new dialogue line (Ctrl+Enter in the scene view, Enter in the inspector) and for an action of
// a given type (the action catalogue); the event pane answers by adding the action to its list.
#include "engine/core/hcObservable.h"

#include <string>

class EditorDialogueNotifier;

template <>
class hcObserver<EditorDialogueNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnNewDialogueRequested() {}
    virtual void OnInsertActionRequested(const std::string& typeId) { (void)typeId; }
};

class EditorDialogueNotifier : public hcObservable<EditorDialogueNotifier>
{
public:
    static EditorDialogueNotifier* Get();
    static void DestroyInstance();

    void RequestNewDialogue() { NotifyAll(&Observer::OnNewDialogueRequested); }
    void RequestInsertAction(const std::string& typeId) { NotifyAll(&Observer::OnInsertActionRequested, typeId); }
};
