#pragma once
// The story model's view of the player above it. The model is the bottom of the story layer: it holds its
// player through this interface and hears of play through the player's notifier declared here, and never
// includes the player itself.
#include "engine/core/hcObservable.h"

#include <cstdint>
#include <memory>

class tesActionList;
class tesPage;
class tesStoryManager;
class tesStoryPlayer;

template <>
class hcObserver<tesStoryPlayer> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnPlayStarted() {}
    // The page may be null.
    virtual void OnPageLeaving(tesPage* page) { (void)page; }
    virtual void OnPageEntered(tesPage* page) { (void)page; }
    virtual void OnPlayStopped() {}
};

class tesStoryPlayback
{
public:
    virtual ~tesStoryPlayback() = default;

    // The player itself, for the layers above the model.
    virtual tesStoryPlayer* GetPlayer() = 0;
    // Tells its observers when play starts and stops and when pages are entered and left.
    virtual hcObservable<tesStoryPlayer>& GetPlayNotifier() = 0;
    virtual bool IsPlaying() const = 0;
    virtual tesPage* GetPrecedingPage() const = 0;
    // A screen opened: its actions run above the page's under the screen's uid; a list already running for
    // that screen starts again from its beginning.
    virtual void RunScreenActions(tesActionList* actions, int32_t screenUid) = 0;
    // The screen closed: its frame goes wherever it is.
    virtual void StopScreenActions(int32_t screenUid) = 0;
};

// The player of that story, made by the player layer.
std::unique_ptr<tesStoryPlayback> CreateStoryPlayback(tesStoryManager* story);
