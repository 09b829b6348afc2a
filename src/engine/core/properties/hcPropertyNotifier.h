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

    // Owners call this from their destructors, so that whatever deletes an owner (a cut, an undo, a rebuilt
    // story) no inspector keeps showing it. Does nothing before the notifier exists.
    static void AnnounceDestroyed(hcPropertyOwner* owner);

private:
    hcPropertyNotifier() = default;
    ~hcPropertyNotifier() = default;

    static hcPropertyNotifier* s_instance;
};
