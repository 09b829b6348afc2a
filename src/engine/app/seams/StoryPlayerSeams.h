#pragma once
// What the story application needs of the actions and the story player. Seams the player subsystem fills;
// until then nothing plays.
#include "engine/core/hcObservable.h"

class tesPage;
class tesStoryPlayer;

template <>
class hcObserver<tesStoryPlayer> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnPlayStarted() {}
    virtual void OnPageExit(tesPage* page) { (void)page; }
    virtual void OnPageEnter(tesPage* page) { (void)page; }
    virtual void OnPlayStopped() {}
};

class tesStoryPlayer : public hcObservable<tesStoryPlayer>
{
public:
    bool IsPlaying() const { return false; }
    float GetSpeed() const { return 1.0f; }
    tesPage* GetPrecedingPage() const { return nullptr; }
    void PlayFromPage(tesPage* page) { (void)page; }
    void Update(float seconds) { (void)seconds; }
};

struct InteractiveMenuRuntime
{
    static void Destroy() {}
};
