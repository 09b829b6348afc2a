#pragma once
// Announces changes of the running story's state that scene objects show without a script: a line added to
// the story log (or the log read back from a saved game) and a game saved into or loaded from a slot. The
// story layer relays its story log's and game-state manager's notifications here, so that engine traits can
// observe them without knowing the story's classes.
#include "engine/core/hcObservable.h"

#include <cstdint>

class tesStoryStateNotifier;

template <>
class hcObserver<tesStoryStateNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnStoryLogChanged() {}
    virtual void OnGameStateSaved(int32_t slot) { (void)slot; }
    virtual void OnGameStateLoaded(int32_t slot) { (void)slot; }
};

class tesStoryStateNotifier : public hcObservable<tesStoryStateNotifier>
{
public:
    // Created on first use; lives for the whole process.
    static tesStoryStateNotifier* Get();

    void NotifyStoryLogChanged() { NotifyAll(&Observer::OnStoryLogChanged); }
    void NotifyGameStateSaved(int32_t slot) { NotifyAll(&Observer::OnGameStateSaved, slot); }
    void NotifyGameStateLoaded(int32_t slot) { NotifyAll(&Observer::OnGameStateLoaded, slot); }
};
