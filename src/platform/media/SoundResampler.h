#pragma once
// Converts decoded sound frames to interleaved float at one output rate and channel count. A stream may
// change its layout, rate or sample format between frames (concatenated recordings do), so the converter
// follows each frame's own description and is set up anew whenever it changes; what the old set-up still
// held is emitted first. Formats it cannot take (absurd rates from a broken header, more channels than a
// layout can name) are refused with a reason instead of being handed to the library.
#include <cstddef>
#include <memory>
#include <string>

struct AVFrame;
struct SwrContext;

namespace platform::media {

// The sound the resampler takes in. Outside these rates its set-up can take many seconds; beyond this
// many channels there is no standard layout to fold into stereo.
constexpr int kMinSoundRate = 1;
constexpr int kMaxSoundRate = 768000;
constexpr int kMaxSoundChannels = 24;

// Empty when a sound of this rate and channel count can be converted, otherwise why not.
std::string SoundFormatProblem(int sampleRate, int channels);

// Converted samples waiting to be taken. It only grows its storage, and never clears what it adds (the
// converter writes it at once), so refilling it costs nothing beyond the conversion.
class SampleBuffer
{
public:
    const float* Data() const { return m_data.get(); }
    size_t Size() const { return m_size; }
    void Clear() { m_size = 0; }
    // Room for `samples` more at the end, counted in the size until Truncate gives back what went unused.
    float* Extend(size_t samples);
    void Truncate(size_t size) { m_size = size < m_size ? size : m_size; }

private:
    std::unique_ptr<float[]> m_data;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

class SoundResampler
{
public:
    SoundResampler(int outChannels, int outRate);
    ~SoundResampler();
    SoundResampler(const SoundResampler&) = delete;
    SoundResampler& operator=(const SoundResampler&) = delete;

    // Appends the frame's sound to `out` (outChannels floats per frame). A null frame drains what the
    // converter still holds. False (and Problem() says why) when the frame's format cannot be converted.
    bool Convert(const AVFrame* frame, SampleBuffer& out);
    // Converts the frame straight into `out` when the set-up already fits it and the result surely fits in
    // `capacity` frames; returns the frames written, or -1 when Convert must be used instead.
    int ConvertInto(const AVFrame& frame, float* out, int capacity);
    // Forgets the sound held inside, so that the next frame converts as if it were the first.
    void Restart();
    const std::string& Problem() const { return m_problem; }

private:
    struct Input
    {
        int channels = 0;
        uint64_t mask = 0; // 0 when the channels are not named
        int rate = 0;
        int format = -1;
        bool operator==(const Input&) const = default;
    };

    static Input Describe(const AVFrame& frame);
    bool SetUp(const Input& input, const AVFrame& frame);
    bool Run(const AVFrame* frame, SampleBuffer& out);

    SwrContext* m_swr = nullptr;
    Input m_input;
    int m_outChannels;
    int m_outRate;
    std::string m_problem;
};

} // namespace platform::media
