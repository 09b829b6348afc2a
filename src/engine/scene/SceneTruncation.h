#pragma once
// Float-to-integer conversions for values that come from markup, game variables or sizes times scales:
// the engine's one saturating conversion (NaN gives 0, values beyond the target's range stop at its limits).
#include "platform/SaturatingCast.h"

#include <cstdint>

inline int64_t TruncateToInt64(double value) { return platform::SaturatingCast<int64_t>(value); }
inline int32_t TruncateToInt32(double value) { return platform::SaturatingCast<int32_t>(value); }
