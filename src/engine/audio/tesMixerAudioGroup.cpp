/*
 * Passes group operations on to a mixer group that the constructor creates, with kMasterGroup
 * standing for "none", in which case the calls do nothing.
 */
#include "engine/audio/tesMixerAudioGroup.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/audio/tesMixerStream.h"

#include <cstring>

tesMixerAudioGroup::tesMixerAudioGroup(tesMixerDevice* device, const char* name) : hcAudioGroup(name), m_device(device)
{
    if (m_device && m_device->GetMixer())
        m_group = m_device->GetMixer()->CreateGroup(m_name);
}

void tesMixerAudioGroup::AddStream(hcAudioStreamBase* stream)
{
    if (!stream || !HasMixerGroup())
        return;
    // The cast below is valid only for this back end's streams, so others are ignored.
    if (std::strcmp(stream->GetBackendName(), tesMixerDevice::kBackendName) != 0)
        return;
    auto* mixerStream = static_cast<tesMixerStream*>(stream);
    // A stream without a voice is not remembered, so it has to be playing before it is added.
    if (mixerStream->GetVoice() != platform::media::kNoVoice)
        m_device->GetMixer()->MoveToGroup(mixerStream->GetVoice(), m_group);
}

void tesMixerAudioGroup::SetVolume(float volume)
{
    if (HasMixerGroup())
        m_device->GetMixer()->SetGroupVolume(m_group, volume);
}

void tesMixerAudioGroup::SetPaused(bool paused)
{
    if (HasMixerGroup())
        m_device->GetMixer()->SetGroupPaused(m_group, paused);
}

void tesMixerAudioGroup::Stop()
{
    // The mixer returns the voices it stopped; their streams must hear of it, or they would still
    // count as playing.
    if (HasMixerGroup())
        m_device->OnVoicesStopped(m_device->GetMixer()->StopGroup(m_group));
}
