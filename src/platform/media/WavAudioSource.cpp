#include "platform/media/WavAudioSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <numeric>
#include <vector>

namespace platform::media {

namespace {

constexpr int kMinWavRate = 8000;
constexpr int kMaxWavRate = 192000;
// Zero crossings of the interpolating sinc on each side, counted at the lower of the two rates.
constexpr int kZeroCrossings = 16;
// Positions between two input samples at which the filter is tabulated (the taps between are interpolated).
constexpr int kPhases = 256;
// Up to this many distinct places of the output frames between two input samples, each has a row of its own.
constexpr int kMaxExactPlaces = 2048;
// Input frames decoded at a time.
constexpr size_t kDecodeFrames = 4096;

class ByteInput
{
public:
    virtual ~ByteInput() = default;
    virtual uint64_t Size() const = 0;
    // Up to n bytes from the offset; how many there were.
    virtual size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) = 0;
};

class FileInput : public ByteInput
{
public:
    explicit FileInput(const std::string& path) : m_file(path, std::ios::binary)
    {
        if (!m_file) return;
        m_file.seekg(0, std::ios::end);
        const std::streamoff end = m_file.tellg();
        m_size = end > 0 ? uint64_t(end) : 0;
    }
    uint64_t Size() const override { return m_size; }
    size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) override
    {
        if (offset >= m_size) return 0;
        m_file.clear();
        m_file.seekg(std::streamoff(offset));
        m_file.read(reinterpret_cast<char*>(to), std::streamsize(n));
        return size_t(m_file.gcount());
    }

private:
    std::ifstream m_file;
    uint64_t m_size = 0;
};

class MemoryInput : public ByteInput
{
public:
    explicit MemoryInput(AudioBytes bytes) : m_bytes(std::move(bytes)) {}
    uint64_t Size() const override { return m_bytes.data ? m_bytes.size : 0; }
    size_t ReadAt(uint64_t offset, uint8_t* to, size_t n) override
    {
        if (offset >= Size()) return 0;
        const size_t count = size_t(std::min<uint64_t>(n, Size() - offset));
        std::memcpy(to, m_bytes.data.get() + offset, count);
        return count;
    }

private:
    AudioBytes m_bytes;
};

uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

struct WavFormat
{
    int channels = 0;
    int rate = 0;
    int bits = 0;
    bool isFloat = false;
    int frameBytes = 0;
    uint64_t dataOffset = 0;
    uint64_t frames = 0;
};

// The format and where the samples lie, when the data is a WAV this reader takes.
bool ReadFormat(ByteInput& in, WavFormat& f)
{
    uint8_t head[12];
    if (in.ReadAt(0, head, 12) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        return false;
    const uint64_t size = in.Size();
    bool haveFormat = false;
    for (uint64_t pos = 12; pos + 8 <= size;) {
        uint8_t chunk[8];
        if (in.ReadAt(pos, chunk, 8) != 8) return false;
        const uint32_t length = Le32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            const size_t want = std::min<uint32_t>(length, sizeof fmt);
            if (length < 16 || in.ReadAt(body, fmt, want) != want) return false;
            uint16_t tag = Le16(fmt);
            if (tag == 0xFFFE) { // extensible: the sub-format's first two bytes are the plain tag
                if (length < 40) return false;
                tag = Le16(fmt + 24);
            }
            f.channels = Le16(fmt + 2);
            f.rate = int(Le32(fmt + 4));
            f.bits = Le16(fmt + 14);
            f.isFloat = tag == 3;
            const bool pcm = tag == 1 && (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32);
            if (!pcm && !(f.isFloat && f.bits == 32)) return false;
            if (f.channels < 1 || f.channels > 2 || f.rate < kMinWavRate || f.rate > kMaxWavRate) return false;
            f.frameBytes = f.channels * f.bits / 8;
            if (Le16(fmt + 12) != f.frameBytes) return false;
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return false;
            f.dataOffset = body;
            // A file cut short plays what it holds.
            f.frames = std::min<uint64_t>(length, size - body) / uint64_t(f.frameBytes);
            return f.frames > 0;
        }
        pos = body + length + (length & 1u);
    }
    return false;
}

double Sinc(double x)
{
    if (std::fabs(x) < 1e-9) return 1.0;
    const double px = M_PI * x;
    return std::sin(px) / px;
}

// Blackman window over -1..1.
double Window(double t)
{
    if (std::fabs(t) >= 1.0) return 0.0;
    return 0.42 + 0.5 * std::cos(M_PI * t) + 0.08 * std::cos(2.0 * M_PI * t);
}

class WavAudioSource : public AudioSource
{
public:
    WavAudioSource(std::unique_ptr<ByteInput> input, const WavFormat& format)
        : m_input(std::move(input)), m_format(format)
    {
        if (m_format.rate != kRate) BuildFilter();
        m_outTotal = (m_format.frames * uint64_t(kRate) + uint64_t(m_format.rate) - 1) / uint64_t(m_format.rate);
    }

    int Read(float* lr, int frames) override
    {
        return m_format.rate == kRate ? ReadDirect(lr, frames) : ReadResampled(lr, frames);
    }

    bool Rewind() override
    {
        m_decoded = 0;
        m_out = 0;
        m_buffer.clear();
        m_bufferStart = 0;
        return true;
    }

    bool IsMono() const override { return m_format.channels == 1; }

private:
    // Decodes up to `frames` more input frames, appended to `to` (the file's channels, interleaved).
    size_t Decode(std::vector<float>& to, size_t frames)
    {
        frames = size_t(std::min<uint64_t>(frames, m_format.frames - m_decoded));
        if (frames == 0) return 0;
        m_bytes.resize(frames * size_t(m_format.frameBytes));
        const size_t got = m_input->ReadAt(m_format.dataOffset + m_decoded * uint64_t(m_format.frameBytes),
                                           m_bytes.data(), m_bytes.size()) /
                           size_t(m_format.frameBytes);
        const size_t samples = got * size_t(m_format.channels);
        const size_t start = to.size();
        to.resize(start + samples);
        float* out = to.data() + start;
        const uint8_t* p = m_bytes.data();
        for (size_t s = 0; s < samples; ++s) {
            switch (m_format.bits) {
            case 8: out[s] = (float(p[0]) - 128.0f) / 128.0f; p += 1; break;
            case 16: out[s] = float(int16_t(Le16(p))) / 32768.0f; p += 2; break;
            case 24: out[s] = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f; p += 3; break;
            default:
                if (m_format.isFloat) {
                    const uint32_t bits = Le32(p);
                    float v;
                    std::memcpy(&v, &bits, sizeof v);
                    out[s] = std::isfinite(v) ? v : 0.0f;
                } else {
                    out[s] = float(double(int32_t(Le32(p))) / 2147483648.0);
                }
                p += 4;
                break;
            }
        }
        m_decoded += got;
        // A file that shrank while playing ends here.
        if (got < frames) m_format.frames = m_decoded;
        return got;
    }

    int ReadDirect(float* lr, int frames)
    {
        m_direct.clear();
        const size_t got = Decode(m_direct, size_t(std::max(frames, 0)));
        for (size_t f = 0; f < got; ++f) {
            const float l = m_direct[f * size_t(m_format.channels)];
            lr[2 * f] = l;
            lr[2 * f + 1] = m_format.channels == 2 ? m_direct[f * 2 + 1] : l;
        }
        return int(got);
    }

    // The filter, each row 2 * m_half taps long and summing to one so that a constant stays constant. The
    // output frames fall on few distinct places between two input samples at the usual rates (320 at 22,050
    // Hz): then there is one exact row per place; otherwise rows at kPhases + 1 places, interpolated between.
    void BuildFilter()
    {
        // Below the input's own Nyquist frequency when going up, below the output's when going down.
        const double cutoff = std::min(1.0, double(kRate) / double(m_format.rate));
        m_half = int(std::ceil(kZeroCrossings / cutoff));
        const int taps = 2 * m_half;
        m_step = std::gcd(m_format.rate, kRate);
        const int places = kRate / m_step;
        m_exact = places <= kMaxExactPlaces;
        const int rows = m_exact ? places : kPhases + 1;
        m_filter.assign(size_t(rows) * size_t(taps), 0.0f);
        std::vector<double> row(static_cast<size_t>(taps), 0.0);
        for (int p = 0; p < rows; ++p) {
            const double frac = m_exact ? double(p) / places : double(p) / kPhases;
            double sum = 0.0;
            for (int t = 0; t < taps; ++t) {
                const double d = frac - double(t - m_half + 1); // from the tap's sample to the place
                row[size_t(t)] = cutoff * Sinc(cutoff * d) * Window(d / m_half);
                sum += row[size_t(t)];
            }
            for (int t = 0; t < taps; ++t) m_filter[size_t(p) * size_t(taps) + size_t(t)] = float(row[size_t(t)] / sum);
        }
        m_row.assign(size_t(taps), 0.0f);
    }

    // The input frame at an absolute index (silence outside the sound), channel c.
    float At(int64_t index, int c) const
    {
        if (index < m_bufferStart) return 0.0f;
        const size_t at = size_t(index - m_bufferStart) * size_t(m_format.channels) + size_t(c);
        return at < m_buffer.size() ? m_buffer[at] : 0.0f;
    }

    int ReadResampled(float* lr, int frames)
    {
        const int taps = 2 * m_half;
        const size_t channels = size_t(m_format.channels);
        // The output frame's place in the input: whole frames and the remainder, then stepped frame by frame.
        const uint64_t rate = uint64_t(m_format.rate);
        int64_t whole = int64_t(m_out * rate / uint64_t(kRate));
        uint64_t remainder = m_out * rate % uint64_t(kRate);
        int made = 0;
        for (; made < frames && m_out < m_outTotal; ++made, ++m_out) {
            if (made > 0) {
                remainder += rate;
                while (remainder >= uint64_t(kRate)) {
                    remainder -= uint64_t(kRate);
                    ++whole;
                }
            }
            const float* row = nullptr;
            if (m_exact) {
                row = &m_filter[size_t(remainder / uint64_t(m_step)) * size_t(taps)];
            } else {
                const double frac = double(remainder) / double(kRate) * kPhases;
                const int phase = std::min(int(frac), kPhases - 1);
                const float mix = float(frac - phase);
                const float* a = &m_filter[size_t(phase) * size_t(taps)];
                const float* b = a + taps;
                for (int t = 0; t < taps; ++t) m_row[size_t(t)] = a[t] + (b[t] - a[t]) * mix;
                row = m_row.data();
            }
            // The input it needs, decoded; what no later frame needs is let go.
            const int64_t first = whole - m_half + 1, last = whole + m_half;
            while (m_decoded < m_format.frames && int64_t(m_decoded) <= last)
                if (Decode(m_buffer, kDecodeFrames) == 0) break;
            if (first - m_bufferStart >= int64_t(kDecodeFrames)) {
                const size_t drop = size_t(first - m_bufferStart);
                m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(drop * channels));
                m_bufferStart = first;
            }
            float out[2] = {0.0f, 0.0f};
            const int64_t offset = first - m_bufferStart;
            if (offset >= 0 && size_t(offset + taps) * channels <= m_buffer.size()) {
                const float* x = &m_buffer[size_t(offset) * channels];
                Convolve(x, row, taps, channels, out);
            } else { // at the sound's edges, where silence lies beyond
                for (size_t c = 0; c < channels; ++c) {
                    float sum = 0.0f;
                    for (int t = 0; t < taps; ++t) sum += At(first + t, int(c)) * row[t];
                    out[c] = sum;
                }
            }
            lr[2 * made] = out[0];
            lr[2 * made + 1] = channels == 2 ? out[1] : out[0];
        }
        return made;
    }

    // One output frame: the taps over the input frames at x (one or two channels, interleaved). Four running
    // sums per channel, so that each multiply-add need not wait for the one before it.
    static void Convolve(const float* x, const float* row, int taps, size_t channels, float* out)
    {
        int t = 0;
        if (channels == 2) {
            float l0 = 0, l1 = 0, l2 = 0, l3 = 0, r0 = 0, r1 = 0, r2 = 0, r3 = 0;
            for (; t + 4 <= taps; t += 4, x += 8) {
                l0 += x[0] * row[t], r0 += x[1] * row[t];
                l1 += x[2] * row[t + 1], r1 += x[3] * row[t + 1];
                l2 += x[4] * row[t + 2], r2 += x[5] * row[t + 2];
                l3 += x[6] * row[t + 3], r3 += x[7] * row[t + 3];
            }
            for (; t < taps; ++t, x += 2) l0 += x[0] * row[t], r0 += x[1] * row[t];
            out[0] = (l0 + l1) + (l2 + l3);
            out[1] = (r0 + r1) + (r2 + r3);
            return;
        }
        float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        for (; t + 4 <= taps; t += 4) {
            s0 += x[t] * row[t], s1 += x[t + 1] * row[t + 1];
            s2 += x[t + 2] * row[t + 2], s3 += x[t + 3] * row[t + 3];
        }
        for (; t < taps; ++t) s0 += x[t] * row[t];
        out[0] = (s0 + s1) + (s2 + s3);
    }

    std::unique_ptr<ByteInput> m_input;
    WavFormat m_format;
    uint64_t m_decoded = 0; // input frames decoded so far
    std::vector<uint8_t> m_bytes;
    std::vector<float> m_direct;

    // Rate conversion.
    int m_half = 0;
    bool m_exact = false;
    int m_step = 1; // the input rate's and the output rate's greatest common divisor
    std::vector<float> m_filter;
    std::vector<float> m_row; // an interpolated row
    std::vector<float> m_buffer; // decoded input frames from m_bufferStart on
    int64_t m_bufferStart = 0;
    uint64_t m_out = 0;
    uint64_t m_outTotal = 0;
};

std::unique_ptr<AudioSource> Open(std::unique_ptr<ByteInput> input)
{
    WavFormat format;
    if (!ReadFormat(*input, format)) return nullptr;
    return std::make_unique<WavAudioSource>(std::move(input), format);
}

} // namespace

std::unique_ptr<AudioSource> OpenPlainWav(const std::string& path) { return Open(std::make_unique<FileInput>(path)); }

std::unique_ptr<AudioSource> OpenPlainWav(const AudioBytes& bytes) { return Open(std::make_unique<MemoryInput>(bytes)); }

} // namespace platform::media
