/*
 * Plays a sound by asking the first registered device for a stream, starting it and moving it into
 * one of four groups. SetUpAudio has to run before that, since it registers the mixer device and
 * hands over the groups; without a device Play returns false, and without groups the group calls
 * do nothing. Music and voice streams are remembered by id, so that the next one can replace them,
 * and m_musicState follows the music for GetMusicState.
 */
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesMixerAudioGroup.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcDebug.h"
#include "platform/media/AudioOutput.h"
#include "platform/os/StoredPath.h"

namespace {

// Made by the first Get and deleted by Destroy; a Get after that makes a fresh manager with no
// groups.
tesAudioManager* g_manager = nullptr;

// Indexed by tesAudioManager::Group, so the order must match the enum: kVocal is 2 and picks
// "vocal".
const char* const kGroupNames[tesAudioManager::kGroupCount] = {"bgm", "sfx", "vocal", "reservd"};


bool ValidIndex(int index)
{
    return index >= 0 && index < tesAudioManager::kGroupCount;
}

} // namespace

tesAudioManager* tesAudioManager::Get()
{
    if (!g_manager)
        g_manager = new tesAudioManager();
    return g_manager;
}

void tesAudioManager::Destroy()
{
    delete g_manager;
    g_manager = nullptr;
}

bool tesAudioManager::Exists()
{
    return g_manager != nullptr;
}

void tesAudioManager::SetGroup(int index, hcAudioGroup* group)
{
    if (ValidIndex(index) && !m_groups[index])
        m_groups[index] = group;
}

hcAudioGroup* tesAudioManager::GetGroup(int index) const
{
    return ValidIndex(index) ? m_groups[index] : nullptr;
}

bool tesAudioManager::Play(tesPlayableAudio* audio, int group, float volume, float pan, int flags)
{
    m_lastAudio = audio;
    hcAudioDevice* device = hcAudioDeviceRegistry::Get()->GetFirstDevice();
    if (!device || !audio)
        return false;

    hcAudioStreamBase* stream = nullptr;
    int id = -1;
    if (audio->IsPacked()) {
        void* block = nullptr;
        uint32_t length = 0;
        if (!audio->ReadPackedData(&block, &length))
            return false;
        // The device owns the block from this call on, even when the call fails, so nothing is
        // freed here. The block is a copy, so the archive asset can be closed right after.
        id = device->CreateSoundFromMemory(block, length, &stream, platform::os::FileExtension(audio->GetSourcePath()).c_str());
        audio->CloseArchiveAsset();
    } else {
        id = device->CreateStream(audio->GetSourcePath().c_str(), &stream);
    }
    if (id < 0 || !stream)
        return false;

    // The start, its group and a cross-fade's starting volume reach the output together.
    hcAudioCommandBatch batch(device);
    const bool loop = (flags & kLoop) != 0;
    if (!stream->Play(volume, pan, loop ? -1 : 0)) {
        LogError(hcDebug::Get(), "Unable to play stream (%s)", audio->GetAudioName().c_str());
        return false;
    }
    // Joining comes after Play because the stream starts in the master group, and a mixer group
    // can move only a stream that already has a voice.
    if (ValidIndex(group) && m_groups[group])
        m_groups[group]->AddStream(stream);

    // The old music is touched only once the new one has started, so a failed start leaves it
    // playing. With volume 0.8 and kCrossFade, the old music fades to 0 over 4 seconds while the
    // new one is set to 0 and rises to 0.8.
    if (group == kMusic) {
        hcAudioStreamBase* old = m_musicStream >= 0 ? device->FindStream(m_musicStream) : nullptr;
        if (old && old->IsPlaying()) {
            if (flags & kCrossFade) {
                old->FadeTo(0.0f, kCrossFadeSeconds);
                stream->SetVolume(0.0f);
                stream->FadeTo(volume, kCrossFadeSeconds);
            } else {
                old->Stop();
            }
        }
        m_musicStream = id;
        m_musicState.assetName = audio->GetAudioName();
        m_musicState.loop = loop;
        m_musicState.pan = pan;
        m_musicState.volume = volume;
        m_musicState.playing = true;
    } else if (group == kVocal) {
        hcAudioStreamBase* old = m_vocalStream >= 0 ? device->FindStream(m_vocalStream) : nullptr;
        if (old && old->IsPlaying())
            old->Stop();
        m_vocalStream = id;
    }
    return true;
}

void tesAudioManager::StopGroup(int index)
{
    if (!ValidIndex(index) || !m_groups[index])
        return;
    m_groups[index]->Stop();
    if (index == kMusic)
        m_musicState.playing = false;
}

void tesAudioManager::StopMusic(float seconds)
{
    hcAudioDevice* device = hcAudioDeviceRegistry::Get()->GetFirstDevice();
    if (!device || m_musicStream < 0)
        return;
    hcAudioStreamBase* music = device->FindStream(m_musicStream);
    if (music && music->IsPlaying())
        music->FadeTo(0.0f, seconds);
    // Cleared at once, though the fade may still sound; GetMusicState can clear this flag but does
    // not set it again.
    m_musicState.playing = false;
}

tesMusicState& tesAudioManager::GetMusicState()
{
    hcAudioDevice* device = hcAudioDeviceRegistry::Exists() ? hcAudioDeviceRegistry::Get()->GetFirstDevice() : nullptr;
    if (device && m_musicStream >= 0) {
        // A music that ended by itself is not playing any more, even before its stream is released.
        hcAudioStreamBase* music = device->FindStream(m_musicStream);
        if (!music || !music->IsPlaying())
            m_musicState.playing = false;
    }
    return m_musicState;
}

void tesAudioManager::SetGroupVolume(int index, float volume)
{
    if (ValidIndex(index) && m_groups[index])
        m_groups[index]->SetVolume(volume);
}

void SetUpAudio(std::unique_ptr<platform::media::AudioOutput> output)
{
    hcAudioDeviceRegistry* registry = hcAudioDeviceRegistry::Get();
    // A second call changes nothing, and an output passed to it is destroyed with the parameter.
    if (registry->FindDevice(tesMixerDevice::kBackendName))
        return;
    auto* device = new tesMixerDevice(std::move(output));
    if (!registry->Register(device)) {
        // The device has logged why; without a device no sound plays and the groups would do nothing.
        delete device;
        return;
    }
    tesAudioManager* manager = tesAudioManager::Get();
    for (int index = 0; index < tesAudioManager::kGroupCount; ++index) {
        // The constructor makes its mixer group only if the device has a mixer by now, so the
        // groups come after Register.
        auto* group = new tesMixerAudioGroup(device, kGroupNames[index]);
        if (!device->AddGroup(group)) {
            delete group;
            continue;
        }
        manager->SetGroup(index, group);
    }
    // Sound effects and previews give way when too many sounds play at once; music and voices never do.
    device->SetStealableGroup(kGroupNames[tesAudioManager::kEffects]);
    device->SetStealableGroup(kGroupNames[tesAudioManager::kReserved]);
}
