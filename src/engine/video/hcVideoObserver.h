#pragma once
// The hooks through which the video players announce playback on the video notifier, each receiving the player
// concerned. Video images listen to the first four, the story's wait action to the last.
#include "engine/graphics/hcVideoNotifier.h"

class hcVideoPlayer;

template <>
class hcObserver<hcVideoNotifier> : public hcObserverBase
{
public:
    virtual ~hcObserver() = default;
    virtual void OnVideoClosed(hcVideoPlayer* player) { (void)player; }
    virtual void OnVideoStarted(hcVideoPlayer* player) { (void)player; }
    virtual void OnVideoStopped(hcVideoPlayer* player) { (void)player; }
    virtual void OnVideoTextureChanged(hcVideoPlayer* player) { (void)player; }
    virtual void OnVideoFinished(hcVideoPlayer* player) { (void)player; }
};
