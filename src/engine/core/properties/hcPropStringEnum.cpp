/*
 * Translates between choice indices and the inherited text; no index is stored, so GetInt searches
 * the list each time and a typed text outside it gives -1.
 */
#include "engine/core/properties/hcPropStringEnum.h"

hcPropStringEnum* hcPropStringEnum::AddChoice(const std::string& text)
{
    m_choices.push_back(text);
    return this;
}

void hcPropStringEnum::SetInt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_choices.size()) return;
    m_text = m_choices[static_cast<size_t>(index)];
}

int32_t hcPropStringEnum::GetInt() const
{
    for (size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i] == m_text) return static_cast<int32_t>(i);
    return -1;
}
