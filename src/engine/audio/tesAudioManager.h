#pragma once
// Plays audio resources into the four fixed channel groups: 0 "bgm" (one music, optionally cross-faded),
// 1 "sfx" (effects, side by side), 2 "vocal" (one voice at a time) and 3 "reservd" (the editor's preview).
// Remembers the music for saved games.
#include "platform/media/AudioOutput.h"

#include <cstdint>
#include <memory>
#include <string>

class hcAudioGroup;
class tesPlayableAudio;

struct tesMusicState
{
    std::string assetName;
    float volume = 1.0f;
    float pan = 0.0f;
    bool loop = false;
    bool playing = false;
};

class tesAudioManager
{
public:
    enum Group { kMusic = 0, kEffects = 1, kVocal = 2, kReserved = 3, kGroupCount = 4 };
    enum Flags { kLoop = 1, kCrossFade = 2 };
    static constexpr float kCrossFadeSeconds = 4.0f;

    static tesAudioManager* Get();
    static void Destroy();
    static bool Exists();

    // The first group set for an index stays.
    void SetGroup(int index, hcAudioGroup* group);
    hcAudioGroup* GetGroup(int index) const;

    // True when the stream started; a stream that could not be made or started is false (and logged).
    bool Play(tesPlayableAudio* audio, int group, float volume, float pan, int flags);
    void StopGroup(int index);
    // Fades the music out over `seconds` (0 or less: at once).
    void StopMusic(float seconds);
    // The music for saved games; "playing" is false once the music stream has ended or is gone.
    tesMusicState& GetMusicState();
    void SetGroupVolume(int index, float volume);

    int GetMusicStreamId() const { return m_musicStream; }
    int GetVocalStreamId() const { return m_vocalStream; }

private:
    tesAudioManager() = default;

    hcAudioGroup* m_groups[kGroupCount] = {};
    int32_t m_musicStream = -1;
    int32_t m_vocalStream = -1;
    tesMusicState m_musicState;
    tesPlayableAudio* m_lastAudio = nullptr;
};

// Builds the audio set-up once: the mixer device, registered with the device registry, and its four groups
// handed to the audio manager. A given output replaces the automatic choice (tests pass the null output).
void SetUpAudio(std::unique_ptr<platform::media::AudioOutput> output = nullptr);
