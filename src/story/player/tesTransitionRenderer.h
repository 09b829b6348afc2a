#pragma once
// Plays the page transition when the story moves to a page that asks for one. It owns the two pictures the
// transition works from (target 0: the page being left, target 1: the page being entered) and the running
// transition; it starts a transition for a page, advances and draws it, and captures pages into the
// targets through its queue, which the story application draws at the start of each render pass.
#include "engine/core/hcObservable.h"
#include "story/player/tesRenderTargetQueue.h"

#include <array>
#include <cstdint>

class hcColor;
class hcObject;
class tesPage;
class tesPageTransition;
class tesTransitionRenderer;

template <>
class hcObserver<tesTransitionRenderer> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnTransitionStarted(tesPageTransition* transition) { (void)transition; }
    // The page being entered was captured at the middle of a transition that switches there.
    virtual void OnTransitionCaptured(tesPageTransition* transition) { (void)transition; }
};

class tesTransitionRenderer : public hcObservable<tesTransitionRenderer>, public tesRenderTargetQueue
{
public:
    tesTransitionRenderer();
    ~tesTransitionRenderer() override;

    // Starts the page's transition; false (and nothing announced) without a page, when the page has no
    // transition, an unknown type, or a time that is not a positive number.
    bool StartTransition(tesPage* page);
    // Whether entering the page runs a transition: it has one, of a known kind, with a positive time.
    static bool WillRun(tesPage* page);
    // Takes the transition over and runs it; without one, or with a duration that is not a positive
    // number, nothing runs and the given transition is deleted.
    void BeginTransition(tesPageTransition* transition, float seconds, const hcColor& color);
    void Update(float seconds);
    // Draws the running transition (with the live scene beneath when it asks for it) in the scene root's
    // transform; the story application calls it instead of drawing the scene.
    void Render();
    bool IsRunning() const { return m_transition != nullptr; }
    // False while a transition that waits to complete holds the scene and the story.
    bool KeepsSceneRunning() const { return m_sceneRuns; }
    bool SwitchesMidway() const { return m_switchesMidway; }
    // Queues a picture of the container with the page's background into target 0 or 1.
    void CaptureContainer(int index, hcObject* container, tesPage* page);
    // Makes both targets anew at the canvas size. A running transition and the captures still waiting are
    // moved onto the new targets, so none of them keeps a target that is gone. Targets that were not made
    // yet are only sized: they are made when first needed (a capture, a transition or GetTarget).
    void RecreateTargets(const hcColor& clearColor);
    // Deletes both targets; a running transition loses its pictures and waiting captures are dropped, and
    // none are made again until RecreateTargets.
    void ReleaseTargets();
    void ReleaseTransition();

    tesPageTransition* GetTransition() const { return m_transition; }
    tesRenderTarget* GetTarget(int index);
    // The targets exist (they are made on first need).
    bool HasTargets() const { return m_targets[0] != nullptr; }

private:
    void MakeTargets();

    tesPageTransition* m_transition = nullptr;
    std::array<tesRenderTarget*, 2> m_targets{};
    bool m_targetsWanted = false;
    uint32_t m_clearArgb = 0;
    bool m_sceneRuns = true;
    bool m_switchesMidway = false;
};
