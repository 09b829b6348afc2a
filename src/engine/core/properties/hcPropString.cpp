/*
 * Keeps the value as text: setters format their input into the string and then notify, while the
 * numeric getters parse that string again on each call. Nothing is clamped or rejected here.
 */
#include "engine/core/properties/hcPropString.h"

#include "engine/core/properties/PropertyText.h"

hcPropString::hcPropString(const std::string& name, const std::string& text) : hcProperty(name), m_text(text) {}

void hcPropString::SetFromString(std::string text)
{
    m_text = std::move(text);
    NotifyChange();
}

void hcPropString::SetBool(bool value)
{
    m_text = value ? "true" : "false";
    NotifyChange();
}

void hcPropString::SetFloat(float value)
{
    m_text = property_text::FormatFixed(value);
    NotifyChange();
}

void hcPropString::SetInt(int32_t value)
{
    m_text = property_text::FormatInt(value);
    NotifyChange();
}

float hcPropString::GetFloat() const
{
    return static_cast<float>(property_text::ParseDouble(m_text));
}

int32_t hcPropString::GetInt() const
{
    return property_text::ParseInt32(m_text);
}

bool hcPropString::GetBool() const
{
    // The match is exact, so "False" reads as true, and so does the "0.000000" that SetFloat
    // stores for zero.
    return !(m_text.empty() || m_text == "0" || m_text == "false" || m_text == "FALSE" || m_text == "no" ||
             m_text == "No");
}
