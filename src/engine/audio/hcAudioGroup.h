#pragma once
// A named channel group of an audio device: volume, pause and stop for every sound in it.
#include <string>

class hcAudioStreamBase;

class hcAudioGroup
{
public:
    explicit hcAudioGroup(const char* name) : m_name(name ? name : "") {}
    virtual ~hcAudioGroup() = default;
    hcAudioGroup(const hcAudioGroup&) = delete;
    hcAudioGroup& operator=(const hcAudioGroup&) = delete;

    virtual void AddStream(hcAudioStreamBase* stream) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetPaused(bool paused) = 0;
    virtual void Stop() = 0;

    const std::string& GetName() const { return m_name; }

protected:
    std::string m_name;
};
