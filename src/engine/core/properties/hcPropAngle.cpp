#include "engine/core/properties/hcPropAngle.h"

#include "engine/core/properties/PropertyText.h"

#include <cmath>

namespace {

constexpr float kPi = 3.1415927f;
// 2 pi rounded to a float; compared and subtracted in double precision.
constexpr double kTwoPi = static_cast<double>(6.2831855f);
// Beyond these the value is reset before wrapping, which keeps the wrapping loops short.
constexpr float kPositiveLimit = 628318.5625f;
constexpr float kNegativeLimit = -628318.5625f;
constexpr float kNegativeResetLimit = -62831856.0f;

} // namespace

hcPropAngle::hcPropAngle(const std::string& name, float radians) : hcProperty(name), m_value(radians) {}

hcPropAngle* hcPropAngle::SetAllowNegative(bool allow)
{
    m_allowNegative = allow;
    return this;
}

void hcPropAngle::SetFloat(float radians)
{
    // Not a number (typed "nan", or a broken computation) is refused: the row keeps its value.
    if (std::isnan(radians)) return;
    float value = radians;
    if (value > kPositiveLimit) value = static_cast<float>(kTwoPi);
    while (value > kTwoPi) value = static_cast<float>(value - kTwoPi);
    if (m_allowNegative) {
        if (value < kNegativeLimit) value = static_cast<float>(-kTwoPi);
        while (value < -kTwoPi) value = static_cast<float>(value + kTwoPi);
    } else {
        if (value < kNegativeResetLimit) value = 0.0f;
        while (value < 0.0f) value = static_cast<float>(value + kTwoPi);
    }
    m_value = value;
    NotifyChange();
}

void hcPropAngle::SetFromString(std::string text)
{
    const float degrees = static_cast<float>(property_text::ParseDouble(text));
    const float radians = static_cast<float>(degrees / 360.0 * 2.0 * static_cast<double>(kPi));
    SetFloat(radians);
}

int32_t hcPropAngle::GetInt() const
{
    return property_text::TruncateToInt32(m_value);
}

std::string hcPropAngle::ToString() const
{
    const float degrees = static_cast<float>(m_value / kTwoPi * 360.0);
    return property_text::FormatG(degrees) + "\xC2\xB0";
}
