#pragma once
// A playing sound of some audio back end: play, stop, pause, volume and linear volume fades stepped per frame.
class hcAudioStreamBase
{
public:
    hcAudioStreamBase() = default;
    virtual ~hcAudioStreamBase() = 0;
    hcAudioStreamBase(const hcAudioStreamBase&) = delete;
    hcAudioStreamBase& operator=(const hcAudioStreamBase&) = delete;

    // loopCount: -1 loops forever, 0 plays once.
    virtual bool Play(float volume, float pan, int loopCount) = 0;
    virtual bool Stop() = 0;
    virtual bool SetPaused(bool paused) = 0;
    virtual bool IsLoaded() const = 0;
    virtual const char* GetBackendName() const = 0;
    // One fade step.
    virtual void Update(float elapsed);
    virtual void SetVolume(float volume);
    // Gives the sound data back to the back end.
    virtual void Release() = 0;
    virtual void ApplyVolume(float volume) = 0;

    bool IsPlaying() const { return m_playing; }
    // Linear fade from the current volume to the target over `seconds`. A fade that ends low on its way down
    // stops the stream.
    void FadeTo(float target, float seconds);

    float GetVolume() const { return m_volume; }
    bool IsFading() const { return m_fading; }

protected:
    float m_volume = 1.0f;
    bool m_playing = false;
    float m_fadeProgress = 0.0f;
    bool m_fading = false;
    float m_fadeStart = 0.0f;
    float m_fadeTarget = 0.0f;
    float m_fadeSpeed = 0.0f;
};
