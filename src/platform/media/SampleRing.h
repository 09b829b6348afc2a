#pragma once
// A single-producer, single-consumer ring of stereo frames: the feeder writes decoded sound, the output reads it.
#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <vector>

namespace platform::media {

class SampleRing
{
public:
    // Capacity in frames; rounded up to a power of two.
    explicit SampleRing(size_t frames)
    {
        size_t capacity = 1;
        while (capacity < frames)
            capacity <<= 1;
        m_frames = capacity;
        m_data.assign(capacity * 2, 0.0f);
    }

    size_t Readable() const { return m_written.load(std::memory_order_acquire) - m_read.load(std::memory_order_relaxed); }
    size_t Writable() const { return m_frames - (m_written.load(std::memory_order_relaxed) - m_read.load(std::memory_order_acquire)); }

    size_t Write(const float* lr, size_t frames)
    {
        const size_t n = std::min(frames, Writable());
        const size_t start = m_written.load(std::memory_order_relaxed);
        Copy(const_cast<float*>(lr), start, n, true);
        m_written.store(start + n, std::memory_order_release);
        return n;
    }

    size_t Read(float* lr, size_t frames)
    {
        const size_t n = std::min(frames, Readable());
        const size_t start = m_read.load(std::memory_order_relaxed);
        Copy(lr, start, n, false);
        m_read.store(start + n, std::memory_order_release);
        return n;
    }

    // In-place access, which saves a copy through a scratch buffer: the longest run of free (or filled)
    // frames that does not wrap around, and then how many of them were written (or consumed).
    float* WritableRun(size_t& frames)
    {
        const size_t start = m_written.load(std::memory_order_relaxed);
        const size_t index = start & (m_frames - 1);
        frames = std::min(Writable(), m_frames - index);
        return m_data.data() + index * 2;
    }
    void CommitWrite(size_t frames) { m_written.store(m_written.load(std::memory_order_relaxed) + frames, std::memory_order_release); }

    const float* ReadableRun(size_t& frames) const
    {
        const size_t start = m_read.load(std::memory_order_relaxed);
        const size_t index = start & (m_frames - 1);
        frames = std::min(Readable(), m_frames - index);
        return m_data.data() + index * 2;
    }
    void CommitRead(size_t frames) { m_read.store(m_read.load(std::memory_order_relaxed) + frames, std::memory_order_release); }

private:
    // The outside buffer is only read when copying into the ring.
    void Copy(float* outside, size_t position, size_t frames, bool intoRing)
    {
        size_t done = 0;
        while (done < frames) {
            const size_t index = (position + done) & (m_frames - 1);
            const size_t run = std::min(frames - done, m_frames - index);
            float* ring = m_data.data() + index * 2;
            float* other = outside + done * 2;
            if (intoRing)
                std::memcpy(ring, other, run * 2 * sizeof(float));
            else
                std::memcpy(other, ring, run * 2 * sizeof(float));
            done += run;
        }
    }

    std::vector<float> m_data;
    size_t m_frames = 0;
    std::atomic<size_t> m_written{0};
    std::atomic<size_t> m_read{0};
};

} // namespace platform::media
