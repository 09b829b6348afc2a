#pragma once
// Decodes one video file on a thread of its own. Pictures are converted to 32-bit BGRA and handed over under a
// lock as a VideoFrame; the GUI thread copies the newest one into its texture. The video's sound, when there
// is a sound sink, is converted to the sink's format and written as it is decoded.
//
// Time comes from a millisecond clock (steady time by default, a hand-driven one in tests). A picture is
// handed over once the media time reaches it; pictures that are already late when a newer one is due are
// replaced before anyone sees them.
#include "platform/media/video/VideoFrame.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace platform::media {

class VideoSoundSink;

class VideoDecoder
{
public:
    using ClockMs = std::function<uint64_t()>;

    struct Options
    {
        // false: nothing decodes until Pump is called (deterministic tests).
        bool threaded = true;
        // Monotonic milliseconds; empty means steady wall time.
        ClockMs clock;
        // Receives the sound; null leaves the sound undecoded.
        VideoSoundSink* sound = nullptr;
    };

    enum class Event
    {
        Complete,    // the last picture has been shown and the sound has played out
        StreamError, // reading the file failed before its end; treated as the end of the data
        SoundDropped, // the sound cannot be played (SoundDropReason says why); the pictures go on silent
    };

    // The largest picture a video may have: the decoder holds a few pictures of this size in memory.
    static constexpr int kMaxPictureSide = 16384;
    static constexpr long long kMaxPicturePixels = 8192LL * 8192LL;

    // Why the last Open failed.
    enum class OpenError
    {
        None,
        Unreadable,    // missing, unreadable or not a media file
        NoVideoStream, // a media file without pictures
        NoPicture,     // pictures that cannot be decoded
    };

    VideoDecoder();
    explicit VideoDecoder(Options options);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file (any extension: the content decides) with its best video stream and, when present, its
    // best sound stream, and decodes the first picture. Stopped at the start afterwards. False with *err set
    // when the file cannot be read, has no video stream or yields no picture.
    bool Open(const std::string& path, std::string* err);
    // Stops and joins the decode thread, then frees everything. Safe to call at any time.
    void Close();
    bool IsOpen() const;
    OpenError GetOpenError() const { return m_openError; }

    // Run starts or resumes the clock; Pause and Stop hold it where it is (Stop keeps the position too).
    // Each returns false when nothing is open.
    bool Run();
    bool Pause();
    bool Stop();
    bool IsRunning() const;
    // Moves to the given second; decoding restarts at the nearest earlier key picture and pictures before the
    // target are skipped. False when nothing is open.
    bool Seek(double seconds);
    // Media time in seconds.
    double Position() const;
    // Seconds, or 0 when the file does not say.
    double Duration() const;
    bool HasSound() const;

    int Width() const;
    int Height() const;

    // The newest picture. Read it only while holding FrameLock.
    std::mutex& FrameLock();
    const VideoFrame& Frame() const;

    // Takes the oldest pending event; GUI thread.
    bool PollEvent(Event& event);
    // Why the sound was given up (after a SoundDropped event); empty while it plays.
    std::string SoundDropReason() const;

    // Unthreaded decoders only: decode and hand over everything that is due at the clock's current time.
    void Pump();

private:
    struct Impl;
    Options m_options;
    std::unique_ptr<Impl> m_impl;
    OpenError m_openError = OpenError::None;
    VideoFrame m_emptyFrame;
    std::mutex m_emptyLock;
};

} // namespace platform::media
