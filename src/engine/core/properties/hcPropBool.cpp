/*
 * Each setter reduces its input to one bool, stores it and then notifies, even when the value is
 * unchanged.
 */
#include "engine/core/properties/hcPropBool.h"

hcPropBool::hcPropBool(const std::string& name, bool value) : hcProperty(name), m_value(value) {}

void hcPropBool::SetFromString(std::string text)
{
    // Matching is exact, so "False" and " no" count as true.
    m_value = !(text.empty() || text == "false" || text == "FALSE" || text == "no" || text == "NO");
    NotifyChange();
}

void hcPropBool::SetBool(bool value)
{
    m_value = value;
    NotifyChange();
}

void hcPropBool::SetFloat(float value)
{
    m_value = value != 0.0f;
    NotifyChange();
}

void hcPropBool::SetInt(int32_t value)
{
    m_value = value != 0;
    NotifyChange();
}
