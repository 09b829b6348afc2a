#pragma once
// The process-wide channel through which the editor's panes steer the inspector: what it shows may be out of
// date, or another owner was selected.
#include "engine/core/hcObservable.h"

class hcPropertyNotifier;
class hcPropertyOwner;

template <>
class hcObserver<hcPropertyNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    // What the inspector shows may be out of date.
    virtual void OnPropertiesChanged() {}
    // Show this owner (null for none).
    virtual void OnOwnerSelected(hcPropertyOwner* owner) { (void)owner; }
    // The owner is being destroyed (its own members may be gone already): forget it, read nothing of it.
    virtual void OnOwnerDestroyed(hcPropertyOwner* owner) { (void)owner; }
};

class hcPropertyNotifier : public hcObservable<hcPropertyNotifier>
{
public:
    // Creates the notifier on first use.
    static hcPropertyNotifier* Get();
    // Deletes the notifier without telling its observers; a later Get creates a fresh one.
    static void Destroy();
    static bool Exists();

    void NotifyOwnerDestroyed(hcPropertyOwner* owner) { NotifyAll(&Observer::OnOwnerDestroyed, owner); }

private:
    hcPropertyNotifier() = default;
    ~hcPropertyNotifier() = default;

    static hcPropertyNotifier* s_instance;
};
