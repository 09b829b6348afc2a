/*
 * Reads and writes go straight through a borrowed pointer, so the colour must outlive the row;
 * with a null pointer, setters still notify and getters return 0 or empty text.
 */
#include "engine/core/properties/hcPropColor.h"

#include "engine/core/hcColor.h"
#include "engine/core/properties/PropertyText.h"

hcPropColor::hcPropColor(const std::string& name, hcColor* color) : hcProperty(name), m_color(color) {}

void hcPropColor::SetFromString(std::string text)
{
    if (m_color != nullptr) m_color->Parse(text);
    NotifyChange();
}

void hcPropColor::SetInt(int32_t argb)
{
    if (m_color != nullptr) *m_color = hcColor(static_cast<uint32_t>(argb));
    NotifyChange();
}

int32_t hcPropColor::GetInt() const
{
    if (m_color == nullptr) return 0;
    // Alpha fills the top byte, so opaque colours come out negative: 0xFFFF0000 is -65536.
    return static_cast<int32_t>(m_color->ToARGB());
}

std::string hcPropColor::ToString() const
{
    if (m_color == nullptr) return std::string();
    using property_text::FormatG;
    return FormatG(m_color->r) + "," + FormatG(m_color->g) + "," + FormatG(m_color->b) + "," + FormatG(m_color->a);
}
