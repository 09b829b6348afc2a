#pragma once
// The audio device on our own mixer (decoding by FFmpeg, output through SDL, or the null output when there is
// no sound card or a test drives time by hand).
#include "engine/audio/hcAudioDevice.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"

#include <memory>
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

    platform::media::Mixer* GetMixer() const { return m_mixer.get(); }
    platform::media::AudioOutput* GetOutput() const { return m_output.get(); }

private:
    void NotifyEnded(platform::media::VoiceId voice);

    std::unique_ptr<platform::media::Mixer> m_mixer;
    std::unique_ptr<platform::media::AudioOutput> m_output;
};
