#pragma once
// Plays the mixer on the default sound card through SDL2: SDL's callback mixes, a feeder thread decodes ahead.
#include "platform/media/AudioOutput.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::media {

class SdlAudioOutput : public AudioOutput
{
public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override { Close(); }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    bool Open(Mixer& mixer, std::string* err) override;
    void Close() override;
    bool Realtime() const override { return true; }

private:
    static void Callback(void* self, uint8_t* stream, int bytes);
    void FeederLoop();

    Mixer* m_mixer = nullptr;
    uint32_t m_device = 0;
    bool m_subsystemStarted = false;
    std::thread m_feeder;
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_running{false};
};

} // namespace platform::media
