// Mixing 32 voices for 10 s of audio through the null output, against the real-time budget.
// The "x_realtime" counter is seconds of audio produced per second of CPU: 1 is the budget, more is headroom.
// BareDecode32Voices is the floor for DecodeAndMix32Voices: the same WAV bytes decoded and resampled to the
// mixer's format by libavformat, libavcodec and libswresample in a plain loop, 32 voices x 10 passes, with no
// mixing; the ratio DecodeAndMix / BareDecode is what the mixer's decoding path costs on top.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswresample/swresample.h>
}

#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace platform::media;

namespace {

// Shared by all three benchmarks, so the mixer and the bare decoder carry the same load of 32
// voices for 10 s each.
constexpr int kVoices = 32;
constexpr double kSeconds = 10.0;

// A source that costs nothing to read, so that only the mixing is measured.
class SineTable : public AudioSource
{
public:
    explicit SineTable(int hz)
    {
        // One second of interleaved stereo. With a whole number of hertz the table holds complete
        // cycles, so wrapping from its last frame to its first makes no jump in the wave.
        m_table.resize(kRate * 2);
        for (int i = 0; i < kRate; ++i)
            m_table[2 * i] = m_table[2 * i + 1] = 0.2f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kRate));
    }
    // Copies the longest run left before the table's end, wraps, and repeats until the request is
    // filled. With 100 frames left and 256 asked for, it copies 100, sets m_pos to 0, then copies
    // 156. It always returns the full count, so the source never ends.
    int Read(float* lr, int frames) override
    {
        for (int done = 0; done < frames;) {
            const int n = std::min(frames - done, kRate - m_pos);
            std::memcpy(lr + done * 2, m_table.data() + m_pos * 2, size_t(n) * 2 * sizeof(float));
            m_pos = (m_pos + n) % kRate;
            done += n;
        }
        return frames;
    }
    bool Rewind() override { m_pos = 0; return true; }
    bool IsMono() const override { return false; }

private:
    std::vector<float> m_table;
    // Position in frames, not floats, kept in 0..kRate-1 by the modulo in Read, so each pass of
    // its loop has at least one frame to copy.
    int m_pos = 0;
};

// A 44.1 kHz stereo WAV image of `seconds` of tone, decoded and resampled as a real sound would be.
AudioBytes WavTone(double seconds, int hz)
{
    const int rate = 44100, frames = int(seconds * rate);
    std::vector<uint8_t> out;
    // Writes the low `bytes` bytes of v, lowest first, because WAV fields are little-endian.
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8-byte header: 36 further header bytes plus 4 bytes per
    // stereo frame. One second is 44100 frames, so 176400 bytes of samples and 176436 here.
    put(36 + frames * 4, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    // The format block: 16 bytes long, PCM, 2 channels, sample rate, bytes per second, 4 bytes per
    // frame, 16 bits per sample.
    put(16, 4); put(1, 2); put(2, 2); put(rate, 4); put(rate * 4, 4); put(4, 2); put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 4, 4);
    for (int i = 0; i < frames; ++i) {
        // The conversion through int16_t to uint16_t keeps the two's complement bits of negative
        // samples, so put can shift them out as unsigned.
        const auto s = uint16_t(int16_t(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * 6000.0)));
        put(s, 2);
        put(s, 2);
    }
    auto* block = new uint8_t[out.size()];
    std::memcpy(block, out.data(), out.size());
    // The array deleter matches new[]; the default for this pointer type would be a plain delete.
    return {std::shared_ptr<const uint8_t>(block, std::default_delete<uint8_t[]>()), out.size()};
}

// Builds a new mixer with fresh voices for each iteration while the timer is paused, so each run
// starts from the same state. The WAV is made once, before the loop.
void Mix(benchmark::State& state, bool decode)
{
    const AudioBytes wav = decode ? WavTone(1.0, 440) : AudioBytes{};
    for (auto _ : state) {
        state.PauseTiming();
        Mixer mixer;
        NullAudioOutput output;
        output.Open(mixer, nullptr);
        const GroupId group = mixer.CreateGroup("sfx");
        for (int v = 0; v < kVoices; ++v) {
            std::unique_ptr<AudioSource> source;
            if (decode)
                source = OpenAudio(wav, "wav", nullptr);
            else
                source = std::make_unique<SineTable>(220 + 10 * v);
            // The third argument spreads the voices evenly from -1 for the first to 0.9375 for the
            // last.
            mixer.Start(std::move(source), 0.5f, -1.0f + 2.0f * v / kVoices, -1, group);
        }
        state.ResumeTiming();
        output.Advance(kSeconds);
        benchmark::DoNotOptimize(output.FramesRendered());
    }
    // The library scales this by the iterations and divides by the elapsed time: an iteration of
    // 50 ms reports 200.
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// A plain decoder of a WAV image in memory: opened once, then read from the start again for every pass.
class BareDecoder
{
public:
    explicit BareDecoder(const AudioBytes& wav) : m_bytes(wav) {}
    ~BareDecoder()
    {
        swr_free(&m_swr);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_codec);
        avformat_close_input(&m_format);
        // Freed through the context, not the pointer first allocated, because libavformat may
        // replace the buffer. It has to go before the context that holds it, and after the format
        // context that reads through it.
        if (m_io) av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }

    // Call once, before Pass. A failure part way leaves the remaining pointers null, which the
    // destructor accepts.
    bool Open()
    {
        auto* buffer = static_cast<uint8_t*>(av_malloc(16384));
        // The callbacks receive `this`, so the object must stay at one address while open.
        m_io = avio_alloc_context(buffer, 16384, 0, this, &ReadPacket, nullptr, &Seek);
        m_format = avformat_alloc_context();
        // Set before avformat_open_input, which gets no file name and reads through this context
        // instead.
        m_format->pb = m_io;
        if (avformat_open_input(&m_format, nullptr, nullptr, nullptr) < 0) return false;
        if (avformat_find_stream_info(m_format, nullptr) < 0) return false;
        const AVCodec* codec = nullptr;
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
        if (m_stream < 0) return false;
        m_codec = avcodec_alloc_context3(codec);
        avcodec_parameters_to_context(m_codec, m_format->streams[m_stream]->codecpar);
        if (avcodec_open2(m_codec, codec, nullptr) < 0) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        swr_alloc_set_opts2(&m_swr, &stereo, AV_SAMPLE_FMT_FLT, kRate, &m_codec->ch_layout, m_codec->sample_fmt,
                            m_codec->sample_rate, 0, nullptr);
        m_packet = av_packet_alloc();
        m_frame = av_frame_alloc();
        // Room for one second of stereo output per conversion; each conversion overwrites the
        // last.
        m_out.resize(size_t(kRate) * 2);
        return swr_init(m_swr) >= 0;
    }

    // Decodes the whole sound once from its start; returns the frames produced.
    long long Pass()
    {
        av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BACKWARD);
        // The previous pass left the decoder with state from the end of the sound, which must be
        // dropped after seeking.
        avcodec_flush_buffers(m_codec);
        long long produced = 0;
        while (av_read_frame(m_format, m_packet) >= 0) {
            if (m_packet->stream_index == m_stream && avcodec_send_packet(m_codec, m_packet) >= 0) {
                // One packet may give several frames, so the decoder is read until it has none
                // ready.
                while (avcodec_receive_frame(m_codec, m_frame) >= 0) {
                    uint8_t* out = reinterpret_cast<uint8_t*>(m_out.data());
                    produced += swr_convert(m_swr, &out, kRate, const_cast<const uint8_t**>(m_frame->extended_data),
                                            m_frame->nb_samples);
                }
            }
            av_packet_unref(m_packet);
        }
        return produced;
    }

private:
    static int ReadPacket(void* opaque, uint8_t* buf, int size)
    {
        auto* self = static_cast<BareDecoder*>(opaque);
        const int64_t left = int64_t(self->m_bytes.size) - self->m_pos;
        // The end must be reported as AVERROR_EOF; zero is not an end marker for this callback.
        if (left <= 0) return AVERROR_EOF;
        const int n = int(std::min<int64_t>(left, size));
        std::memcpy(buf, self->m_bytes.data.get() + self->m_pos, size_t(n));
        self->m_pos += n;
        return n;
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence)
    {
        auto* self = static_cast<BareDecoder*>(opaque);
        // A query for the total size, which must not move the position.
        if (whence & AVSEEK_SIZE) return int64_t(self->m_bytes.size);
        // This flag may be combined with the origin, so it is removed before the comparisons
        // below.
        whence &= ~AVSEEK_FORCE;
        const int64_t base = whence == SEEK_CUR ? self->m_pos : whence == SEEK_END ? int64_t(self->m_bytes.size) : 0;
        self->m_pos = base + offset;
        return self->m_pos;
    }

    AudioBytes m_bytes;
    int64_t m_pos = 0;
    AVIOContext* m_io = nullptr;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    SwrContext* m_swr = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    std::vector<float> m_out;
};

void BM_BareDecode32Voices(benchmark::State& state)
{
    const AudioBytes wav = WavTone(1.0, 440);
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer, so growth of the vector never moves an open decoder.
        std::vector<std::unique_ptr<BareDecoder>> voices;
        for (int v = 0; v < kVoices; ++v) {
            voices.push_back(std::make_unique<BareDecoder>(wav));
            if (!voices.back()->Open()) {
                state.SkipWithError("the WAV does not open");
                return;
            }
        }
        state.ResumeTiming();
        long long frames = 0;
        // Each voice runs its 10 passes over a one-second sound before the next starts, giving 10
        // s per voice.
        for (auto& voice : voices)
            for (int pass = 0; pass < int(kSeconds); ++pass) frames += voice->Pass();
        benchmark::DoNotOptimize(frames);
    }
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mix32Voices(benchmark::State& state) { Mix(state, false); }
void BM_DecodeAndMix32Voices(benchmark::State& state) { Mix(state, true); }

} // namespace

// UseRealTime bases the iteration count and the rate counter on wall-clock time.
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAndMix32Voices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareDecode32Voices)->Unit(benchmark::kMillisecond)->UseRealTime();
