#pragma once
// The soft-edged band both gradient families sweep across the picture: the strip of 6 vertices (three lines,
// two ends each) for a direction, a band progress and an opaque/clear pattern.
#include "engine/core/Conversions.h"

#include <cstdint>

enum class GradientDirection { S, N, E, W, SE, NE, SW, NW };

// Which side of the band is opaque: the low side (top, or left) or the high side (bottom, or right).
enum class GradientPattern { Low, High };

struct GradientLinePoint
{
    float x, y;
    uint32_t argb;
};

// True for the directions that run the band with 1 - q (N, W, SW, NW).
bool IsReversedGradient(GradientDirection direction);
// The pattern that leaves the not-yet-reached side opaque (the crossfade's, and the colour fade's second half).
GradientPattern AheadOpaquePattern(GradientDirection direction);
GradientPattern OtherPattern(GradientPattern pattern);

// Fills the 6 strip points for band progress q (before the direction's reversal) over the picture rectangle.
void BuildGradientBand(GradientDirection direction, float q, GradientPattern pattern, const hcRectF& picture,
                       uint32_t opaque, uint32_t clear, GradientLinePoint out[6]);
