/*
 * Converts each input to a 32-bit integer, stores it through StoreClamped and only then notifies,
 * since the binding copies the stored number into the member. StoreClamped itself stays silent, so
 * each setter must call NotifyChange.
 */
#include "engine/core/properties/hcPropInt.h"

#include "engine/core/properties/PropertyText.h"

#include <cmath>

hcPropInt::hcPropInt(const std::string& name, int32_t value, int32_t minimum, int32_t maximum)
    : hcProperty(name), m_value(value), m_minimum(minimum), m_maximum(maximum)
{
}

void hcPropInt::StoreClamped(int32_t value)
{
    if (value < m_minimum) value = m_minimum;
    if (value > m_maximum) value = m_maximum;
    m_value = value;
}

void hcPropInt::SetFromString(std::string text)
{
    StoreClamped(property_text::ParseInt32(text));
    NotifyChange();
}

void hcPropInt::SetBool(bool value)
{
    // The range applies here too: with a minimum of 5, false is stored as 5 and GetBool returns
    // true.
    StoreClamped(value ? 1 : 0);
    NotifyChange();
}

void hcPropInt::SetFloat(float value)
{
    // Not a number (typed "nan", or a broken computation) is refused: the row keeps its value.
    if (std::isnan(value)) return;
    StoreClamped(property_text::TruncateToInt32(value));
    NotifyChange();
}

void hcPropInt::SetInt(int32_t value)
{
    StoreClamped(value);
    NotifyChange();
}

std::string hcPropInt::ToString() const
{
    return property_text::FormatInt(m_value);
}
