// The engine's smoke program: starts, reports what it can do, and exits.
// It grows with the engine (window, drawing, sound) until the editor takes over as the program to run.
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/DebugAlloc.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A generated tone handed over as packed bytes (a mono 16-bit WAV image), as a package would hand a sound.
class ToneAudio : public tesPlayableAudio
{
public:
    ToneAudio(const char* name, double hz) : m_name(name)
    {
        const int rate = 48000, frames = rate * 2;
        auto put = [this](uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i)
                m_wav.push_back(uint8_t(v >> (8 * i)));
        };
        m_wav.insert(m_wav.end(), {'R', 'I', 'F', 'F'});
        put(36 + frames * 2, 4);
        m_wav.insert(m_wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
        put(16, 4); put(1, 2); put(1, 2); put(rate, 4); put(rate * 2, 4); put(2, 2); put(16, 2);
        m_wav.insert(m_wav.end(), {'d', 'a', 't', 'a'});
        put(frames * 2, 4);
        for (int i = 0; i < frames; ++i)
            put(uint16_t(int16_t(std::lround(std::sin(2.0 * M_PI * hz * i / rate) * 8000.0))), 2);
    }
    std::string GetAudioName() const override { return m_name; }
    bool IsPacked() const override { return true; }
    bool ReadPackedData(void** block, uint32_t* length) override
    {
        *length = uint32_t(m_wav.size());
        *block = DebugAlloc(*length, __FILE__, __LINE__);
        std::memcpy(*block, m_wav.data(), m_wav.size());
        return true;
    }
    void CloseArchiveAsset() override {}
    std::string GetSourcePath() const override { return std::string(m_name) + ".wav"; }

private:
    const char* m_name;
    std::vector<uint8_t> m_wav;
};

// Plays a looping tone in the music group, cross-fades to a second one and reports the two volumes.
void AudioSmoke()
{
    SetUpAudio();
    hcAudioDeviceRegistry* registry = hcAudioDeviceRegistry::Get();
    hcAudioDevice* device = registry->GetFirstDevice();
    tesAudioManager* manager = tesAudioManager::Get();
    ToneAudio low("low", 220.0), high("high", 330.0);
    manager->Play(&low, tesAudioManager::kMusic, 0.8f, 0.0f, tesAudioManager::kLoop);
    const int first = manager->GetMusicStreamId();
    constexpr float kStep = 0.02f;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 50)
            manager->Play(&high, tesAudioManager::kMusic, 0.8f, 0.0f, tesAudioManager::kLoop | tesAudioManager::kCrossFade);
        registry->Update(kStep);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (frame % 50 == 49) {
            hcAudioStreamBase* a = device ? device->FindStream(first) : nullptr;
            hcAudioStreamBase* b = device ? device->FindStream(manager->GetMusicStreamId()) : nullptr;
            std::printf("  %.1f s: low %.2f%s, high %.2f\n", (frame + 1) * kStep, a ? a->GetVolume() : 0.0f,
                        a && a->IsPlaying() ? "" : " (stopped)", b && b != a ? b->GetVolume() : 0.0f);
        }
    }
    std::printf("Music now: %s\n", manager->GetMusicState().assetName.c_str());
    tesAudioManager::Destroy();
    hcAudioDeviceRegistry::Destroy();
}

} // namespace

int main(int argc, char** argv)
{
    std::printf("Tessivo engine smoke program\n");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--audio") == 0) {
            std::printf("Audio: a tone in the music group, cross-faded to a second one\n");
            AudioSmoke();
        }
    }
    return 0;
}
