/*
 * Converts colours between names, hex text, comma lists, packed ARGB and four floats. Parse tries
 * the name table first, then the two hex lengths, then a comma list, so names are found only once
 * BuildColorNameTable has run. Hex text passes through the packed constructor, while ToString and
 * ToARGB both go back through the byte getters. Floats are not clamped when parsed from a list or
 * blended, so they may lie outside 0 to 1.
 */
#include "engine/core/hcColor.h"

#include "engine/core/Conversions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {
// Truncated and cut to the low 8 bits; a component beyond any integer (or NaN) saturates first.
uint8_t ToByte(float component) { return static_cast<uint8_t>(SaturatingCast<int64_t>(component * 255.0f) & 0xFF); }

struct NamedColor
{
    const char* name;
    // Held as 0xRRGGBB; the alpha byte is added when the table is filled.
    uint32_t rgb;
};

// Every entry is opaque; "null" and "transparent" are added separately.
const NamedColor kNamedColors[] = {
    {"aquamarine", 0x70DB93}, {"black", 0x000000}, {"blue", 0x0000FF}, {"blue violet", 0x9F5F9F},
    {"brown", 0xA52A2A}, {"cadet blue", 0x5F9F9F}, {"coral", 0xFF7F00}, {"cornflower blue", 0x42426F},
    {"cyan", 0x00FFFF}, {"dark grey", 0x2F2F2F}, {"dark green", 0x2F4F2F}, {"dark olive green", 0x4F4F2F},
    {"dark orchid", 0x9932CC}, {"dark slate blue", 0x6B238E}, {"dark slate grey", 0x2F4F4F},
    {"dark turquoise", 0x7093DB}, {"dim grey", 0x545454}, {"firebrick", 0x8E2323}, {"forest green", 0x238E23},
    {"gold", 0xCC7F32}, {"goldenrod", 0xDBDB70}, {"grey", 0x808080}, {"green", 0x00FF00},
    {"green yellow", 0x93DB70}, {"indian red", 0x4F2F2F}, {"khaki", 0x9F9F5F}, {"light blue", 0xBFD8D8},
    {"light grey", 0xC0C0C0}, {"light steel blue", 0x8F8FBC}, {"lime", 0x32CC32}, {"magenta", 0xFF00FF},
    {"maroon", 0x8E236B}, {"medium aquamarine", 0x32CC99}, {"medium grey", 0x646464}, {"medium blue", 0x3232CC},
    {"medium forest green", 0x6B8E23}, {"medium goldenrod", 0xEAEAAD}, {"medium orchid", 0x9370DB},
    {"medium sea green", 0x426F42}, {"medium slate blue", 0x7F00FF}, {"medium spring green", 0x7FFF00},
    {"medium turquoise", 0x70DBDB}, {"medium violet red", 0xDB7093}, {"midnight blue", 0x2F2F4F},
    {"navy", 0x23238E}, {"orange", 0xCC3232}, {"orange red", 0xFF007F}, {"orchid", 0xDB70DB},
    {"pale green", 0x8FBC8F}, {"pink", 0xFFC0CB}, {"plum", 0xEAADEA}, {"purple", 0xB000FF}, {"red", 0xFF0000},
    {"salmon", 0x6F4242}, {"sea green", 0x238E6B}, {"sienna", 0x8E6B23}, {"sky blue", 0x3299CC},
    {"slate blue", 0x007FFF}, {"spring green", 0x00FF7F}, {"steel blue", 0x236B8E}, {"tan", 0xDB9370},
    {"thistle", 0xD8BFD8}, {"turquoise", 0xADEAEA}, {"violet", 0x4F2F4F}, {"violet red", 0xCC3299},
    {"wheat", 0xD8D8BF}, {"white", 0xFFFFFF}, {"yellow", 0xFFFF00}, {"yellow green", 0x99CC32},
};
} // namespace

hcColorNameTable& GetColorNames()
{
    static hcColorNameTable table;
    return table;
}

void BuildColorNameTable()
{
    hcColorNameTable& table = GetColorNames();
    // A second call, or one after entries were added by hand, leaves the table as it is.
    if (!table.empty()) return;
    table["null"] = hcColor(0, 0, 0, 0);
    // Both entries have alpha 0 but differ in their other components, so they do not compare
    // equal.
    table["transparent"] = hcColor(1, 1, 1, 0);
    for (const NamedColor& c : kNamedColors) table[c.name] = hcColor(0xFF000000u | c.rgb);
}

// Each byte is divided by 255: 0x80FF0000 gives r 1, g 0, b 0 and a about 0.502.
hcColor::hcColor(uint32_t argb)
    : r(static_cast<float>((argb >> 16) & 0xFF) / 255.0f), g(static_cast<float>((argb >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(argb & 0xFF) / 255.0f), a(static_cast<float>((argb >> 24) & 0xFF) / 255.0f)
{
}

// Parse's result is dropped here; unrecognised text leaves opaque black.
hcColor::hcColor(const std::string& text) { Parse(text); }

void hcColor::FromVector4(float red, float green, float blue, float alpha)
{
    r = red;
    g = green;
    b = blue;
    a = alpha;
}

bool hcColor::Parse(const std::string& text)
{
    const hcColorNameTable& names = GetColorNames();
    // The table's keys are lower case, so the text is lowered to match "Red" with "red".
    const auto found = names.find(ToLower(text));
    if (found != names.end()) {
        *this = found->second;
        return true;
    }
    // '#' and six digits, opaque: "#FF8000" gives r 1, g 128/255, b 0.
    if (text.size() == 7 && text[0] == '#') {
        const uint32_t rgb = static_cast<uint32_t>(ParseHex(text.substr(1)));
        *this = hcColor(0xFF000000u | (rgb & 0xFFFFFFu));
        return true;
    }
    // '#' and eight digits, alpha first, as ToString writes them.
    if (text.size() == 9 && text[0] == '#') {
        *this = hcColor(static_cast<uint32_t>(ParseHex(text.substr(1))));
        return true;
    }
    *this = hcColor();
    // The colour was just reset, so components missing from the list keep their defaults: "0.5,1"
    // gives (0.5, 1, 0, 1). Text without a comma fails and leaves opaque black.
    size_t comma = text.find(',');
    if (comma == std::string::npos) return false;
    r = static_cast<float>(std::atof(text.c_str()));
    float* rest[] = {&g, &b, &a};
    // atof stops at the next comma, so each call reads one component; values after the fourth are
    // ignored.
    for (float* component : rest) {
        if (comma == std::string::npos) break;
        *component = static_cast<float>(std::atof(text.c_str() + comma + 1));
        comma = text.find(',', comma + 1);
    }
    return true;
}

std::string hcColor::ToString() const
{
    char buffer[16];
    // Only an alpha of exactly 1 takes the short form; 0.999 becomes FE in the long one.
    if (a == 1.0f)
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X", GetRedByte(), GetGreenByte(), GetBlueByte());
    else
        std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", GetAlphaByte(), GetRedByte(), GetGreenByte(),
                      GetBlueByte());
    return buffer;
}

// Truncates and keeps the low 8 bits: 0.5 gives 127, and 2.0 gives 510, which wraps to 254.
uint8_t hcColor::GetRedByte() const { return ToByte(r); }
uint8_t hcColor::GetGreenByte() const { return ToByte(g); }
uint8_t hcColor::GetBlueByte() const { return ToByte(b); }
uint8_t hcColor::GetAlphaByte() const { return ToByte(a); }

uint32_t hcColor::ToARGB() const
{
    return (uint32_t(GetAlphaByte()) << 24) | (uint32_t(GetRedByte()) << 16) | (uint32_t(GetGreenByte()) << 8) |
           uint32_t(GetBlueByte());
}

hcColor hcColor::Lerp(const hcColor& from, const hcColor& to, float t)
{
    // The exponent 1 leaves t unchanged and fabs drops its sign, so -0.25 blends like 0.25. A t
    // above 1 goes past the target colour.
    const float f = std::fabs(std::pow(t, 1.0f));
    return {from.r + f * (to.r - from.r), from.g + f * (to.g - from.g), from.b + f * (to.b - from.b),
            from.a + f * (to.a - from.a)};
}
