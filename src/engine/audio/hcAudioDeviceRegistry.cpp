#include "engine/audio/hcAudioDeviceRegistry.h"

#include "platform/media/Clock.h"
#include "platform/os/Tick.h"

namespace {

hcAudioDeviceRegistry* g_registry = nullptr;

constexpr uint32_t kReleaseIntervalMs = 60000;
// A gap longer than this between two frames (a stall, a modal dialog) counts nothing.
constexpr int64_t kMaxGapMs = 1000;

} // namespace

hcAudioDeviceRegistry::hcAudioDeviceRegistry() = default;
hcAudioDeviceRegistry::~hcAudioDeviceRegistry() = default;

hcAudioDeviceRegistry* hcAudioDeviceRegistry::Get()
{
    if (!g_registry)
        g_registry = new hcAudioDeviceRegistry();
    return g_registry;
}

bool hcAudioDeviceRegistry::Exists()
{
    return g_registry != nullptr;
}

void hcAudioDeviceRegistry::Destroy()
{
    if (!g_registry)
        return;
    for (auto& [name, device] : g_registry->m_devices) {
        device->Shutdown();
        device.reset();
    }
    delete g_registry;
    g_registry = nullptr;
}

bool hcAudioDeviceRegistry::Register(hcAudioDevice* device)
{
    if (!device || m_devices.count(device->GetBackendName()) != 0)
        return false;
    if (!device->Initialize())
        return false;
    m_devices[device->GetBackendName()].reset(device);
    return true;
}

bool hcAudioDeviceRegistry::Unregister(const std::string& backendName)
{
    auto it = m_devices.find(backendName);
    if (it == m_devices.end())
        return false;
    it->second->Shutdown();
    m_devices.erase(it);
    return true;
}

hcAudioDevice* hcAudioDeviceRegistry::FindDevice(const std::string& backendName) const
{
    auto it = m_devices.find(backendName);
    return it == m_devices.end() ? nullptr : it->second.get();
}

hcAudioDevice* hcAudioDeviceRegistry::GetFirstDevice() const
{
    return m_devices.empty() ? nullptr : m_devices.begin()->second.get();
}

void hcAudioDeviceRegistry::SetClock(const platform::media::IClock* clock)
{
    m_clock = clock;
    m_ticked = false;
}

uint32_t hcAudioDeviceRegistry::NowMs() const
{
    if (m_clock)
        return static_cast<uint32_t>(m_clock->NowMs());
    return platform::os::TickCount();
}

void hcAudioDeviceRegistry::Update(float elapsed)
{
    for (auto& [name, device] : m_devices)
        device->Update(elapsed);

    const uint32_t now = NowMs();
    // The tick wraps at 2^32; the signed difference is right across the wrap. A clock that stepped back counts
    // nothing rather than being added as a huge unsigned gap.
    int64_t gap = static_cast<int32_t>(now - m_lastTick);
    if (!m_ticked || gap > kMaxGapMs || gap < 0)
        gap = 0;
    m_ticked = true;
    m_lastTick = now;
    m_accumulated += static_cast<uint32_t>(gap);

    if (m_accumulated > kReleaseIntervalMs) {
        for (auto& [name, device] : m_devices)
            device->ReleaseStreams(true);
        m_accumulated = 0;
    }
}

void hcAudioDeviceRegistry::StopAll()
{
    for (auto& [name, device] : m_devices)
        device->StopAllStreams();
}

void hcAudioDeviceRegistry::ReleaseStreams(bool onlyFinished)
{
    for (auto& [name, device] : m_devices)
        device->ReleaseStreams(onlyFinished);
}
