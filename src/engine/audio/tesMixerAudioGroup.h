#pragma once
// A channel group of the mixer back end.
#include "engine/audio/hcAudioGroup.h"
#include "platform/media/Mixer.h"

class tesMixerDevice;

class tesMixerAudioGroup : public hcAudioGroup
{
public:
    // Creates the mixer group; without a running mixer the group exists but does nothing.
    tesMixerAudioGroup(tesMixerDevice* device, const char* name);

    void AddStream(hcAudioStreamBase* stream) override;
    void SetVolume(float volume) override;
    void SetPaused(bool paused) override;
    void Stop() override;

    bool HasMixerGroup() const { return m_group != platform::media::kMasterGroup; }
    platform::media::GroupId GetMixerGroup() const { return m_group; }

private:
    tesMixerDevice* m_device;
    platform::media::GroupId m_group = platform::media::kMasterGroup;
};
