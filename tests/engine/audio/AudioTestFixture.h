/*
 * Builds the audio system on a null output that records what it mixes, and moves time by hand so
 * that tests give the same result on every run. A test plays FakeAudio resources through the
 * manager, calls Run to step the release clock and the registry together, and then inspects a
 * stream by its id or the recorded level. Each test gets a fresh registry, device and manager,
 * which are destroyed again afterwards.
 */
#pragma once
// The audio set-up on the null output with a hand-driven release clock, and audio resources for tests.
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Clock.h"
#include "platform/media/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

// An audio resource over a file, or over bytes as if they came from a package.
class FakeAudio : public tesPlayableAudio
{
public:
    FakeAudio(std::string name, std::string path) : m_name(std::move(name)), m_path(std::move(path)) {}
    // The packed flag is set on its own, so an empty byte list still counts as packed.
    FakeAudio(std::string name, std::vector<uint8_t> packed, std::string path = "")
        : m_name(std::move(name)), m_path(std::move(path)), m_packed(std::move(packed)), m_isPacked(true)
    {
    }

    std::string GetAudioName() const override { return m_name; }
    bool IsPacked() const override { return m_isPacked; }
    // The caller receives a block from DebugAlloc and has to free it. A failed read leaves both
    // outputs and the counter untouched; an empty resource succeeds with a null block and length
    // 0.
    bool ReadPackedData(void** block, uint32_t* length) override
    {
        if (failRead)
            return false;
        *length = static_cast<uint32_t>(m_packed.size());
        *block = m_packed.empty() ? nullptr : DebugAlloc(*length, __FILE__, __LINE__);
        if (*block)
            std::memcpy(*block, m_packed.data(), m_packed.size());
        ++opened;
        return true;
    }
    void CloseArchiveAsset() override { ++closed; }
    std::string GetSourcePath() const override { return m_path; }

    bool failRead = false;
    int opened = 0;
    int closed = 0;

private:
    std::string m_name;
    std::string m_path;
    std::vector<uint8_t> m_packed;
    bool m_isPacked = false;
};

class AudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto output = std::make_unique<platform::media::NullAudioOutput>();
        // Capture is switched on before the output is moved into the set-up; later the test
        // reaches it only through the device.
        output->SetCapture(true);
        SetUpAudio(std::move(output));
        registry = hcAudioDeviceRegistry::Get();
        registry->SetClock(&clock);
        device = static_cast<tesMixerDevice*>(registry->GetFirstDevice());
        ASSERT_NE(device, nullptr);
        output_ = static_cast<platform::media::NullAudioOutput*>(device->GetOutput());
        manager = tesAudioManager::Get();
    }

    void TearDown() override
    {
        // The manager goes first, while the registry and its device still exist.
        tesAudioManager::Destroy();
        hcAudioDeviceRegistry::Destroy();
    }

    // Frames as the application runs them: the registry advances by dt while the tick moves on.
    void Run(double seconds, double step = 0.05)
    {
        // Rounding keeps a quotient that falls just under a whole number from losing a frame: 1.95
        // / 0.05 must give 39.
        const int frames = static_cast<int>(std::lround(seconds / step));
        for (int i = 0; i < frames; ++i) {
            // The clock moves before the update, so each update already sees the new time.
            clock.Advance(static_cast<uint64_t>(std::lround(step * 1000.0)));
            registry->Update(static_cast<float>(step));
        }
    }

    std::string Tone(const std::string& name, double seconds, int channels = 1)
    {
        return testsounds::WriteToneWav(dir, name, seconds, 48000, channels);
    }

    // Peak level of the captured sound over the last `seconds` (left channel).
    float RecentPeak(double seconds) const
    {
        const auto& c = output_->Captured();
        const size_t frames = static_cast<size_t>(seconds * platform::media::kRate);
        const size_t total = c.size() / 2;
        float peak = 0.0f;
        // Samples are stored as left and right pairs, so frame f has its left sample at 2 * f. A
        // capture shorter than the window is scanned from its start, and an empty one reads as
        // silence.
        for (size_t f = total > frames ? total - frames : 0; f < total; ++f)
            peak = std::max(peak, std::fabs(c[2 * f]));
        return peak;
    }

    hcAudioStreamBase* Stream(int id) const { return device->FindStream(id); }

    testsounds::TempDir dir;
    platform::media::ManualClock clock{100000};
    hcAudioDeviceRegistry* registry = nullptr;
    tesMixerDevice* device = nullptr;
    platform::media::NullAudioOutput* output_ = nullptr;
    tesAudioManager* manager = nullptr;
};
