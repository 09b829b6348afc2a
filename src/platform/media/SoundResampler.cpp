/*
 * Turns decoded frames of changing formats into interleaved float at one rate and channel count,
 * using libswresample. Convert compares each frame's description with the one the converter was
 * set up for, drains and sets up again when they differ, and then appends through Run. ConvertInto
 * is the shortcut past SampleBuffer for frames that already match. A null m_swr means there is no
 * set-up, and the next Convert with a frame makes one.
 */
#include "platform/media/SoundResampler.h"

#include <algorithm>
#include <cstring>

#include "platform/media/FfmpegLibrary.h"

namespace platform::media {

std::string SoundFormatProblem(int sampleRate, int channels)
{
    if (sampleRate < kMinSoundRate || sampleRate > kMaxSoundRate)
        return "sample rate " + std::to_string(sampleRate) + " Hz is outside " + std::to_string(kMinSoundRate) +
               " Hz to " + std::to_string(kMaxSoundRate / 1000) + " kHz";
    if (channels < 1 || channels > kMaxSoundChannels)
        return std::to_string(channels) + " channels (at most " + std::to_string(kMaxSoundChannels) +
               " can be played)";
    return {};
}

float* SampleBuffer::Extend(size_t samples)
{
    // Growing at least doubles the storage, so repeated small appends stay cheap. It also moves
    // the samples, so pointers from earlier calls to Data or Extend no longer hold.
    if (m_size + samples > m_capacity) {
        const size_t capacity = std::max(m_size + samples, m_capacity * 2);
        std::unique_ptr<float[]> grown(new float[capacity]);
        if (m_size > 0)
            std::memcpy(grown.get(), m_data.get(), m_size * sizeof(float));
        m_data = std::move(grown);
        m_capacity = capacity;
    }
    float* room = m_data.get() + m_size;
    m_size += samples;
    return room;
}

SoundResampler::SoundResampler(int outChannels, int outRate) : m_outChannels(outChannels), m_outRate(outRate) {}

SoundResampler::~SoundResampler()
{
    if (m_swr != nullptr) swr_free(&m_swr);
}

bool SoundResampler::Convert(const AVFrame* frame, SampleBuffer& out)
{
    // Draining before any set-up succeeds with nothing added, as no converter holds sound yet.
    if (frame == nullptr)
        return m_swr == nullptr || Run(nullptr, out);
    const Input input = Describe(*frame);
    if (m_swr == nullptr || !(input == m_input)) {
        // What the old set-up still holds belongs before this frame.
        if (m_swr != nullptr && !Run(nullptr, out))
            return false;
        if (!SetUp(input, *frame))
            return false;
    }
    return Run(frame, out);
}

int SoundResampler::ConvertInto(const AVFrame& frame, float* out, int capacity)
{
    // The library's figure is an upper bound that counts sound still held inside, so a frame that
    // passes cannot overrun `out`. Returning -1 leaves the converter untouched, and the same frame
    // can go to Convert.
    if (m_swr == nullptr || !(Describe(frame) == m_input) || swr_get_out_samples(m_swr, frame.nb_samples) > capacity)
        return -1;
    uint8_t* target = reinterpret_cast<uint8_t*>(out);
    const int got = swr_convert(m_swr, &target, capacity, const_cast<const uint8_t**>(frame.extended_data),
                                frame.nb_samples);
    return got > 0 ? got : 0;
}

SoundResampler::Input SoundResampler::Describe(const AVFrame& frame)
{
    Input input;
    input.channels = frame.ch_layout.nb_channels;
    // The mask is valid only in native order; other orders use that union differently.
    input.mask = frame.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? frame.ch_layout.u.mask : 0;
    input.rate = frame.sample_rate;
    input.format = frame.format;
    return input;
}

void SoundResampler::Restart()
{
    // Setting up again with unchanged parameters keeps the filter and clears the history.
    if (m_swr != nullptr && swr_init(m_swr) < 0)
        swr_free(&m_swr);
}

bool SoundResampler::SetUp(const Input& input, const AVFrame& frame)
{
    // Freed first, so that any refusal below leaves m_swr null and the next frame is examined
    // afresh.
    swr_free(&m_swr);
    m_problem = SoundFormatProblem(input.rate, input.channels);
    if (!m_problem.empty())
        return false;
    if (input.format < 0) {
        m_problem = "unknown sample format";
        return false;
    }
    AVChannelLayout in{};
    // Without named channels only their count is known, so the default layout for that count
    // stands in.
    if (frame.ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, input.channels);
    else if (av_channel_layout_copy(&in, &frame.ch_layout) < 0)
        av_channel_layout_default(&in, input.channels);
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m_outChannels);
    const int rc = swr_alloc_set_opts2(&m_swr, &outLayout, AV_SAMPLE_FMT_FLT, m_outRate, &in,
                                       static_cast<AVSampleFormat>(input.format), input.rate, 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&outLayout);
    if (rc < 0 || swr_init(m_swr) < 0) {
        swr_free(&m_swr);
        m_problem = "the sound's " + std::to_string(input.channels) + " channels cannot be converted";
        return false;
    }
    // Recorded only after success, so m_input describes the live converter whenever m_swr is set.
    m_input = input;
    return true;
}

bool SoundResampler::Run(const AVFrame* frame, SampleBuffer& out)
{
    const int inSamples = frame != nullptr ? frame->nb_samples : 0;
    const int capacity = swr_get_out_samples(m_swr, inSamples);
    if (capacity <= 0)
        return true;
    const size_t start = out.Size();
    // Reserves the upper bound, then gives back the rest: with stereo output, room for 1100 frames
    // adds 2200 floats, and if 1024 arrive the size ends at start + 2048. A failed conversion
    // returns to start, leaving earlier samples intact.
    uint8_t* target = reinterpret_cast<uint8_t*>(out.Extend(static_cast<size_t>(capacity) * m_outChannels));
    const int got = swr_convert(m_swr, &target, capacity,
                                frame != nullptr ? const_cast<const uint8_t**>(frame->extended_data) : nullptr,
                                inSamples);
    out.Truncate(start + static_cast<size_t>(got > 0 ? got : 0) * static_cast<size_t>(m_outChannels));
    return got >= 0;
}

} // namespace platform::media
