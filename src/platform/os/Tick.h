#pragma once
// The millisecond tick count that frame timing and script time-outs read. It wraps at 2^32 like the
// system tick it replaces; callers subtract in unsigned 32-bit arithmetic.
#include <cstdint>
#include <functional>

namespace platform::os {

uint32_t TickCount();

// Replaces the clock (tests drive time by hand); an empty function restores the real clock.
void SetTickSourceForTests(std::function<uint32_t()> source);

} // namespace platform::os
