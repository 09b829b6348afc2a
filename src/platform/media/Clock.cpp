/*
 * Counts milliseconds from a start point that the first NowMs call fixes, so counting begins near
 * 0 and never runs backwards.
 */
#include "platform/media/Clock.h"

#include <chrono>

namespace platform::media {

uint64_t SteadyClock::NowMs() const
{
    static const auto start = std::chrono::steady_clock::now();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

SteadyClock& SteadyClock::Instance()
{
    static SteadyClock clock;
    return clock;
}

} // namespace platform::media
