/*
 * Reads and writes the timing of the timed modifiers and gives their loaders Read overloads that
 * swap a non-finite number for its default.
 */
#include "engine/scene/hcObjectModTimed.h"

#include "engine/core/FiniteMarkup.h"
#include "engine/core/hcXML.h"

#include <algorithm>
#include <cmath>

namespace {

float Finite(float value, float def) { return std::isfinite(value) ? value : def; }

} // namespace

void hcObjectModTimed::LoadTiming(hcXML* xml)
{
    m_time = Read(xml, "time", 0.0f);
    // A counter of -2 becomes 0. The time isn't clamped and may stay zero or negative, which the
    // Update methods have to allow for.
    m_counter = std::max(0.0f, Read(xml, "counter", 0.0f));
}

void hcObjectModTimed::SaveTime(hcXML* xml) const { xml->SetFloat("time", m_time); }

void hcObjectModTimed::SaveCounter(hcXML* xml, int flag) const
{
    if (flag != 0) xml->SetFloat("counter", m_counter);
}

float hcObjectModTimed::Read(hcXML* xml, const char* name, float def) { return ReadFiniteFloat(xml, name, def); }

// Each component falls back alone: (NaN, 5) with default (0, 0) gives (0, 5).
Vector2 hcObjectModTimed::Read(hcXML* xml, const char* name, const Vector2& def)
{
    const Vector2 value = xml->GetVector2(name, def);
    return {Finite(value.x, def.x), Finite(value.y, def.y)};
}

hcColor hcObjectModTimed::Read(hcXML* xml, const char* name, const hcColor& def)
{
    const hcColor value = xml->GetColor(name, def);
    return {Finite(value.r, def.r), Finite(value.g, def.g), Finite(value.b, def.b), Finite(value.a, def.a)};
}
