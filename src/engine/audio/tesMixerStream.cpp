/*
 * Plays one sound as a mixer voice and keeps what is needed to open it again. The first Play uses
 * up the decoder passed to the constructor, and later ones reopen the path or bytes through the
 * device. While the stream sounds, m_voice names its voice; OnChannelEnd resets it, whether the
 * stream stops itself or the device reports the end.
 */
#include "engine/audio/tesMixerStream.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/core/hcDebug.h"

using platform::media::kNoVoice;

tesMixerStream::tesMixerStream(tesMixerDevice* device, std::unique_ptr<platform::media::AudioSource> first,
                               std::string path, platform::media::AudioBytes bytes, std::string extension)
    : m_device(device), m_ready(std::move(first)), m_path(std::move(path)), m_bytes(std::move(bytes)),
      m_extension(std::move(extension))
{
}

tesMixerStream::~tesMixerStream()
{
    Stop();
}

bool tesMixerStream::IsLoaded() const
{
    // Means that the stream was not released and a mixer exists, not that its sound could be
    // decoded.
    return m_loaded && m_device && m_device->GetMixer();
}

const char* tesMixerStream::GetBackendName() const
{
    return tesMixerDevice::kBackendName;
}

std::unique_ptr<platform::media::AudioSource> tesMixerStream::Reopen(std::string* err) const
{
    return m_device->OpenSource(m_path, m_bytes, m_extension, err);
}

bool tesMixerStream::Play(float volume, float pan, int loopCount)
{
    if (!IsLoaded())
        return false;
    // The stream can hold one voice only, so the old one is stopped before its id is overwritten.
    Stop();
    std::string err;
    std::unique_ptr<platform::media::AudioSource> source = m_ready ? std::move(m_ready) : Reopen(&err);
    if (!source) {
        LogError(hcDebug::Get(), "Failed to load audio stream buffer (%s)", err.c_str());
        return false;
    }
    platform::media::VoiceId stolen = kNoVoice;
    m_voice = m_device->GetMixer()->Start(std::move(source), volume, pan, loopCount, platform::media::kMasterGroup,
                                          false, &stolen);
    // At the voice limit the mixer may stop another sound to make room, and that sound's stream
    // has to forget its voice.
    if (stolen != kNoVoice)
        m_device->OnVoicesStopped({stolen});
    // The stream's volume is the one it sounds at, so that a later fade starts from there instead of jumping.
    m_volume = volume;
    m_playing = true;
    return true;
}

bool tesMixerStream::Stop()
{
    if (!IsLoaded() || m_voice == kNoVoice)
        return false;
    const bool stopped = m_device->GetMixer()->Stop(m_voice);
    // Done here rather than at the next Update, so the stream is idle as soon as Stop returns.
    OnChannelEnd();
    return stopped;
}

bool tesMixerStream::SetPaused(bool paused)
{
    if (!IsLoaded() || m_voice == kNoVoice)
        return false;
    return m_device->GetMixer()->SetPaused(m_voice, paused);
}

void tesMixerStream::Release()
{
    m_ready.reset();
    m_bytes = {};
    m_path.clear();
    // With the path and bytes gone nothing can be reopened, so Play returns false from here on.
    m_loaded = false;
}

void tesMixerStream::ApplyVolume(float volume)
{
    if (m_voice != kNoVoice && m_device && m_device->GetMixer())
        m_device->GetMixer()->SetVolume(m_voice, volume);
}

void tesMixerStream::OnChannelEnd()
{
    m_playing = false;
    m_voice = kNoVoice;
}
