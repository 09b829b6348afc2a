#pragma once
// Small numeric helpers the transition kinds share.
#include <cstdint>

// Pi as a 32-bit float, as every transition computes with it.
constexpr float kTransitionPi = 3.1415927f;

// An opaque grey of the shade: truncated toward zero, lowest 8 bits kept (the shade is 0..255 here).
inline uint32_t OpaqueGrey(float shade)
{
    const uint32_t g = uint32_t(int32_t(shade)) & 0xFFu;
    return 0xFF000000u | (g << 16) | (g << 8) | g;
}
