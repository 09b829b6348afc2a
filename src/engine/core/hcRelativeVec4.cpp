/*
 * Turns comma-separated text into four floats with a percent flag each, and turns them back into
 * text or absolute numbers. Parsing stores a percent component as a fraction and sets its flag.
 * Formatting and resolving both read that flag, so value and flag must change together.
 */
#include "engine/core/hcRelativeVec4.h"

#include <cstdio>
#include <cstdlib>

float hcRelativeVec4::Get(int index) const
{
    switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    case 3: return w;
    default: return 0;
    }
}

void hcRelativeVec4::Set(int index, float value)
{
    switch (index) {
    case 0: x = value; break;
    case 1: y = value; break;
    case 2: z = value; break;
    case 3: w = value; break;
    default: break;
    }
}

// Components the text does not reach keep their earlier values, though every flag is cleared
// first.
void hcRelativeVec4::Parse(const std::string& text)
{
    flags.Clear();
    x = static_cast<float>(std::atof(text.c_str()));
    // A lone percentage fills all four: "50%" gives 0.5 everywhere, while a lone "50" sets only x.
    if (text.find('%') != std::string::npos && text.find(',') == std::string::npos) {
        x = static_cast<float>(x / 100.0);
        y = z = w = x;
        for (int i = 0; i < 4; ++i) SetPercent(i, true);
        return;
    }
    size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t comma = text.find(',', start);
        const size_t percent = text.find('%', start);
        // A "%" counts for component k only before the next comma: in "10,50%" x stays 10 and y,
        // stored by the previous pass, becomes 0.5.
        if (percent != std::string::npos && (comma == std::string::npos || percent < comma)) {
            Set(k, static_cast<float>(Get(k) / 100.0));
            SetPercent(k, true);
        }
        if (comma == std::string::npos) return;
        start = comma + 1;
        Set(k + 1, static_cast<float>(std::atof(text.c_str() + start)));
    }
    if (text.find('%', start) != std::string::npos) {
        w = static_cast<float>(w / 100.0);
        SetPercent(3, true);
    }
}

std::string hcRelativeVec4::FormatComponent(int index) const
{
    if (index < 0 || index > 3) return {};
    char buffer[32];
    // The fraction is scaled back, so 0.5 prints as "50%".
    if (IsPercent(index))
        std::snprintf(buffer, sizeof buffer, "%g%%", double(Get(index) * 100.0f));
    else
        std::snprintf(buffer, sizeof buffer, "%g", double(Get(index)));
    return buffer;
}

const hcRelativeVec4& hcRelativeVec4::FullSize()
{
    static const hcRelativeVec4 full("100%");
    return full;
}

Vector4 hcRelativeVec4::Resolve(const Vector4& reference) const
{
    return {ResolveX(reference.x), IsPercent(1) ? y * reference.y : y, IsPercent(2) ? z * reference.z : z,
            IsPercent(3) ? w * reference.w : w};
}

Vector3 hcRelativeVec4::ResolveXYZ(const Vector3& reference) const
{
    return {ResolveX(reference.x), IsPercent(1) ? y * reference.y : y, IsPercent(2) ? z * reference.z : z};
}

Vector2 hcRelativeVec4::ResolveXY(const Vector2& reference) const
{
    return {ResolveX(reference.x), IsPercent(1) ? y * reference.y : y};
}

float hcRelativeVec4::ResolveX(float reference) const { return IsPercent(0) ? x * reference : x; }

// Percent components keep their fractions. The result reports w alone: x, y and z may have changed
// even when it is false.
bool hcRelativeVec4::SetAbsoluteComponents(float x_, float y_, float z_, float w_)
{
    if (!IsPercent(0)) x = x_;
    if (!IsPercent(1)) y = y_;
    if (!IsPercent(2)) z = z_;
    if (IsPercent(3)) return false;
    w = w_;
    return true;
}
