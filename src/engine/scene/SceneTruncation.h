#pragma once
// Float-to-integer conversions for values that come from markup, game variables or sizes times scales:
// toward zero like a cast, but NaN gives 0 and values beyond the target's range stop at its limits.
#include <cmath>
#include <cstdint>

inline int64_t TruncateToInt64(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 9223372036854775807.0) return INT64_MAX;
    if (value <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<int64_t>(value);
}

inline int32_t TruncateToInt32(double value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0) return INT32_MAX;
    if (value <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(value);
}
