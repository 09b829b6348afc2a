#pragma once
// Announces changes of the project's asset-use counter.
#include "engine/core/hcObservable.h"
#include "story/model/tesNotifierInstance.h"

class tesDependencyNotifier;

template <>
class hcObserver<tesDependencyNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnDependenciesChanged(int code) { (void)code; }
};

class tesDependencyNotifier : public hcObservable<tesDependencyNotifier>, public tesNotifierInstance<tesDependencyNotifier>
{
public:
    // Assets were counted (some may have become used) or uncounted (some may no longer be used).
    enum Code { Counted = 1, Uncounted = 2 };

    void Notify(int code) { NotifyAll(&Observer::OnDependenciesChanged, code); }
};
