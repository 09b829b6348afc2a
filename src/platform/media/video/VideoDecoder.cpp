/*
 * Opens a video file with FFmpeg and plays its pictures and sound against a media clock. Step is
 * the engine: it carries out a pending seek, decodes sound ahead, keeps one converted picture
 * pending, and swaps it into the shown frame when its time has come. Loop runs Step on a worker
 * thread; without a thread, Pump does so on the caller's. The public methods change the clock and
 * seek request under the control mutex, while demuxer and decoder state stays with the decoding
 * side. Results come back through the frame lock and an event queue with its own lock.
 */
#include "platform/media/video/VideoDecoder.h"

#include "platform/media/SoundResampler.h"
#include "platform/media/video/VideoSoundSink.h"

#include "platform/media/FfmpegLibrary.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

namespace platform::media {
namespace {

// How far the sound is decoded ahead of the picture, so that the mixer never runs dry between pictures.
constexpr double kSoundLead = 0.5;
// Bound on the pictures' packets held back meanwhile (a file whose sound lies far from its pictures).
constexpr size_t kMaxQueuedPackets = 256;

// Default clock. It is monotonic, so a change of the system's wall time does not make the media
// time jump.
uint64_t SteadyMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::string AvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Also used for frame rates: 1/25 gives 0.04 and 25/1 gives 25. A zero denominator gives 0, which
// Start takes as an unknown rate.
double Seconds(AVRational r) { return r.den != 0 ? static_cast<double>(r.num) / r.den : 0.0; }

// A stream's timestamps start where the stream says; the decoder counts media time from there.
int64_t StartOf(const AVStream* stream) { return stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0; }

// On success the caller owns the context in `out`. On failure `out` is left as it was and a
// half-built context is freed here, so the caller has nothing to undo.
bool OpenCodec(AVFormatContext* format, int index, AVCodecContext** out)
{
    const AVCodec* codec = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    if (codec == nullptr) return false;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (context == nullptr) return false;
    if (avcodec_parameters_to_context(context, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0) {
        avcodec_free_context(&context);
        return false;
    }
    *out = context;
    return true;
}

} // namespace

struct VideoDecoder::Impl
{
    ~Impl()
    {
        if (!ffmpeg::Loaded()) return; // nothing was ever opened
        DropQueuedPackets();
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }

    bool OpenInput(std::string* err);
    bool Start(std::string* err);
    bool Step();
    bool DecodeNextPicture();
    void ReadPacket();
    void DecodeSound();
    bool WriteSound(double time);
    void DropSound(const std::string& reason);
    void ConvertPicture();
    void Present();
    void DoSeek(double target);
    bool DecodeSoundAhead(double now);
    // The loop frees through a copy of the pointer, so the queue holds dangling pointers until
    // clear() runs.
    void DropQueuedPackets()
    {
        for (AVPacket* queued : videoPackets) av_packet_free(&queued);
        videoPackets.clear();
    }
    void Loop();
    // The caller must hold `control`. `base` is the media time at which the clock was last started
    // or moved: with base 2.0 and 1500 ms gone since runStart, the result is 3.5. While paused it
    // is just `base`.
    double MediaTimeLocked() const
    {
        return running ? base + static_cast<double>(clock() - runStart) / 1000.0 : base;
    }
    void Post(Event event)
    {
        std::lock_guard<std::mutex> lock(eventLock);
        events.push_back(event);
    }

    std::string path;
    // Moves forward as Start gets further, so that after a failure it names the stage that was
    // reached.
    OpenError openError = OpenError::Unreadable;
    ClockMs clock;
    VideoSoundSink* sound = nullptr;

    // Everything from here to the control block belongs to whoever decodes: the thread, or the Pump caller.
    AVFormatContext* format = nullptr;
    // The audio context is null when there is no usable sound. It is opened only if a sink exists,
    // so code that finds it non-null may use `sound` without a check.
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoStream = -1;
    int audioStream = -1;
    SwsContext* scaler = nullptr;
    SoundResampler resampler{2, kVideoSoundRate};
    AVPacket* packet = nullptr;
    // Shared by picture and sound decoding. That works because DecodeNextPicture reads packets,
    // and so decodes sound, only when the video decoder has just returned no frame.
    AVFrame* frame = nullptr;
    SampleBuffer soundScratch;
    int width = 0;
    int height = 0;
    // Fallback of 25 pictures per second, kept when the file gives no usable rate.
    double pictureDuration = 0.04;
    double duration = 0.0;

    // The next picture, converted but not yet due. `hasPending` tells whether its contents count;
    // after Present the vector holds the previously shown pixels as a spare buffer.
    std::vector<uint32_t> pending;
    double pendingTime = 0.0;
    bool hasPending = false;
    // Negative means that no picture has been decoded since the start or the last seek.
    double lastPictureTime = -1.0;
    bool demuxEnded = false;
    bool videoFlushed = false;
    // Picture packets read while decoding sound ahead, in file order.
    std::deque<AVPacket*> videoPackets;
    // Media time up to which sound has been decoded; DecodeSoundAhead measures its lead from here.
    double soundWrittenUntil = 0.0;
    bool videoDrained = false;
    double endTime = 0.0;   // the end of the last picture or sound seen
    double skipBefore = 0.0; // pictures and sound that end before this are dropped (after a seek)
    bool completePosted = false;

    // Control, shared with the GUI thread.
    mutable std::mutex control;
    std::condition_variable wake;
    bool quit = false;
    bool running = false;
    double base = 0.0;
    uint64_t runStart = 0;
    bool seekPending = false;
    double seekTarget = 0.0;

    // Guards `shown`, which the decoding side replaces while the GUI reads it.
    std::mutex frameLock;
    VideoFrame shown;

    // Guards both the event queue and the reason below it.
    mutable std::mutex eventLock;
    std::deque<Event> events;
    std::string soundDropReason;

    std::thread worker;
};

bool VideoDecoder::Impl::OpenInput(std::string* err)
{
    if (!ffmpeg::Load(err)) return false;
    int r = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
    if (r < 0) {
        *err = "cannot open '" + path + "': " + AvError(r);
        return false;
    }
    r = avformat_find_stream_info(format, nullptr);
    if (r < 0) {
        *err = "cannot read the streams of '" + path + "': " + AvError(r);
        return false;
    }
    return true;
}

// Runs on the thread that calls Open, before any worker exists, and decodes up to the first
// picture. Sound packets that lie before that picture are decoded on the way, so the sink may
// already receive sound here.
bool VideoDecoder::Impl::Start(std::string* err)
{
    if (!OpenInput(err)) return false;
    videoStream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoStream < 0) {
        *err = "'" + path + "' has no video stream";
        openError = OpenError::NoVideoStream;
        return false;
    }
    openError = OpenError::NoPicture;
    if (!OpenCodec(format, videoStream, &video)) {
        *err = "no decoder for the video stream of '" + path + "'";
        return false;
    }
    width = video->width;
    height = video->height;
    if (width <= 0 || height <= 0) {
        *err = "'" + path + "' gives no picture size";
        return false;
    }
    // The product is computed in 64 bits so that it cannot overflow before it is compared.
    if (width > kMaxPictureSide || height > kMaxPictureSide ||
        static_cast<long long>(width) * height > kMaxPicturePixels) {
        *err = "the pictures of '" + path + "' are too large (" + std::to_string(width) + "x" +
               std::to_string(height) + ")";
        return false;
    }
    // FFmpeg gives this in units of 1/AV_TIME_BASE second. An unknown length leaves `duration` at
    // 0.
    if (format->duration != AV_NOPTS_VALUE) duration = static_cast<double>(format->duration) / AV_TIME_BASE;
    AVStream* stream = format->streams[videoStream];
    const double rate = Seconds(av_guess_frame_rate(format, stream, nullptr));
    if (rate > 0.0) pictureDuration = 1.0 / rate;

    audioStream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoStream, nullptr, 0);
    // A sound that cannot be decoded or converted only silences the video.
    if (audioStream >= 0 && sound != nullptr) {
        // The format is checked before a decoder is opened, so a sound that cannot be converted
        // costs no codec context.
        const AVCodecParameters* params = format->streams[audioStream]->codecpar;
        const std::string problem = SoundFormatProblem(params->sample_rate, params->ch_layout.nb_channels);
        if (!problem.empty()) DropSound(problem);
        else if (!OpenCodec(format, audioStream, &audio)) DropSound("no decoder for the sound");
    }

    packet = av_packet_alloc();
    frame = av_frame_alloc();
    if (packet == nullptr || frame == nullptr) {
        *err = "out of memory";
        return false;
    }
    while (!hasPending && !videoDrained) DecodeNextPicture();
    if (!hasPending) {
        *err = "no picture could be decoded from '" + path + "'";
        return false;
    }
    // The first picture shows at once, even before playback starts.
    Present();
    return true;
}

// One round of work; returns whether anything was done, which tells Loop and Pump to call again at
// once. A late picture is not skipped: each round presents at most one, so a backlog is worked off
// in quick succession.
bool VideoDecoder::Impl::Step()
{
    double now = 0.0;
    bool seek = false;
    double target = 0.0;
    {
        // The seek request and the time are taken under one lock, so `now` already belongs to the
        // position being sought.
        std::lock_guard<std::mutex> lock(control);
        if (seekPending) {
            seek = true;
            target = seekTarget;
            seekPending = false;
        }
        now = MediaTimeLocked();
    }
    bool progressed = false;
    if (seek) {
        DoSeek(target);
        progressed = true;
    }
    // Sound goes first so that its lead is restored before time is spent on converting a picture.
    progressed |= DecodeSoundAhead(now);
    if (!hasPending && !videoDrained) progressed |= DecodeNextPicture();
    if (hasPending && pendingTime <= now) {
        Present();
        progressed = true;
    }
    // The end is the later of picture and sound: if the last picture ends at 10.0 and the sound at
    // 10.2, Complete waits for 10.2. The flag keeps it from being posted again before the next
    // seek.
    if (videoDrained && !hasPending && !completePosted && now >= endTime) {
        completePosted = true;
        Post(Event::Complete);
        progressed = true;
    }
    return progressed;
}

// Pulls frames from the decoder and feeds it a packet whenever it asks for more, until a picture
// is pending or none can follow. Returns true in both cases, since draining counts as progress for
// Step.
bool VideoDecoder::Impl::DecodeNextPicture()
{
    const AVStream* stream = format->streams[videoStream];
    const double timeBase = Seconds(stream->time_base);
    for (;;) {
        const int r = avcodec_receive_frame(video, frame);
        if (r == 0) {
            double time = lastPictureTime < 0.0 ? 0.0 : lastPictureTime + pictureDuration;
            if (frame->best_effort_timestamp != AV_NOPTS_VALUE)
                time = static_cast<double>(frame->best_effort_timestamp - StartOf(stream)) * timeBase;
            const double length = frame->pkt_duration > 0 ? frame->pkt_duration * timeBase : pictureDuration;
            lastPictureTime = time;
            endTime = std::max(endTime, time + length);
            // A seek lands on an earlier key picture, and what follows must be decoded but not
            // shown. With a target of 3.50 and pictures 0.04 long, the one at 3.44 is dropped,
            // while the one at 3.48 lasts until 3.52 and is kept.
            if (time + length <= skipBefore) {
                av_frame_unref(frame);
                continue;
            }
            ConvertPicture();
            av_frame_unref(frame);
            pendingTime = time;
            hasPending = true;
            return true;
        }
        // The decoder is drained, or broken beyond use: either way no picture follows.
        if (r != AVERROR(EAGAIN) || videoFlushed) {
            videoDrained = true;
            return true;
        }
        // The decoder has just asked for input, so it can take this packet. Queued packets go
        // before newly read ones, which keeps them in file order.
        if (!videoPackets.empty()) {
            AVPacket* queued = videoPackets.front();
            videoPackets.pop_front();
            // A damaged packet is skipped; the decoder resynchronises on the next key picture.
            avcodec_send_packet(video, queued);
            av_packet_free(&queued);
        } else if (demuxEnded) {
            // A null packet starts draining: the decoder hands out the pictures it still holds for
            // reordering and then reports the end.
            avcodec_send_packet(video, nullptr);
            videoFlushed = true;
        } else {
            ReadPacket();
        }
    }
}

// Reads one packet and sorts it: picture packets are queued, sound is decoded at once, other
// streams are discarded. A read error ends demuxing just as the end of the file does, but posts
// StreamError first; packets already queued are still decoded.
void VideoDecoder::Impl::ReadPacket()
{
    const int r = av_read_frame(format, packet);
    if (r < 0) {
        const bool atEnd = r == AVERROR_EOF || (format->pb != nullptr && avio_feof(format->pb));
        if (!atEnd) Post(Event::StreamError);
        demuxEnded = true;
        if (audio != nullptr) {
            // Draining brings out the sound that the decoder still holds back.
            avcodec_send_packet(audio, nullptr);
            DecodeSound();
        }
        return;
    }
    if (packet->stream_index == videoStream) {
        AVPacket* queued = av_packet_alloc();
        if (queued != nullptr) {
            av_packet_move_ref(queued, packet);
            videoPackets.push_back(queued);
        }
    } else if (packet->stream_index == audioStream) {
        // This runs even if the sound is not being decoded, so a sound track longer than the
        // pictures still delays Complete.
        const AVStream* stream = format->streams[audioStream];
        if (packet->pts != AV_NOPTS_VALUE) {
            const double timeBase = Seconds(stream->time_base);
            endTime = std::max(endTime, (packet->pts - StartOf(stream) + packet->duration) * timeBase);
        }
        if (audio != nullptr && avcodec_send_packet(audio, packet) == 0) DecodeSound();
    }
    av_packet_unref(packet);
}

// Empties the audio decoder after each packet. A frame without a timestamp is placed where the
// previous sound ended, and its length then moves that mark on.
void VideoDecoder::Impl::DecodeSound()
{
    const AVStream* stream = format->streams[audioStream];
    const double timeBase = Seconds(stream->time_base);
    while (avcodec_receive_frame(audio, frame) == 0) {
        double start = soundWrittenUntil;
        if (frame->sample_rate > 0 && frame->best_effort_timestamp != AV_NOPTS_VALUE) {
            start = (frame->best_effort_timestamp - StartOf(stream)) * timeBase;
            const double end = start + static_cast<double>(frame->nb_samples) / frame->sample_rate;
            endTime = std::max(endTime, end);
            soundWrittenUntil = std::max(soundWrittenUntil, end);
            // A frame that straddles the seek target is passed on whole with its true start time;
            // MixerVideoSound cuts the part before the position when it starts its voice.
            if (end <= skipBefore) {
                av_frame_unref(frame);
                continue;
            }
        }
        if (frame->sample_rate > 0 && frame->best_effort_timestamp == AV_NOPTS_VALUE)
            soundWrittenUntil += static_cast<double>(frame->nb_samples) / frame->sample_rate;
        const bool written = WriteSound(start);
        av_frame_unref(frame);
        if (!written) {
            DropSound(resampler.Problem());
            return;
        }
    }
}

// The resampler follows the frames' own layout, rate and format, so a sound that changes them midway goes on.
bool VideoDecoder::Impl::WriteSound(double time)
{
    soundScratch.Clear();
    if (!resampler.Convert(frame, soundScratch)) return false;
    // The resampler was set up for two channels, so two floats make one frame.
    const int frames = static_cast<int>(soundScratch.Size() / 2);
    if (frames > 0) sound->Write(soundScratch.Data(), frames, time);
    return true;
}

// Gives the sound up for good; the pictures go on without it.
void VideoDecoder::Impl::DropSound(const std::string& reason)
{
    // Freeing also nulls the pointer, which is what stops further sound decoding.
    avcodec_free_context(&audio);
    {
        // The reason is stored before the event is posted, so whoever polls SoundDropped finds it.
        // The lock is released first because Post takes the same mutex.
        std::lock_guard<std::mutex> lock(eventLock);
        soundDropReason = reason;
    }
    Post(Event::SoundDropped);
}

void VideoDecoder::Impl::ConvertPicture()
{
    // The cached scaler is reused while the frame's size and format stay the same and replaced
    // when they change. The output keeps the size found at opening, so a stream that changes
    // resolution midway is scaled to fit.
    scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), width,
                                  height, AV_PIX_FMT_BGRA, SWS_POINT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
    pending.resize(static_cast<size_t>(width) * height);
    if (scaler == nullptr) {
        // Without a scaler the picture becomes opaque black, and playback keeps its timing.
        std::fill(pending.begin(), pending.end(), 0xFF000000u);
        return;
    }
    uint8_t* planes[4] = {reinterpret_cast<uint8_t*>(pending.data()), nullptr, nullptr, nullptr};
    int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
    // The texture format has no alpha; keep the byte opaque whatever the source carried.
    for (uint32_t& texel : pending) texel |= 0xFF000000u;
}

void VideoDecoder::Impl::Present()
{
    {
        std::lock_guard<std::mutex> lock(frameLock);
        shown.width = width;
        shown.height = height;
        // Swapping rather than copying keeps the time under the lock short and recycles the old
        // buffer for the next conversion.
        std::swap(shown.pixels, pending);
        ++shown.serial;
    }
    hasPending = false;
}

// With `now` at 2.0, reads until sound is decoded up to 2.5. It stops earlier at the end of the
// file or when the queue of picture packets is full.
bool VideoDecoder::Impl::DecodeSoundAhead(double now)
{
    bool progressed = false;
    while (audio != nullptr && !demuxEnded && soundWrittenUntil < now + kSoundLead &&
           videoPackets.size() < kMaxQueuedPackets) {
        ReadPacket();
        progressed = true;
    }
    return progressed;
}

void VideoDecoder::Impl::DoSeek(double target)
{
    const int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    // Stream index -1 means AV_TIME_BASE units counted from the file's own start: a target of 3.5
    // s with start 0 becomes 3500000. The same value as upper bound keeps the landing point at or
    // before the target.
    const int64_t ts = start + static_cast<int64_t>(target * AV_TIME_BASE);
    if (avformat_seek_file(format, -1, INT64_MIN, ts, ts, 0) < 0) {
        // Some containers cannot seek; reading them again from the top and skipping forward always works.
        avformat_close_input(&format);
        std::string err;
        if (!OpenInput(&err)) {
            Post(Event::StreamError);
            demuxEnded = true;
            videoDrained = true;
            hasPending = false;
            return;
        }
    }
    // The decoders still hold data from the old position, or are in the drained state after the
    // end of the file; flushing lets them accept packets again.
    avcodec_flush_buffers(video);
    if (audio != nullptr) avcodec_flush_buffers(audio);
    resampler.Restart();
    if (sound != nullptr) sound->Clear();
    DropQueuedPackets();
    hasPending = false;
    demuxEnded = false;
    videoFlushed = false;
    videoDrained = false;
    // Sound lead and skipping are both counted from the target, and the end time is gathered
    // afresh from what is read after it.
    soundWrittenUntil = target;
    lastPictureTime = -1.0;
    endTime = 0.0;
    skipBefore = target;
    completePosted = false;
}

// Step runs without the control lock so that the GUI thread is not held up by decoding. A seek
// that arrives meanwhile is caught by the check of seekPending under the lock, before any waiting.
void VideoDecoder::Impl::Loop()
{
    for (;;) {
        const bool progressed = Step();
        std::unique_lock<std::mutex> lock(control);
        if (quit) return;
        if (progressed || seekPending) continue;
        if (!running) {
            // While paused there is nothing to poll for; Run, Seek and Close all notify.
            wake.wait(lock, [this] { return quit || running || seekPending; });
            continue;
        }
        // The clock may be driven from outside (tests), so time is polled rather than only waited for.
        double waitMs = 5.0;
        // A picture due in 20 ms still gives a wait of 5 ms, and one already due gives 1 ms, so
        // the loop neither oversleeps nor spins.
        if (hasPending) waitMs = std::clamp((pendingTime - MediaTimeLocked()) * 1000.0, 1.0, 5.0);
        wake.wait_for(lock, std::chrono::microseconds(static_cast<int64_t>(waitMs * 1000.0)));
    }
}

VideoDecoder::VideoDecoder() : VideoDecoder(Options{}) {}

VideoDecoder::VideoDecoder(Options options) : m_options(std::move(options))
{
    if (!m_options.clock) m_options.clock = SteadyMs;
}

VideoDecoder::~VideoDecoder() { Close(); }

bool VideoDecoder::Open(const std::string& path, std::string* err)
{
    Close();
    std::string ignored;
    if (err == nullptr) err = &ignored;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->clock = m_options.clock;
    impl->sound = m_options.sound;
    // This must come before Start, which may already write the new file's sound into the sink.
    if (impl->sound != nullptr) {
        impl->sound->Clear();
        impl->sound->SetPaused(true);
    }
    if (!impl->Start(err)) {
        m_openError = impl->openError;
        return false;
    }
    m_openError = OpenError::None;
    m_impl = std::move(impl);
    // The thread starts last, once Start has finished with the decoder state. It holds a raw
    // pointer, which stays valid because Close joins it before destroying the Impl.
    if (m_options.threaded) m_impl->worker = std::thread([impl = m_impl.get()] { impl->Loop(); });
    return true;
}

void VideoDecoder::Close()
{
    if (!m_impl) return;
    {
        // Setting the flag under the lock keeps the worker from missing it between its check and
        // its wait.
        std::lock_guard<std::mutex> lock(m_impl->control);
        m_impl->quit = true;
    }
    m_impl->wake.notify_all();
    if (m_impl->worker.joinable()) m_impl->worker.join();
    // The sink is cleared after the join, when the worker can no longer write to it.
    if (m_impl->sound != nullptr) {
        m_impl->sound->SetPaused(true);
        m_impl->sound->Clear();
    }
    m_impl.reset();
}

bool VideoDecoder::IsOpen() const { return m_impl != nullptr; }

bool VideoDecoder::Run()
{
    if (!m_impl) return false;
    {
        std::lock_guard<std::mutex> lock(m_impl->control);
        // Calling Run while already running must not reset runStart, or the media time would jump
        // back to `base`.
        if (!m_impl->running) {
            m_impl->runStart = m_impl->clock();
            m_impl->running = true;
        }
    }
    if (m_impl->sound != nullptr) m_impl->sound->SetPaused(false);
    m_impl->wake.notify_all();
    return true;
}

bool VideoDecoder::Pause()
{
    if (!m_impl) return false;
    {
        std::lock_guard<std::mutex> lock(m_impl->control);
        // The time must be fixed before `running` is cleared, since MediaTimeLocked returns the
        // old `base` once the clock counts as stopped.
        m_impl->base = m_impl->MediaTimeLocked();
        m_impl->running = false;
    }
    if (m_impl->sound != nullptr) m_impl->sound->SetPaused(true);
    return true;
}

bool VideoDecoder::Stop() { return Pause(); }

bool VideoDecoder::IsRunning() const
{
    if (!m_impl) return false;
    std::lock_guard<std::mutex> lock(m_impl->control);
    return m_impl->running;
}

// Only records the request; the decoding side carries it out in its next Step. Position reports
// the new time at once, negative targets become 0, and a second request before that Step replaces
// the first.
bool VideoDecoder::Seek(double seconds)
{
    if (!m_impl) return false;
    {
        std::lock_guard<std::mutex> lock(m_impl->control);
        m_impl->base = std::max(0.0, seconds);
        m_impl->runStart = m_impl->clock();
        m_impl->seekTarget = m_impl->base;
        m_impl->seekPending = true;
    }
    m_impl->wake.notify_all();
    return true;
}

double VideoDecoder::Position() const
{
    if (!m_impl) return 0.0;
    std::lock_guard<std::mutex> lock(m_impl->control);
    return m_impl->MediaTimeLocked();
}

double VideoDecoder::Duration() const
{
    return m_impl ? m_impl->duration : 0.0;
}

// Tells whether the file has a sound stream, not whether it is heard: it stays true after the
// sound was dropped. Like the size and duration, it is set before the worker starts and needs no
// lock.
bool VideoDecoder::HasSound() const { return m_impl && m_impl->audioStream >= 0; }

int VideoDecoder::Width() const { return m_impl ? m_impl->width : 0; }

int VideoDecoder::Height() const { return m_impl ? m_impl->height : 0; }

// Hold this lock while reading Frame(), whose pixels Present swaps out. Both references belong to
// the open file and end with Close or the next Open.
std::mutex& VideoDecoder::FrameLock() { return m_impl ? m_impl->frameLock : m_emptyLock; }

const VideoFrame& VideoDecoder::Frame() const { return m_impl ? m_impl->shown : m_emptyFrame; }

std::string VideoDecoder::SoundDropReason() const
{
    if (!m_impl) return {};
    std::lock_guard<std::mutex> lock(m_impl->eventLock);
    return m_impl->soundDropReason;
}

bool VideoDecoder::PollEvent(Event& event)
{
    if (!m_impl) return false;
    std::lock_guard<std::mutex> lock(m_impl->eventLock);
    if (m_impl->events.empty()) return false;
    event = m_impl->events.front();
    m_impl->events.pop_front();
    return true;
}

// For use without a worker: does whatever is due at the current clock time and returns once a Step
// finds nothing to do.
void VideoDecoder::Pump()
{
    if (!m_impl || m_options.threaded) return;
    while (m_impl->Step()) {
    }
}

} // namespace platform::media
