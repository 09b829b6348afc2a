/*
 * Builds test audio in memory or on disk and turns sources back into plain samples. A tone starts
 * as 16-bit samples, gets a WAV header or stays bare little-endian bytes, and then goes to a file
 * or into a shared memory block. EncodeTone skips those steps and has an outside program write the
 * file. File paths are handed out as plain strings, so the TempDir they came from must live as
 * long as they are used. ConstantSource needs no file, and ReadAll drains a source until it
 * returns a short block.
 */
#pragma once
// Sounds made at test time: WAV files from our own writer, compressed ones through the ffmpeg program, and a
// constant-level source for exact mixer arithmetic.
#include "platform/media/AudioSource.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <unistd.h>
#include <string>
#include <vector>

namespace testsounds {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir
{
public:
    TempDir()
    {
        // The process id keeps test programs running at the same time apart, the counter keeps
        // folders within one process apart. The counter has no lock, so make these objects on one
        // thread.
        static int counter = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("tessivo_audio_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::create_directories(m_path);
    }
    ~TempDir()
    {
        // With an error_code a failed removal is ignored; the throwing form would end the program
        // from inside a destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    // Low byte first, as WAV data needs it on any host: 0x1234 goes out as 34 12.
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}

// 16-bit PCM samples of a sine tone, interleaved.
inline std::vector<int16_t> Tone(int frames, int rate, int channels, double hz = 440.0, double amplitude = 0.5)
{
    std::vector<int16_t> samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Scaling by 32767 keeps an amplitude up to 1.0 inside int16_t; the default 0.5 peaks near
        // 16384.
        const double v = std::sin(2.0 * M_PI * hz * i / rate) * amplitude * 32767.0;
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<int16_t>(std::lround(v)));
    }
    return samples;
}

// A RIFF WAV image; `declaredFrames` lets a test claim more data than it holds (a truncated file).
inline std::vector<uint8_t> WavBytes(const std::vector<int16_t>& samples, int rate, int channels, int declaredFrames = -1)
{
    // Zero counts as a declared length and gives a header without data; a negative value means the
    // samples are counted. `channels` must not be zero.
    const uint32_t frames = static_cast<uint32_t>(declaredFrames >= 0 ? declaredFrames : int(samples.size() / channels));
    const uint32_t dataBytes = frames * channels * 2;
    std::vector<uint8_t> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for
    // the data header make 36. For 100 mono frames this is 236, in a file of 244 bytes.
    Put32(out, 36 + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    Put32(out, static_cast<uint32_t>(rate) * static_cast<uint32_t>(channels) * 2u);
    Put16(out, static_cast<uint16_t>(channels * 2));
    Put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    // The samples held are written whatever length the header declares; that gap is what makes the
    // file look cut off.
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

inline std::vector<uint8_t> RawBytes(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    for (int16_t s : samples)
        Put16(out, static_cast<uint16_t>(s));
    return out;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream is closed at the end of this statement, so the bytes can be read back
    // once the function returns.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline std::string WriteToneWav(const TempDir& dir, const std::string& name, double seconds, int rate = 48000,
                                int channels = 1, double hz = 440.0)
{
    // The frame count is cut to a whole number: 0.5 seconds at 48000 gives 24000 frames.
    const std::string path = dir.File(name);
    WriteFile(path, WavBytes(Tone(static_cast<int>(seconds * rate), rate, channels, hz), rate, channels));
    return path;
}

// Encodes a tone with the ffmpeg program (codec chosen by the extension); empty when that fails.
inline std::string EncodeTone(const TempDir& dir, const std::string& name, double seconds, double hz = 440.0,
                              int channels = 1)
{
    const std::string path = dir.File(name);
    // With -nostdin and -y ffmpeg neither reads the test's input nor asks before overwriting, so
    // it cannot hang on a question.
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=" + std::to_string(hz) +
                                ":sample_rate=44100:duration=" + std::to_string(seconds) + " -ac " +
                                std::to_string(channels) + " \"" + path + "\"";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(path))
        return {};
    return path;
}

inline platform::media::AudioBytes ToAudioBytes(const std::vector<uint8_t>& bytes)
{
    auto* block = new uint8_t[bytes.size() ? bytes.size() : 1];
    std::copy(bytes.begin(), bytes.end(), block);
    // The block came from new[], so the array deleter must be named; the default one for this
    // pointer type would call plain delete.
    return {std::shared_ptr<const uint8_t>(block, std::default_delete<uint8_t[]>()), bytes.size()};
}

// Every frame is (left, right) for `frames` frames; restarts exactly on Rewind.
class ConstantSource : public platform::media::AudioSource
{
public:
    ConstantSource(long long frames, float left, float right, bool mono = false, int* rewinds = nullptr)
        : m_frames(frames), m_left(left), m_right(right), m_mono(mono), m_rewinds(rewinds)
    {
    }
    int Read(float* lr, int frames) override
    {
        // The minimum is taken in long long, since the total may not fit an int. Ten frames read
        // in blocks of 4 come as 4, 4, 2 and then 0.
        const int n = static_cast<int>(std::min<long long>(frames, m_frames - m_pos));
        for (int i = 0; i < n; ++i) {
            lr[2 * i] = m_left;
            lr[2 * i + 1] = m_right;
        }
        m_pos += n;
        return n;
    }
    bool Rewind() override
    {
        if (m_rewinds)
            ++*m_rewinds;
        m_pos = 0;
        return true;
    }
    bool IsMono() const override { return m_mono; }

private:
    long long m_frames;
    long long m_pos = 0;
    float m_left, m_right;
    bool m_mono;
    // Belongs to the caller and may be null; when set, it must outlive the source.
    int* m_rewinds;
};

// Reads a source to its end; returns every frame (stereo interleaved).
inline std::vector<float> ReadAll(platform::media::AudioSource& source, size_t limitFrames = 48000 * 60)
{
    std::vector<float> all;
    float block[2048];
    for (;;) {
        const int got = source.Read(block, 1024);
        all.insert(all.end(), block, block + got * 2);
        // A short block is taken as the end, so a source must fill each block until it runs out.
        // The limit stops an endless source, and as it is tested after the append, the result can
        // pass it by up to one block.
        if (got < 1024 || all.size() / 2 > limitFrames)
            break;
    }
    return all;
}

} // namespace testsounds
