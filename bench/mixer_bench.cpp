// Mixing 32 voices for 10 s of audio through the null output, against the real-time budget.
// The "x_realtime" counter is seconds of audio produced per second of CPU: 1 is the budget, more is headroom.
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Mixer.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace platform::media;

namespace {

constexpr int kVoices = 32;
constexpr double kSeconds = 10.0;

// A source that costs nothing to read, so that only the mixing is measured.
class SineTable : public AudioSource
{
public:
    explicit SineTable(int hz)
    {
        m_table.resize(kRate * 2);
        for (int i = 0; i < kRate; ++i)
            m_table[2 * i] = m_table[2 * i + 1] = 0.2f * static_cast<float>(std::sin(2.0 * M_PI * hz * i / kRate));
    }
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
    int m_pos = 0;
};

// A 44.1 kHz stereo WAV image of `seconds` of tone, decoded and resampled as a real sound would be.
AudioBytes WavTone(double seconds, int hz)
{
    const int rate = 44100, frames = int(seconds * rate);
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(uint8_t(v >> (8 * i)));
    };
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put(36 + frames * 4, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4); put(1, 2); put(2, 2); put(rate, 4); put(rate * 4, 4); put(4, 2); put(16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put(frames * 4, 4);
    for (int i = 0; i < frames; ++i) {
        const auto s = uint16_t(int16_t(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * 6000.0)));
        put(s, 2);
        put(s, 2);
    }
    auto* block = new uint8_t[out.size()];
    std::memcpy(block, out.data(), out.size());
    return {std::shared_ptr<const uint8_t>(block, std::default_delete<uint8_t[]>()), out.size()};
}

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
            mixer.Start(std::move(source), 0.5f, -1.0f + 2.0f * v / kVoices, -1, group);
        }
        state.ResumeTiming();
        output.Advance(kSeconds);
        benchmark::DoNotOptimize(output.FramesRendered());
    }
    state.counters["x_realtime"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Mix32Voices(benchmark::State& state) { Mix(state, false); }
void BM_DecodeAndMix32Voices(benchmark::State& state) { Mix(state, true); }

} // namespace

BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeAndMix32Voices)->Unit(benchmark::kMillisecond)->UseRealTime();
