#include "platform/media/SdlAudioOutput.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Mixer.h"

#include <SDL.h>

#include <chrono>

namespace platform::media {

bool SdlAudioOutput::Open(Mixer& mixer, std::string* err)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (err)
            *err = SDL_GetError();
        return false;
    }
    m_subsystemStarted = true;
    m_mixer = &mixer;
    m_mixer->SetFeedRequest([this] {
        std::lock_guard<std::mutex> lock(m_wakeMutex);
        m_wake.notify_one();
    });

    SDL_AudioSpec want{};
    want.freq = kRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = kBlockFrames;
    want.callback = &SdlAudioOutput::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card needs, so the mixer keeps its one format.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
        if (err)
            *err = SDL_GetError();
        Close();
        return false;
    }

    m_running = true;
    m_mixer->FillBuffers();
    m_feeder = std::thread(&SdlAudioOutput::FeederLoop, this);
    SDL_PauseAudioDevice(m_device, 0);
    return true;
}

void SdlAudioOutput::Close()
{
    if (m_device != 0) {
        SDL_CloseAudioDevice(m_device);
        m_device = 0;
    }
    if (m_feeder.joinable()) {
        {
            std::lock_guard<std::mutex> lock(m_wakeMutex);
            m_running = false;
        }
        m_wake.notify_all();
        m_feeder.join();
    }
    m_running = false;
    if (m_mixer != nullptr)
        m_mixer->SetFeedRequest(nullptr);
    if (m_subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_subsystemStarted = false;
    }
    m_mixer = nullptr;
}

void SdlAudioOutput::Callback(void* self, uint8_t* stream, int bytes)
{
    auto* output = static_cast<SdlAudioOutput*>(self);
    const int frames = bytes / static_cast<int>(sizeof(float) * kChannels);
    output->m_mixer->Render(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioOutput::FeederLoop()
{
    std::unique_lock<std::mutex> lock(m_wakeMutex);
    while (m_running) {
        lock.unlock();
        m_mixer->FillBuffers();
        lock.lock();
        // Sleeps until the mixer asks for a top-up (a voice started, a ring with room for one); the rings hold
        // about a third of a second, so the timeout is only a safety net.
        m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return !m_running || m_mixer->NeedsFeeding(); });
    }
}

} // namespace platform::media
