#pragma once
// The audio device on our own mixer (decoding by FFmpeg, output through SDL, or the null output when there is
// no sound card or a test drives time by hand).
#include "engine/audio/hcAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class tesMixerDevice : public hcAudioDevice
{
public:
    static constexpr const char* kBackendName = "Mixer";
    // Voices above this number take the place of the oldest sound effect or preview.
    static constexpr size_t kVoiceLimit = 64;

    // Without an output, Initialize picks one: the null output when $TESSIVO_AUDIO_OUTPUT is "null", else the
    // sound card, falling back to the null output with a warning.
    explicit tesMixerDevice(std::unique_ptr<platform::media::AudioOutput> output = nullptr);
    ~tesMixerDevice() override;

    bool Initialize() override;
    void Shutdown() override;
    // Plays the elapsed time on a non-realtime output, reports ended voices, then steps the fades.
    void Update(float elapsed) override;
    const char* GetBackendName() const override { return kBackendName; }
    bool IsSupportedExtension(const char* extension) const override;
    int CreateStream(const char* path, hcAudioStreamBase** stream) override;
    int CreateSoundFromMemory(void* block, uint32_t length, hcAudioStreamBase** stream,
                              const char* extension = nullptr) override;
    void BeginCommandBatch() override;
    void EndCommandBatch() override;

    // Sounds of this group may be stopped to make room when the voice limit is reached.
    void SetStealableGroup(const std::string& name);

    // End notifications for voices that were stopped (by a stream, a group or the voice limit).
    void OnVoicesStopped(const std::vector<platform::media::VoiceId>& voices);

    // Sounds opened on a worker (off by default): a stream is made and started at once and sounds from when
    // its decoder is ready, so the thread that plays it never waits for the media libraries or the file. A
    // missing or empty file still fails at once; other failures are logged at the next Update and the sound
    // ends. The runner's window plays this way; the editor keeps telling at once what cannot be played.
    void SetOpensAside(bool on) { m_opensAside = on; }
    bool OpensAside() const { return m_opensAside; }
    // A decoder for a file (`bytes` empty) or a block of memory, opened here or aside.
    std::unique_ptr<platform::media::AudioSource> OpenSource(const std::string& path,
                                                             const platform::media::AudioBytes& bytes,
                                                             const std::string& extension, std::string* err);

    platform::media::Mixer* GetMixer() const { return m_mixer.get(); }
    platform::media::AudioOutput* GetOutput() const { return m_output.get(); }

private:
    void NotifyEnded(platform::media::VoiceId voice);
    void LogFailedOpens();

    // Reasons of sounds that failed to open aside, written by the workers and logged on the GUI thread.
    struct FailedOpens
    {
        std::mutex mutex;
        std::vector<std::string> messages;
    };
    std::shared_ptr<FailedOpens> m_failedOpens = std::make_shared<FailedOpens>();
    bool m_opensAside = false;
    std::unique_ptr<platform::media::Mixer> m_mixer;
    std::unique_ptr<platform::media::AudioOutput> m_output;
};
