#pragma once
// Decodes any sound FFmpeg can read (file or memory) and converts it to the mixer's format with libswresample.
#include "platform/media/AudioSource.h"
#include "platform/media/SoundResampler.h"

#include <memory>
#include <string>

struct AVFormatContext;
struct AVInputFormat;
struct AVIOContext;
struct AVCodecContext;
struct AVCodecParameters;
struct AVPacket;
struct AVFrame;

namespace platform::media {

class FfmpegAudioSource : public AudioSource
{
public:
    // Input of headerless data: the format is forced instead of probed, because probing mistakes plain PCM for
    // other codecs.
    struct RawFormat
    {
        bool forced = false;
        const char* demuxer = "s16le";
        int sampleRate = 44100;
        int channels = 2;
    };

    FfmpegAudioSource(std::string path, RawFormat raw);
    FfmpegAudioSource(AudioBytes bytes, RawFormat raw);
    ~FfmpegAudioSource() override;
    FfmpegAudioSource(const FfmpegAudioSource&) = delete;
    FfmpegAudioSource& operator=(const FfmpegAudioSource&) = delete;

    // Opens the demuxer and decoder; false with *err set when the input holds no playable sound.
    bool Open(std::string* err);

    int Read(float* lr, int frames) override;
    // Sounds whose packets each decode on their own (PCM and other lossless intra-only codecs) restart by
    // seeking to their first packet, which is exact for them; the others are opened anew.
    bool Rewind() override;
    bool IsMono() const override { return m_outChannels == 1; }

private:
    struct MemoryReader
    {
        AudioBytes bytes;
        int64_t pos = 0;
    };

    void Close();
    bool RestartBySeeking();
    void ResetReading();
    bool DecodeMore(float* direct, int room, int& directFrames);
    static int ReadMemory(void* opaque, uint8_t* buf, int size);
    static int64_t SeekMemory(void* opaque, int64_t offset, int whence);

    std::string m_path;
    bool m_fromMemory = false;
    MemoryReader m_memory;
    RawFormat m_raw;

    // What the first open found out; reopening for a loop reuses it instead of probing and analysing again.
    const AVInputFormat* m_detected = nullptr;
    AVCodecParameters* m_params = nullptr;
    int m_savedStream = -1;
    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    AVCodecContext* m_codec = nullptr;
    std::unique_ptr<SoundResampler> m_resampler;
    bool m_seekRestarts = false;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_outChannels = 2;
    bool m_demuxEnded = false;
    bool m_decoderDrained = false;
    bool m_ended = false;

    SampleBuffer m_pending; // converted samples not handed out yet (m_outChannels per frame)
    size_t m_pendingPos = 0;
};

} // namespace platform::media
