/*
 * Converts text, booleans and integers to float and passes them through SetFloat, which stores the
 * clamped value before it notifies. That order matters: during NotifyChange the binding reads the
 * row back through GetFloat and must find the new value.
 */
#include "engine/core/properties/hcPropFloat.h"

#include "engine/core/properties/PropertyText.h"

#include <cmath>

hcPropFloat::hcPropFloat(const std::string& name, float value, float minimum, float maximum)
    : hcProperty(name), m_value(value), m_minimum(minimum), m_maximum(maximum)
{
}

void hcPropFloat::SetFloat(float value)
{
    // Not a number (typed "nan", or a broken computation) is refused: the row keeps its value.
    if (std::isnan(value)) return;
    // In a range of 0 to 10, 12.5 is stored as 10.
    if (value < m_minimum) value = m_minimum;
    if (value > m_maximum) value = m_maximum;
    m_value = value;
    NotifyChange();
}

void hcPropFloat::SetFromString(std::string text)
{
    SetFloat(static_cast<float>(property_text::ParseDouble(text)));
}

void hcPropFloat::SetBool(bool value)
{
    SetFloat(value ? 1.0f : 0.0f);
}

void hcPropFloat::SetInt(int32_t value)
{
    // Large integers are rounded: 16777217 becomes 16777216.
    SetFloat(static_cast<float>(value));
}

int32_t hcPropFloat::GetInt() const
{
    return property_text::TruncateToInt32(m_value);
}

std::string hcPropFloat::ToString() const
{
    return property_text::FormatG(m_value);
}
