#pragma once
// Colour of the whole system: four floats, text forms for every file format, packed 0xAARRGGBB for drawing.
#include <cstdint>
#include <map>
#include <string>

class hcColor
{
public:
    float r = 0, g = 0, b = 0, a = 1;

    hcColor() = default;
    hcColor(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}
    hcColor(const hcColor&) = default;
    hcColor& operator=(const hcColor&) = default;
    explicit hcColor(uint32_t argb);
    explicit hcColor(const std::string& text);

    void FromVector4(float red, float green, float blue, float alpha);
    bool Parse(const std::string& text);
    std::string ToString() const;

    uint8_t GetRedByte() const;
    uint8_t GetGreenByte() const;
    uint8_t GetBlueByte() const;
    uint8_t GetAlphaByte() const;
    uint32_t ToARGB() const;

    static hcColor Lerp(const hcColor& from, const hcColor& to, float t);

    bool operator==(const hcColor&) const = default;
};

// The process-wide table of named colours, filled once by hcApplication::BuildColorNames.
using hcColorNameTable = std::map<std::string, hcColor>;
hcColorNameTable& GetColorNames();
// Fills the table with its 71 entries; does nothing when it already holds entries.
void BuildColorNameTable();
