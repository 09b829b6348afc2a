/*
 * Reads numbers through hcXML and swaps unusable ones for the value the caller supplied.
 */
#include "engine/core/FiniteMarkup.h"

#include "engine/core/hcXML.h"

#include <algorithm>
#include <cmath>

float ReadFiniteFloat(const hcXML* xml, const char* name, float fallback)
{
    const float value = xml->GetFloat(name, fallback);
    return std::isfinite(value) ? value : fallback;
}

Vector2 ReadFiniteVector2(const hcXML* xml, const char* name, const Vector2& fallback)
{
    const Vector2 value = xml->GetVector2(name, fallback);
    return std::isfinite(value.x) && std::isfinite(value.y) ? value : fallback;
}

float ReadClamped(const hcXML* xml, const char* name, float def, float low, float high)
{
    const float value = xml->GetFloat(name, def);
    // NaN is tested first because clamp cannot order it. With low 0 and high 10, positive infinity
    // gives 10, not the default.
    return std::isnan(value) ? def : std::clamp(value, low, high);
}
