#pragma once
// Where a video's own sound goes. The decoder writes converted sound from its thread; the owner of the sink
// (the mixer side) plays it. Keeping this an interface leaves the decoder free of any mixer.
#include <cstdint>

namespace platform::media {

// The one format the decoder writes: float32 stereo interleaved at this rate.
constexpr int kVideoSoundRate = 48000;

class VideoSoundSink
{
public:
    virtual ~VideoSoundSink() = default;
    // Decode thread. `time` is the media time of the first frame, in seconds. Never blocks: sound that does not
    // fit is dropped.
    virtual void Write(const float* lr, int frames, double time) = 0;
    // Forgets buffered sound (after a seek or a restart). Decode thread.
    virtual void Clear() = 0;
    // GUI thread: playback paused or running, so the sound holds still with the picture.
    virtual void SetPaused(bool paused) = 0;
};

} // namespace platform::media
