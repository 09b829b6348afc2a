#include "platform/media/video/MixerVideoSound.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace platform::media {

// Two seconds of sound, comfortably more than the decoder's lead.
struct MixerVideoSound::Buffer
{
    static constexpr size_t kFrames = 2 * kVideoSoundRate;

    void Write(const float* lr, size_t frames, double time)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (count == 0) headTime = time;
        const size_t n = std::min(frames, kFrames - count);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = ((start + count + i) % kFrames) * 2;
            samples[at] = lr[i * 2];
            samples[at + 1] = lr[i * 2 + 1];
        }
        count += n;
    }

    // A reader from before the last Clear gets nothing: its voice is on the way out, and what is buffered now
    // belongs to the voice that replaces it.
    size_t Read(float* lr, size_t frames, uint64_t readerGeneration)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (readerGeneration != generation) return 0;
        const size_t n = std::min(frames, count);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = ((start + i) % kFrames) * 2;
            lr[i * 2] = samples[at];
            lr[i * 2 + 1] = samples[at + 1];
        }
        Advance(n);
        return n;
    }

    // Forgets the sound that lies before the media time.
    void DropBefore(double time)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const double late = (time - headTime) * kVideoSoundRate;
        if (late >= 1.0) Advance(std::min(count, static_cast<size_t>(std::floor(late))));
    }

    void Advance(size_t n)
    {
        start = (start + n) % kFrames;
        count -= n;
        headTime += static_cast<double>(n) / kVideoSoundRate;
    }

    void Clear()
    {
        std::lock_guard<std::mutex> lock(mutex);
        start = 0;
        count = 0;
        ++generation;
    }

    uint64_t Generation() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return generation;
    }

    size_t Count() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }

    mutable std::mutex mutex;
    std::vector<float> samples = std::vector<float>(kFrames * 2, 0.0f);
    size_t start = 0;
    size_t count = 0;
    double headTime = 0.0; // media time of the first buffered frame
    uint64_t generation = 0;
};

namespace {

// Sound buffered before the voice starts: a little more than the mixer reads ahead.
constexpr size_t kStartFrames = kVideoSoundRate / 2;

// The voice's source: whatever the decoder has written, then silence. It never reports an end.
class BufferSource : public AudioSource
{
public:
    explicit BufferSource(std::shared_ptr<MixerVideoSound::Buffer> buffer)
        : m_buffer(std::move(buffer)), m_generation(m_buffer->Generation())
    {
    }

    int Read(float* lr, int frames) override
    {
        const size_t got = m_buffer->Read(lr, static_cast<size_t>(frames), m_generation);
        std::fill(lr + got * 2, lr + static_cast<size_t>(frames) * 2, 0.0f);
        return frames;
    }
    bool Rewind() override { return true; }
    bool IsMono() const override { return false; }

private:
    std::shared_ptr<MixerVideoSound::Buffer> m_buffer;
    uint64_t m_generation;
};

} // namespace

MixerVideoSound::MixerVideoSound(Mixer& mixer, GroupId group, float gain)
    : m_mixer(mixer), m_group(group), m_gain(gain), m_buffer(std::make_shared<Buffer>())
{
}

MixerVideoSound::~MixerVideoSound()
{
    if (m_voice != kNoVoice) m_mixer.Stop(m_voice);
}

void MixerVideoSound::Write(const float* lr, int frames, double time)
{
    if (frames > 0) m_buffer->Write(lr, static_cast<size_t>(frames), time);
}

void MixerVideoSound::Clear()
{
    m_buffer->Clear();
    m_cleared = true;
}

void MixerVideoSound::SetPaused(bool paused)
{
    m_playing = !paused;
    if (m_voice != kNoVoice) m_mixer.SetPaused(m_voice, paused);
}

void MixerVideoSound::Sync(double position)
{
    // What the mixer read ahead before a seek belongs to the old position.
    if (m_cleared.exchange(false) && m_voice != kNoVoice) {
        m_mixer.Stop(m_voice);
        m_voice = kNoVoice;
    }
    if (m_voice != kNoVoice || !m_playing) return;
    m_buffer->DropBefore(position);
    const size_t buffered = m_buffer->Count();
    // Start with enough sound, or with what there is once the decoder has stopped adding (the file's end).
    const bool ready = buffered >= kStartFrames || (buffered > 0 && buffered == m_lastBuffered);
    m_lastBuffered = buffered;
    if (!ready) return;
    m_voice = m_mixer.Start(std::make_unique<BufferSource>(m_buffer), m_gain, 0.0f, 0, m_group);
}

void MixerVideoSound::SetGain(float gain)
{
    m_gain = gain;
    if (m_voice != kNoVoice) m_mixer.SetVolume(m_voice, gain);
}

size_t MixerVideoSound::Buffered() const { return m_buffer->Count(); }

} // namespace platform::media
