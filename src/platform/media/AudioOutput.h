#pragma once
// Where the mixer's sound goes: a sound card through SDL, or nowhere (tests and machines without sound).
#include <string>
#include <vector>

namespace platform::media {

class Mixer;

class AudioOutput
{
public:
    virtual ~AudioOutput() = default;
    // Starts pulling from the mixer. False with *err set when the output cannot be used.
    virtual bool Open(Mixer& mixer, std::string* err) = 0;
    virtual void Close() = 0;
    // True when the output pulls sound by itself in real time; false when the owner must call Advance.
    virtual bool Realtime() const = 0;
    // Plays `seconds` of sound at once (only meaningful when not realtime).
    virtual void Advance(double seconds) { (void)seconds; }
};

// Renders exactly as much sound as it is told to, on the calling thread: deterministic, for tests and as the
// fallback when no sound card can be opened. It can keep what it rendered for inspection.
class NullAudioOutput : public AudioOutput
{
public:
    bool Open(Mixer& mixer, std::string* err) override;
    void Close() override { m_mixer = nullptr; }
    bool Realtime() const override { return false; }
    void Advance(double seconds) override;
    // Renders an exact number of frames.
    void AdvanceFrames(long long frames);

    void SetCapture(bool capture) { m_capture = capture; }
    // Stereo interleaved frames rendered while capture was on.
    const std::vector<float>& Captured() const { return m_captured; }
    void ClearCaptured() { m_captured.clear(); }
    long long FramesRendered() const { return m_framesRendered; }

private:
    Mixer* m_mixer = nullptr;
    double m_remainder = 0.0;
    bool m_capture = false;
    std::vector<float> m_captured;
    long long m_framesRendered = 0;
};

} // namespace platform::media
