#pragma once
// Millisecond clocks behind an interface, so that timers that only need "now" can be driven by hand in tests.
#include <cstdint>

namespace platform::media {

class IClock
{
public:
    virtual ~IClock() = default;
    virtual uint64_t NowMs() const = 0;
};

// Monotonic wall time since the first call in this process.
class SteadyClock : public IClock
{
public:
    uint64_t NowMs() const override;
    static SteadyClock& Instance();
};

// A clock that moves only when told to.
class ManualClock : public IClock
{
public:
    explicit ManualClock(uint64_t startMs = 0) : m_now(startMs) {}
    uint64_t NowMs() const override { return m_now; }
    void Advance(uint64_t ms) { m_now += ms; }
    void Set(uint64_t ms) { m_now = ms; }

private:
    uint64_t m_now;
};

} // namespace platform::media
