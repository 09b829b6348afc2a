#pragma once
// What the story application needs of the actions and the story player: the player, the page-transition
// renderer and its snapshot queue. Seams the player subsystem fills; until then
// nothing plays and no transition runs.
#include "engine/core/hcObservable.h"
#include "engine/text/TextRenderScale.h"

class hcColor;
class hcContainer;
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

class tesTransitionRenderer
{
public:
    bool Start(tesPage* page) { return (void)page, false; }
    void Update(float seconds) { (void)seconds; }
    bool IsActive() const { return false; }
    bool KeepsSceneRunning() const { return true; }
    void Render() {}
    void CaptureScene(int target, hcContainer* container, tesPage* page) { (void)target, (void)container, (void)page; }
    void ReleaseTransition() {}
    void RecreateTargets(const hcColor& clearColor) { (void)clearColor; }
    void RenderQueuedSnapshots() {}
};

class tesRenderTargetQueue
{
};

struct InteractiveMenuRuntime
{
    static void Destroy() {}
};
