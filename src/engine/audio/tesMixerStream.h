#pragma once
// A stream of the mixer back end: one sound (a file or a block of memory) that plays as a mixer voice.
// Each play opens a fresh decoder, so a stream can be played again after it ended or was stopped.
#include "engine/audio/hcAudioStreamBase.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Mixer.h"

#include <memory>
#include <string>

class tesMixerDevice;

class tesMixerStream : public hcAudioStreamBase
{
public:
    // `first` is the decoder opened when the stream was created (on a device that opens aside it may still be
    // opening, and read as empty should the opening fail); later plays reopen the same path or bytes.
    tesMixerStream(tesMixerDevice* device, std::unique_ptr<platform::media::AudioSource> first, std::string path,
                   platform::media::AudioBytes bytes, std::string extension);
    ~tesMixerStream() override;

    bool Play(float volume, float pan, int loopCount) override;
    bool Stop() override;
    bool SetPaused(bool paused) override;
    bool IsLoaded() const override;
    const char* GetBackendName() const override;
    void Release() override;
    void ApplyVolume(float volume) override;

    // The end of the voice: by the mixer (drained on the GUI thread), a stop, or its group's stop.
    void OnChannelEnd();
    platform::media::VoiceId GetVoice() const { return m_voice; }

private:
    std::unique_ptr<platform::media::AudioSource> Reopen(std::string* err) const;

    tesMixerDevice* m_device;
    std::unique_ptr<platform::media::AudioSource> m_ready;
    std::string m_path;
    platform::media::AudioBytes m_bytes; // owned memory block (none for a file); freed with the stream
    std::string m_extension;
    bool m_loaded = true;
    platform::media::VoiceId m_voice = platform::media::kNoVoice;
};
