#pragma once
// Plays a video's sound as one voice of our mixer. The decode thread writes into a buffer of its own; the
// mixer's feeder pulls from it. The mixer reads ahead of what is heard, so a voice that started before sound
// was there would stay behind the picture by the silence it was fed. The voice is therefore started (by
// Sync, on the GUI thread) only once enough sound is buffered, cut to the picture's media time, and started
// again after every seek.
#include "platform/media/Mixer.h"
#include "platform/media/video/VideoSoundSink.h"

#include <atomic>
#include <memory>

namespace platform::media {

class MixerVideoSound : public VideoSoundSink
{
public:
    MixerVideoSound(Mixer& mixer, GroupId group, float gain);
    ~MixerVideoSound() override;
    MixerVideoSound(const MixerVideoSound&) = delete;
    MixerVideoSound& operator=(const MixerVideoSound&) = delete;

    void Write(const float* lr, int frames, double time) override;
    void Clear() override;
    void SetPaused(bool paused) override;

    // GUI thread, once per frame: starts, restarts or drops the voice; `position` is the video's media time.
    void Sync(double position);
    void SetGain(float gain);

    VoiceId Voice() const { return m_voice; }
    // Frames written but not yet pulled by the mixer.
    size_t Buffered() const;

    struct Buffer;

private:
    Mixer& m_mixer;
    GroupId m_group;
    float m_gain;
    std::shared_ptr<Buffer> m_buffer;
    VoiceId m_voice = kNoVoice;
    bool m_playing = false;
    size_t m_lastBuffered = 0;
    std::atomic<bool> m_cleared{false};
};

} // namespace platform::media
