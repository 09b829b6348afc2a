/*
 * Stateless conversions that test the range before each narrowing cast, because casting an
 * out-of-range floating-point value to an integer is undefined.
 */
#include "engine/core/properties/PropertyRowValues.h"

#include <cmath>
#include <limits>

namespace property_rows {

// Truncation means 0.5 gives 127, not 128.
uint8_t ColourByte(float component)
{
    if (!(component > 0.0f)) return 0; // also NaN
    if (component >= 1.0f) return 255;
    return static_cast<uint8_t>(component * 255.0f);
}

int SliderPosition(float value)
{
    if (std::isnan(value)) return 0;
    // Double holds both int limits exactly, which float does not. A value of 1.37 becomes position
    // 68.
    const double scaled = static_cast<double>(value) * kSliderScale;
    if (scaled >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (scaled <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(scaled);
}

float SliderValue(int position) { return static_cast<float>(position) / static_cast<float>(kSliderScale); }

bool NeedsLightCaption(uint8_t red, uint8_t green, uint8_t blue)
{
    const double r = red, g = green, b = blue;
    // Weighted by perceived brightness: pure green gives 211 and a dark caption, pure blue gives
    // 66 and a light one.
    const int brightness = static_cast<int>(std::sqrt(0.241 * r * r + 0.691 * g * g + 0.068 * b * b));
    return brightness < 130;
}

RowColour SplitRowColour(uint32_t bgr)
{
    return {static_cast<uint8_t>(bgr & 0xFF), static_cast<uint8_t>((bgr >> 8) & 0xFF),
            static_cast<uint8_t>((bgr >> 16) & 0xFF)};
}

} // namespace property_rows
