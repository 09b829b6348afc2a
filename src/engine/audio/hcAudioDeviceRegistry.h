#pragma once
// The process-wide set of audio devices by back-end name. It advances them every frame and, once a minute of
// frame time, releases the streams that have finished.
#include "engine/audio/hcAudioDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform::media {
class IClock;
}

class hcAudioDeviceRegistry
{
public:
    static hcAudioDeviceRegistry* Get();
    static void Destroy();
    static bool Exists();

    // Initialises the device and keeps it on success (the registry then owns it). A device that fails, or
    // whose back-end name is taken, stays with the caller.
    bool Register(hcAudioDevice* device);
    bool Unregister(const std::string& backendName);
    hcAudioDevice* FindDevice(const std::string& backendName) const;
    // The device with the smallest name: the one the story layer plays on.
    hcAudioDevice* GetFirstDevice() const;

    void Update(float elapsed);
    void StopAll();
    void ReleaseStreams(bool onlyFinished);

    // The millisecond clock of the release timer (the system tick unless a test sets another); null restores it.
    void SetClock(const platform::media::IClock* clock);

private:
    hcAudioDeviceRegistry();
    ~hcAudioDeviceRegistry();

    uint32_t NowMs() const;

    std::map<std::string, std::unique_ptr<hcAudioDevice>> m_devices;
    uint32_t m_lastTick = 0;
    uint32_t m_accumulated = 0;
    bool m_ticked = false;
    const platform::media::IClock* m_clock = nullptr;
};
