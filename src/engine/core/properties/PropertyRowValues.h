#pragma once
// Conversions between property values and the numbers the inspector's controls show: colour components as
// bytes, slider values as whole slider positions (50 per unit), and the caption colour that stays readable on a
// swatch. Out-of-range and non-finite values are clamped or saturated instead of wrapping.
#include <cstdint>

namespace property_rows {

// Slider positions per unit of the property's value.
constexpr int kSliderScale = 50;

// A colour component 0..1 as a byte: x 255 truncated; below 0 (and NaN) gives 0, above 1 gives 255.
uint8_t ColourByte(float component);

// A value as a slider position: x 50 truncated, saturated to the int range (NaN gives 0).
int SliderPosition(float value);
// A slider position as the property's value.
float SliderValue(int position);

// Whether a caption on a swatch of that colour is drawn white (a dark colour) rather than black.
bool NeedsLightCaption(uint8_t red, uint8_t green, uint8_t blue);

// A row colour (0x00BBGGRR, red in the low byte) split into bytes.
struct RowColour
{
    uint8_t red, green, blue;
};
RowColour SplitRowColour(uint32_t bgr);

} // namespace property_rows
