/*
 * Maps between choice texts and the index inherited from hcPropInt.
 */
#include "engine/core/properties/hcPropEnum.h"

#include <limits>

hcPropEnum::hcPropEnum(const std::string& name, int32_t index)
    : hcPropInt(name, index, 0, std::numeric_limits<int32_t>::max())
{
}

hcPropEnum* hcPropEnum::AddChoice(const std::string& text)
{
    // A choice's position is its value, so adding one anywhere but last shifts the meaning of
    // stored indices.
    m_choices.push_back(text);
    return this;
}

void hcPropEnum::SetFromString(std::string text)
{
    m_value = 0;
    for (size_t i = 0; i < m_choices.size(); ++i) {
        if (m_choices[i] == text) {
            m_value = static_cast<int32_t>(i);
            return;
        }
    }
}

std::string hcPropEnum::ToString() const
{
    // The negative test must come first, since the cast would turn -1 into a huge index.
    if (m_value < 0 || static_cast<size_t>(m_value) >= m_choices.size()) return "##OUT_OF_BOUNDS##";
    return m_choices[static_cast<size_t>(m_value)];
}
