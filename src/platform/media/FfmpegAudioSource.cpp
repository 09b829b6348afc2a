/*
 * Turns a sound from a file or memory into 32-bit float stereo through a pull chain: Read asks
 * DecodeMore, which takes packets from the demuxer, frames from the decoder and samples from the
 * resampler. Open has to succeed before Read gives anything, and it may be called again, since it
 * first closes what is open. Stereo frames go straight into the caller's buffer when they fit; the
 * rest waits in m_pending. Three flags track how far the end has travelled: packets finished,
 * decoder empty, resampler empty. Rewind either seeks and resets these stages or opens the input
 * again, reusing the format and stream found earlier.
 */
#include "platform/media/FfmpegAudioSource.h"

extern "C" {
#include <libavutil/opt.h>
}
#include "platform/media/FfmpegLibrary.h"

#include <algorithm>
#include <cstring>

namespace platform::media {

namespace {

constexpr int kIoBufferSize = 16384;

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// FFmpeg chats on stderr at its default level; our callers log failures themselves.
void QuietLibraryLog()
{
    // A static's initialiser runs once even when several threads open sounds together. The level
    // is only ever lowered, so a quieter setting made elsewhere stays.
    static const bool once = [] {
        if (av_log_get_level() > AV_LOG_ERROR)
            av_log_set_level(AV_LOG_ERROR);
        return true;
    }();
    (void)once;
}

void SetError(std::string* err, const std::string& text)
{
    if (err)
        *err = text;
}

} // namespace

FfmpegAudioSource::FfmpegAudioSource(std::string path, RawFormat raw) : m_path(std::move(path)), m_raw(raw) {}

FfmpegAudioSource::FfmpegAudioSource(AudioBytes bytes, RawFormat raw) : m_fromMemory(true), m_raw(raw)
{
    m_memory.bytes = std::move(bytes);
}

FfmpegAudioSource::~FfmpegAudioSource()
{
    if (!ffmpeg::Loaded()) return; // nothing was ever opened
    Close();
    // Close leaves these parameters alone because a reopen needs them, so they are freed only
    // here.
    avcodec_parameters_free(&m_params);
}

// Also cleans up after an Open that failed halfway: the FFmpeg free calls accept null and reset
// the pointers. What a reopen reuses (m_detected, m_params, m_savedStream, m_resampler) is kept.
void FfmpegAudioSource::Close()
{
    if (!ffmpeg::Loaded()) return;
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    avcodec_free_context(&m_codec);
    avformat_close_input(&m_format);
    // Closing the demuxer does not free a custom I/O context, and the demuxer may still use it
    // until then, so it goes afterwards. The buffer is freed through the context because
    // libavformat may have replaced the one first allocated.
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    m_stream = -1;
    ResetReading();
}

void FfmpegAudioSource::ResetReading()
{
    m_demuxEnded = m_decoderDrained = m_ended = false;
    m_pending.Clear();
    m_pendingPos = 0;
}

// The end is reported as AVERROR_EOF, not as 0 bytes. With 20,000 bytes and requests of 16,384,
// the calls return 16,384, then 3,616, then the end.
int FfmpegAudioSource::ReadMemory(void* opaque, uint8_t* buf, int size)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const int64_t total = static_cast<int64_t>(reader->bytes.size);
    const int64_t left = total - reader->pos;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(buf, reader->bytes.data.get() + reader->pos, static_cast<size_t>(n));
    reader->pos += n;
    return n;
}

int64_t FfmpegAudioSource::SeekMemory(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<MemoryReader*>(opaque);
    const int64_t total = static_cast<int64_t>(reader->bytes.size);
    // This flag asks for the total size, so the position must not move.
    if (whence & AVSEEK_SIZE)
        return total;
    whence &= ~AVSEEK_FORCE;
    int64_t target = 0;
    switch (whence) {
    case SEEK_SET: target = offset; break;
    case SEEK_CUR: target = reader->pos + offset; break;
    case SEEK_END: target = total + offset; break;
    default: return AVERROR(EINVAL);
    }
    // A target equal to the total is allowed: it stands just past the last byte, and the next read
    // reports the end.
    if (target < 0 || target > total)
        return AVERROR(EINVAL);
    reader->pos = target;
    return target;
}

bool FfmpegAudioSource::Open(std::string* err)
{
    std::string missing;
    if (!ffmpeg::Load(&missing)) {
        SetError(err, missing);
        return false;
    }
    // Makes reopening possible: the old demuxer, decoder and unread samples are dropped before new
    // ones are set up.
    Close();
    QuietLibraryLog();
    if (m_fromMemory && (!m_memory.bytes.data || m_memory.bytes.size == 0)) {
        SetError(err, "no data");
        return false;
    }

    m_format = avformat_alloc_context();
    if (!m_format) {
        SetError(err, "out of memory");
        return false;
    }
    if (m_fromMemory) {
        m_memory.pos = 0;
        auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
        m_io = buffer ? avio_alloc_context(buffer, kIoBufferSize, 0, &m_memory, &ReadMemory, nullptr, &SeekMemory)
                      : nullptr;
        // When the context could not be made, nothing else owns the buffer or the format context,
        // so both are released by hand. av_free accepts null, which covers a failed buffer
        // allocation.
        if (!m_io) {
            av_free(buffer);
            avformat_free_context(m_format);
            m_format = nullptr;
            SetError(err, "out of memory");
            return false;
        }
        m_format->pb = m_io;
        m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
    }

    // Null on the first open, which makes FFmpeg probe the data. Later opens pass the format found
    // then; the pointer outlives the closed context because it refers to the library's own static
    // description.
    const AVInputFormat* forced = m_detected;
    AVDictionary* options = nullptr;
    if (m_raw.forced) {
        forced = av_find_input_format(m_raw.demuxer);
        av_dict_set_int(&options, "sample_rate", m_raw.sampleRate, 0);
        av_dict_set(&options, "ch_layout", m_raw.channels == 1 ? "mono" : "stereo", 0);
    }
    int rc = avformat_open_input(&m_format, m_fromMemory ? nullptr : m_path.c_str(), forced, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (rc < 0) {
        m_format = nullptr; // freed by avformat_open_input on failure
        SetError(err, ErrorText(rc));
        Close();
        return false;
    }
    m_detected = m_format->iformat;
    // The same data opens into the same streams, so a reopen can skip the analysis (which reads ahead).
    const bool known = m_params && m_savedStream >= 0 && m_savedStream < static_cast<int>(m_format->nb_streams) &&
                       m_format->streams[m_savedStream]->codecpar->codec_id == m_params->codec_id;
    const AVCodec* decoder = nullptr;
    if (known) {
        m_stream = m_savedStream;
        decoder = avcodec_find_decoder(m_params->codec_id);
    } else {
        rc = avformat_find_stream_info(m_format, nullptr);
        if (rc < 0) {
            SetError(err, ErrorText(rc));
            Close();
            return false;
        }
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    }
    if (m_stream < 0 || !decoder) {
        SetError(err, "no audio stream");
        Close();
        return false;
    }

    // A reopened stream has not been analysed, so its own parameters may be incomplete; the saved
    // copy from the earlier open is used instead.
    const AVCodecParameters* params = known ? m_params : m_format->streams[m_stream]->codecpar;
    m_codec = avcodec_alloc_context3(decoder);
    if (!m_codec || avcodec_parameters_to_context(m_codec, params) < 0) {
        SetError(err, "cannot set up the decoder");
        Close();
        return false;
    }
    if (!known) {
        if (!m_params)
            m_params = avcodec_parameters_alloc();
        // The index is saved only once the copy has succeeded. If the copy fails on the first
        // open, it stays -1 and the next open analyses the data again.
        if (m_params && avcodec_parameters_copy(m_params, params) >= 0)
            m_savedStream = m_stream;
    }
    rc = avcodec_open2(m_codec, decoder, nullptr);
    if (rc < 0) {
        SetError(err, ErrorText(rc));
        Close();
        return false;
    }

    const int channels = m_codec->ch_layout.nb_channels;
    if (m_codec->sample_rate <= 0 || m_codec->sample_fmt == AV_SAMPLE_FMT_NONE || channels <= 0) {
        SetError(err, "unknown sample format");
        Close();
        return false;
    }
    const std::string problem = SoundFormatProblem(m_codec->sample_rate, channels);
    if (!problem.empty()) {
        SetError(err, "cannot play this sound: " + problem);
        Close();
        return false;
    }

    // Mono stays mono here so that the mixer can pan it; everything else is folded to stereo.
    const int outChannels = channels == 1 ? 1 : 2;
    // A loop that reopens the same sound keeps its resampler; it is rebuilt only when the output
    // changes between mono and stereo. Restart then drops what the previous pass left inside.
    if (!m_resampler || outChannels != m_outChannels)
        m_resampler = std::make_unique<SoundResampler>(outChannels, kRate);
    m_resampler->Restart();
    m_outChannels = outChannels;
    const AVCodecDescriptor* descriptor = avcodec_descriptor_get(m_codec->codec_id);
    const int exact = AV_CODEC_PROP_INTRA_ONLY | AV_CODEC_PROP_LOSSLESS;
    // Both properties are required: a lossy codec fails the test even if its packets are
    // independent, and so restarts by reopening.
    m_seekRestarts = descriptor != nullptr && (descriptor->props & exact) == exact;

    m_packet = av_packet_alloc();
    m_frame = av_frame_alloc();
    if (!m_packet || !m_frame) {
        SetError(err, "out of memory");
        Close();
        return false;
    }
    return true;
}

// Produces at least one more converted sample, or returns false at the end of the data. Stereo sound goes
// straight to `direct` (room for that many frames) when it fits, saving a copy; directFrames says how much.
bool FfmpegAudioSource::DecodeMore(float* direct, int room, int& directFrames)
{
    directFrames = 0;
    // Each turn asks the decoder for a frame first and feeds it another packet only when it has
    // none ready.
    while (!m_ended) {
        if (!m_decoderDrained) {
            const int rc = avcodec_receive_frame(m_codec, m_frame);
            if (rc == 0) {
                // A negative result sends the frame to m_pending instead. Mono takes that way each
                // time, because its samples still have to be doubled for the caller.
                const int written = m_outChannels == 2 ? m_resampler->ConvertInto(*m_frame, direct, room) : -1;
                if (written >= 0) {
                    av_frame_unref(m_frame);
                    directFrames = written;
                    // Zero frames is not the end: the resampler can take input without giving
                    // output yet, so decoding goes on.
                    if (written > 0)
                        return true;
                    continue;
                }
                const size_t before = m_pending.Size();
                const bool converted = m_resampler->Convert(m_frame, m_pending);
                av_frame_unref(m_frame);
                if (!converted) {
                    // The stream turned into something that cannot be played: it ends here.
                    m_ended = true;
                    // Samples added before the failure still count, so the caller gets them before
                    // the sound ends.
                    return m_pending.Size() > before;
                }
                if (m_pending.Size() > before)
                    return true;
                continue;
            }
            if (rc == AVERROR_EOF) {
                m_decoderDrained = true;
                continue;
            }
            if (rc != AVERROR(EAGAIN)) {
                // A broken stream: keep what was decoded and end here.
                m_decoderDrained = true;
                continue;
            }
            // The decoder wants more input but the packets are finished; without this the loop
            // would never leave.
            if (m_demuxEnded) {
                m_decoderDrained = true;
                continue;
            }
            const int readRc = av_read_frame(m_format, m_packet);
            if (readRc < 0) {
                m_demuxEnded = true;
                // A null packet tells the decoder to drain: it hands out the frames it still
                // holds, then reports the end.
                avcodec_send_packet(m_codec, nullptr);
                continue;
            }
            // Packets of other streams, such as cover art, are dropped. The decoder has just asked
            // for input, so it has room for this one.
            if (m_packet->stream_index == m_stream) {
                // Damaged packets are skipped; the decoder goes on with the next one.
                avcodec_send_packet(m_codec, m_packet);
            }
            av_packet_unref(m_packet);
            continue;
        }
        // Whatever the resampler still holds comes out last.
        const size_t before = m_pending.Size();
        // A null frame flushes the resampler. This happens once, since m_ended then stops further
        // calls.
        m_resampler->Convert(nullptr, m_pending);
        m_ended = true;
        return m_pending.Size() > before;
    }
    return false;
}

int FfmpegAudioSource::Read(float* lr, int frames)
{
    // After a failed open or rewind there is no decoder, and the sound reads as empty.
    if (!m_codec || frames <= 0)
        return 0;
    int produced = 0;
    while (produced < frames) {
        // Counted in frames, not floats: 1,000 unread floats are 1,000 mono frames or 500 stereo
        // ones.
        const size_t available = (m_pending.Size() - m_pendingPos) / static_cast<size_t>(m_outChannels);
        if (available == 0) {
            m_pending.Clear();
            m_pendingPos = 0;
            int direct = 0;
            // Called only with m_pending empty; otherwise samples written directly would overtake
            // older ones still waiting there.
            if (!DecodeMore(lr + static_cast<size_t>(produced) * 2, frames - produced, direct))
                break;
            // Stays at 0 when the new samples went to m_pending; the next turn copies them from
            // there.
            produced += direct;
            continue;
        }
        const int n = static_cast<int>(std::min<size_t>(available, static_cast<size_t>(frames - produced)));
        const float* src = m_pending.Data() + m_pendingPos;
        float* dst = lr + static_cast<size_t>(produced) * 2;
        if (m_outChannels == 1) {
            // Both channels get the same sample, so the output is stereo even for a mono sound.
            for (int i = 0; i < n; ++i)
                dst[2 * i] = dst[2 * i + 1] = src[i];
        } else {
            std::memcpy(dst, src, static_cast<size_t>(n) * 2 * sizeof(float));
        }
        m_pendingPos += static_cast<size_t>(n) * static_cast<size_t>(m_outChannels);
        produced += n;
    }
    return produced;
}

bool FfmpegAudioSource::Rewind()
{
    // If seeking fails, Open below starts from a clean state, so a half-done seek leaves no trace.
    if (m_seekRestarts && RestartBySeeking())
        return true;
    // Reopening the demuxer restarts exactly at the first sample, where seeking a compressed stream can land
    // a few hundred samples off.
    return Open(nullptr);
}

bool FfmpegAudioSource::RestartBySeeking()
{
    if (!m_format || !m_codec)
        return false;
    const AVStream* stream = m_format->streams[m_stream];
    // A stream's first timestamp need not be 0, so the seek aims at the stated start when there is
    // one.
    const int64_t first = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (av_seek_frame(m_format, m_stream, first, AVSEEK_FLAG_BACKWARD) < 0)
        return false;
    // Every stage after the demuxer must forget the old position too. Flushing also lets a drained
    // decoder accept packets again, and clearing the end flags lets DecodeMore run.
    avcodec_flush_buffers(m_codec);
    m_resampler->Restart();
    ResetReading();
    return true;
}

} // namespace platform::media
