#pragma once
// Shared value types and free conversions between strings, numbers, vectors, rectangles and UTF-8/UTF-16.
#include "platform/SaturatingCast.h"

#include <cstdint>
#include <string>
#include <string_view>

using platform::SaturatingCast;

struct Vector2
{
    float x = 0, y = 0;
    Vector2() = default;
    Vector2(float x_, float y_) : x(x_), y(y_) {}
    Vector2& operator+=(const Vector2& o) { x += o.x; y += o.y; return *this; }
    Vector2& operator-=(const Vector2& o) { x -= o.x; y -= o.y; return *this; }
    void DivideBy(float s) { const float inv = 1.0f / s; x *= inv; y *= inv; }
    bool operator==(const Vector2&) const = default;
};

struct Vector3
{
    float x = 0, y = 0, z = 0;
    Vector3() = default;
    Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const Vector3&) const = default;
};

// Four floats; as a rectangle: x, y, width (z), height (w).
struct Vector4
{
    float x = 0, y = 0, z = 0, w = 0;
    Vector4() = default;
    Vector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    bool operator==(const Vector4&) const = default;
};

struct hcPoint
{
    int32_t x = 0, y = 0;
    bool operator==(const hcPoint&) const = default;
};

struct hcRect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t GetWidth() const;
    int32_t GetHeight() const;
    bool operator==(const hcRect&) const = default;
};

struct hcRectF
{
    float left = 0, top = 0, right = 0, bottom = 0;
    float GetWidth() const;
    float GetHeight() const;
    bool operator==(const hcRectF&) const = default;
};

Vector2 PointToVector2(const hcPoint& p);
Vector2 IntPairToVector2(int32_t width, int32_t height);
hcPoint Vector2ToPoint(const Vector2& v);
Vector2 CopyVector2(const Vector2& v);
Vector4 RectToVector4(const hcRect& r);
hcRect RectFromVector4(const Vector4& v);
hcRectF RectFFromXYWH(float x, float y, float width, float height);
hcPoint PointAdd(const hcPoint& a, const hcPoint& b);
// Cuts each component towards zero to n decimals (n at most 8).
Vector2 RoundVector2(const Vector2& v, int decimals);
float Floor(float value);
float FloatAbs(float value);

// 32-bit identifier from two values of the C library's generator (seeded at application start).
uint32_t GenerateUID();

std::string BoolToString(bool value);
std::string IntToString(int value);
std::string FloatToString(float value);
std::string Vector2ToString(const Vector2& v);
std::string Vector4ToString(const Vector4& v);

bool ParseBool(const std::string& text);
int32_t ParseHex(const std::string& text);
std::u16string GetToken(const std::u16string& text, int start, char16_t separator);

// What Trim takes off both ends: by default spaces, tabs and line ends; kAnyBlank also counts vertical tabs
// and form feeds. TrimView is the same without a copy, a view into the text it is given.
inline constexpr std::string_view kLineBlanks = " \t\n\r";
inline constexpr std::string_view kAnyBlank = " \t\n\r\v\f";
std::string Trim(const std::string& text, std::string_view blanks = kLineBlanks);
std::string_view TrimView(std::string_view text, std::string_view blanks = kLineBlanks);
std::u16string TrimWide(const std::u16string& text);
void ToLowerInPlace(std::string& text);
std::string ToLower(const std::string& text);
void ToLowerWide(std::u16string& text);
bool LessNoCase(const std::string& a, const std::string& b);

// Strict UTF conversions; malformed input throws std::runtime_error("La falla!").
std::u16string Utf8ToWide(const std::string& text);
// For text from files, shown to the reader: each malformed sequence becomes U+FFFD instead of throwing.
std::u16string Utf8ToWideReplacing(const std::string& text);
std::string WideToUtf8(const std::u16string& text);
