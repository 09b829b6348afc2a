#pragma once
// One video channel: a file decoded on its own thread (platform::media::VideoDecoder, over FFmpeg) into a
// texture held by an hcTextureRenderer, with the file's sound played through the mixer. Playback events go out
// through the video notifier. Everything here runs on the GUI thread; pictures reach the texture in Update and
// Lock, never from the decode thread.
#include "engine/core/Conversions.h"
#include "platform/media/video/VideoDecoder.h"

#include <memory>
#include <mutex>
#include <string>

class hcDXTexture;
class hcTextureRenderer;
namespace platform::media {
class MixerVideoSound;
}

class hcVideoPlayer
{
public:
    hcVideoPlayer();
    virtual ~hcVideoPlayer();
    hcVideoPlayer(const hcVideoPlayer&) = delete;
    hcVideoPlayer& operator=(const hcVideoPlayer&) = delete;

    bool Open(const std::string& path, bool autoplay);
    void Close();
    bool Play();
    bool Stop();
    bool Pause();
    // Only while playing.
    bool Seek(double seconds);
    void SetVolume(float volume);
    void SetLoop(bool loop) { m_loop = loop; }
    bool IsPlaying() const { return m_playing; }
    bool IsOpened() const { return m_opened; }
    bool GetLoop() const { return m_loop; }

    // Once per frame: brings the texture up to date and handles at most one playback event.
    void Update();
    // After a device reset: a new texture holding the current picture; announces the change.
    void RecreateTexture();

    // What a video image draws: the channel's texture, else the no-video placeholder's, else nothing.
    hcDXTexture* GetTexture() const;
    hcPoint GetVideoSize() const;
    hcPoint GetTextureSize() const;

    // Drawing the texture happens between these; the newest decoded picture is copied in first.
    void Lock();
    void Unlock();

    // The volume of the video's sound in hundredths of a decibel: silence below 0.1, 0 at 1.
    static int VolumeToLevel(float volume);
    // The same as a linear gain for the mixer, at most 1.
    static float VolumeToGain(float volume);

    // Decoding set-up for channels opened afterwards (tests run without the thread on a hand-driven clock).
    void SetDecoderOptions(bool threaded, platform::media::VideoDecoder::ClockMs clock);
    platform::media::VideoDecoder* GetDecoder() const { return m_decoder.get(); }

private:
    enum class Failure { None, Source, Pin, Render, Texture };
    Failure BuildGraph(const std::string& path);
    void RefreshTexture();

    std::unique_ptr<platform::media::MixerVideoSound> m_sound;
    std::unique_ptr<platform::media::VideoDecoder> m_decoder;
    std::unique_ptr<hcTextureRenderer> m_renderer;
    std::unique_lock<std::mutex> m_frameLock;
    uint64_t m_uploadedSerial = 0;
    bool m_opened = false;
    bool m_playing = false;
    bool m_loop = true;
    float m_volume = 1.0f;
    bool m_threaded = true;
    platform::media::VideoDecoder::ClockMs m_clock;
};
