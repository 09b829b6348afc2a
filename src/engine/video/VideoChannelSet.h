#pragma once
// The three video channels of the process, updated, paused and restored by the application frame, and the
// no-video placeholder shown by video images whose channel has nothing to show.
#include "engine/video/hcVideoPlayer.h"

class hcTexture;

class VideoChannelSet
{
public:
    static constexpr int kChannels = 3;

    static VideoChannelSet* Get();
    static void Destroy();
    static bool Exists();

    // Channel 0-2; null for any other index.
    hcVideoPlayer* GetChannel(int index);

    void Update();
    // Pauses every channel, remembering which were playing; ResumeAll restarts exactly those.
    void PauseAll();
    void ResumeAll();
    void StopAll(bool close);
    bool IsAnyPlaying() const;
    // After a device reset: every channel gets a new texture; channels that were playing go on playing.
    void RestoreAll();

    // The no-video picture (owned from here on; replacing it deletes the previous one). May be null.
    static void SetPlaceholder(hcTexture* texture);
    static hcTexture* GetPlaceholder();

private:
    VideoChannelSet() = default;
    ~VideoChannelSet();

    hcVideoPlayer m_channels[kChannels];
    bool m_resume[kChannels] = {false, false, false};
};
