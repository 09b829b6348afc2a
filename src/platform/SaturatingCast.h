#pragma once
// The one float-to-integer conversion for numbers that come from files, markup, saved games and scripts.
#include <limits>
#include <type_traits>

namespace platform {

// Truncated towards zero. Values beyond the integer's range saturate at its limits and NaN gives 0: such
// numbers may be anything, and a plain cast of an out-of-range value is undefined.
template <class Int>
constexpr Int SaturatingCast(double value)
{
    static_assert(std::is_integral_v<Int>);
    constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
    constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
    if (value != value) return 0;
    if (value <= low) return std::numeric_limits<Int>::min();
    // For 64-bit types high rounds up to 2^63 (or 2^64), itself out of range, hence >=.
    if (value >= high) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

} // namespace platform
