#include "engine/core/Conversions.h"
#include "engine/core/CutUtf8.h"
#include "engine/core/TextEncoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <strings.h>

namespace {
// The distance between two 32-bit values can exceed their range: it saturates.
int32_t Distance(int32_t a, int32_t b) { return SaturatingCast<int32_t>(std::fabs(double(a) - double(b))); }
int32_t SaturatedSum(int32_t a, int32_t b) { return SaturatingCast<int32_t>(double(a) + double(b)); }
} // namespace

int32_t hcRect::GetWidth() const { return Distance(right, left); }
int32_t hcRect::GetHeight() const { return Distance(bottom, top); }
float hcRectF::GetWidth() const { return std::fabs(right - left); }
float hcRectF::GetHeight() const { return std::fabs(bottom - top); }

Vector2 PointToVector2(const hcPoint& p) { return {static_cast<float>(p.x), static_cast<float>(p.y)}; }
Vector2 IntPairToVector2(int32_t width, int32_t height) { return {static_cast<float>(width), static_cast<float>(height)}; }
hcPoint Vector2ToPoint(const Vector2& v) { return {SaturatingCast<int32_t>(v.x), SaturatingCast<int32_t>(v.y)}; }
Vector2 CopyVector2(const Vector2& v) { return v; }

Vector4 RectToVector4(const hcRect& r)
{
    return {static_cast<float>(r.left), static_cast<float>(r.top), static_cast<float>(r.GetWidth()),
            static_cast<float>(r.GetHeight())};
}

hcRect RectFromVector4(const Vector4& v)
{
    hcRect r;
    r.left = SaturatingCast<int32_t>(v.x);
    r.top = SaturatingCast<int32_t>(v.y);
    r.right = SaturatedSum(r.left, SaturatingCast<int32_t>(v.z));
    r.bottom = SaturatedSum(r.top, SaturatingCast<int32_t>(v.w));
    return r;
}

hcRectF RectFFromXYWH(float x, float y, float width, float height) { return {x, y, x + width, y + height}; }
hcPoint PointAdd(const hcPoint& a, const hcPoint& b) { return {a.x + b.x, a.y + b.y}; }

Vector2 RoundVector2(const Vector2& v, int decimals)
{
    if (decimals > 8) decimals = 8;
    const int p = static_cast<int>(std::pow(10.0f, static_cast<float>(decimals)));
    const float fp = static_cast<float>(p);
    return {std::trunc(v.x * fp) / fp, std::trunc(v.y * fp) / fp};
}

float Floor(float value) { return std::floor(value); }
float FloatAbs(float value) { return std::fabs(value); }

uint32_t GenerateUID()
{
    const uint32_t first = static_cast<uint32_t>(std::rand());
    const uint32_t second = static_cast<uint32_t>(std::rand());
    return ((first % 65535u) << 16) | (second % 65535u);
}

namespace {
template <class... A>
std::string Format(const char* format, A... args)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, args...);
    return buffer;
}
} // namespace

std::string BoolToString(bool value) { return value ? "true" : "false"; }
std::string IntToString(int value) { return Format("%d", value); }
namespace {
// Numbers in markup: exactly the text "%g" gives in the C locale (six significant digits, trailing zeros dropped,
// exponent form below 1e-4 and from 1e+06), written without the C library's locale-aware formatter, so the
// decimal point is always '.' and setters that write markup on every call stay cheap.
//
// The float's shortest decimal form that reads back as the same float is what "%g" prints whenever it has at
// most six digits: the float lies within half a unit of its 24-bit mantissa of that form, far less than half a
// unit of the sixth digit, so rounding to six digits gives the same digits. Other values (more digits, zero,
// subnormal, infinite, not a number) take the exact six-digit conversion, which is "%g" by definition; whole
// numbers below a million are their own integer text.
char* WriteFloat(char* first, char* last, float value)
{
    const float magnitude = std::fabs(value);
    if (!(magnitude >= std::numeric_limits<float>::min() && magnitude <= std::numeric_limits<float>::max()))
        return std::to_chars(first, last, double(value), std::chars_format::general, 6).ptr;
    // Whole numbers below a million, the usual coordinates and sizes, print as integers.
    if (magnitude < 1e6f && value == std::trunc(value)) return std::to_chars(first, last, static_cast<int32_t>(value)).ptr;
    // Shortest scientific form: [-]d[.ddd]e(+|-)xx.
    char scientific[32];
    const char* end = std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific).ptr;
    const char* digitsBegin = scientific + (value < 0 ? 1 : 0);
    const char* e = std::find(digitsBegin, end, 'e');
    char digits[12];
    int count = 0;
    for (const char* p = digitsBegin; p != e; ++p)
        if (*p != '.') {
            if (count == 6) return std::to_chars(first, last, double(value), std::chars_format::general, 6).ptr;
            digits[count++] = *p;
        }
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);
    if (exponent < -4 || exponent >= 6) return std::copy(static_cast<const char*>(scientific), end, first);
    char* out = first;
    if (value < 0) *out++ = '-';
    if (exponent < 0) {
        *out++ = '0';
        *out++ = '.';
        out = std::fill_n(out, -exponent - 1, '0');
        return std::copy(digits, digits + count, out);
    }
    // Whole part: the first exponent + 1 digits, padded with zeros; the rest after the point.
    for (int i = 0; i <= exponent; ++i) *out++ = i < count ? digits[i] : '0';
    if (count > exponent + 1) {
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + count, out);
    }
    return out;
}

std::string Floats(const float* values, int count)
{
    char buffer[4 * 16];
    char* end = buffer;
    for (int i = 0; i < count; ++i) {
        if (i > 0) *end++ = ',';
        end = WriteFloat(end, buffer + sizeof buffer, values[i]);
    }
    return std::string(buffer, end);
}
} // namespace

std::string FloatToString(float value) { return Floats(&value, 1); }
std::string Vector2ToString(const Vector2& v)
{
    const float values[] = {v.x, v.y};
    return Floats(values, 2);
}
std::string Vector4ToString(const Vector4& v)
{
    const float values[] = {v.x, v.y, v.z, v.w};
    return Floats(values, 4);
}

bool ParseBool(const std::string& text) { return text == "true" || text == "TRUE" || text == "True" || text == "1"; }

int32_t ParseHex(const std::string& text)
{
    size_t i = 0;
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) i = 2;
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = static_cast<uint32_t>(c - 'A' + 10);
        else break;
        value = value * 16u + digit;
    }
    return static_cast<int32_t>(value);
}

std::u16string GetToken(const std::u16string& text, int start, char16_t separator)
{
    if (start < 0 || static_cast<size_t>(start) >= text.size()) return {};
    const size_t end = text.find(separator, static_cast<size_t>(start));
    if (end == std::u16string::npos) return {};
    return text.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
}

namespace {
template <class View>
View TrimImpl(View text, View blanks)
{
    const size_t first = text.find_first_not_of(blanks);
    if (first == View::npos) return View();
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}
} // namespace

std::string_view TrimView(std::string_view text, std::string_view blanks) { return TrimImpl(text, blanks); }
std::string Trim(const std::string& text, std::string_view blanks) { return std::string(TrimView(text, blanks)); }
std::u16string TrimWide(const std::u16string& text)
{
    return std::u16string(TrimImpl<std::u16string_view>(text, u" \t\n\r"));
}

void ToLowerInPlace(std::string& text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

std::string ToLower(const std::string& text)
{
    std::string copy = text;
    ToLowerInPlace(copy);
    return copy;
}

void ToLowerWide(std::u16string& text)
{
    for (char16_t& c : text)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
}

bool LessNoCase(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; }

namespace {
[[noreturn]] void Fail() { throw std::runtime_error("La falla!"); }
} // namespace

namespace {
// Reads the UTF-8 sequence at s[i]: its code point and length, or 0 when it is malformed; `valid` is then
// the number of bytes after the lead that were still right (the lead and those make the maximal subpart).
// The second byte's range excludes overlong forms, surrogates and values beyond U+10FFFF.
size_t ReadUtf8Sequence(const unsigned char* s, size_t n, size_t i, uint32_t& cp, size_t& valid)
{
    const unsigned char lead = s[i];
    size_t extra;
    unsigned char low = 0x80, high = 0xBF;
    valid = 0;
    if (lead < 0x80) { cp = lead; return 1; }
    if (lead >= 0xC2 && lead <= 0xDF) { cp = lead & 0x1Fu; extra = 1; }
    else if (lead >= 0xE0 && lead <= 0xEF) {
        cp = lead & 0x0Fu;
        extra = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        cp = lead & 0x07u;
        extra = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (size_t k = 1; k <= extra && i + k < n; ++k) {
        const unsigned char c = s[i + k];
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) break;
        cp = (cp << 6) | (c & 0x3Fu);
        ++valid;
    }
    return valid < extra ? 0 : extra + 1; // a wrong byte, or cut short by the end of the text
}

// Decodes UTF-8; a malformed sequence throws, or with `replace` becomes U+FFFD: its lead byte and the
// continuation bytes that were valid so far (the maximal subpart) make one replacement character.
std::u16string DecodeUtf8(const std::string& text, bool replace)
{
    std::u16string out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        uint32_t cp = 0;
        size_t valid = 0;
        const size_t length = ReadUtf8Sequence(s, n, i, cp, valid);
        if (length == 0) {
            if (!replace) Fail();
            out.push_back(u'\uFFFD');
            i += valid + 1;
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += length;
    }
    const size_t nul = out.find(u'\0');
    if (nul != std::u16string::npos) out.resize(nul);
    return out;
}
} // namespace

bool IsValidUtf8(const std::string& text)
{
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    for (size_t i = 0; i < n;) {
        // Runs of ASCII are the common case: skipped a byte at a time without decoding.
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t valid = 0;
        const size_t length = ReadUtf8Sequence(s, n, i, cp, valid);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::u16string Utf8ToWide(const std::string& text) { return DecodeUtf8(text, false); }
std::u16string Utf8ToWideReplacing(const std::string& text) { return DecodeUtf8(text, true); }

std::string CutUtf8(std::string text, size_t limit)
{
    if (text.size() <= limit) return text;
    size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

std::string WideToUtf8(const std::u16string& text)
{
    std::string out;
    out.reserve(text.size() * 3);
    for (size_t i = 0; i < text.size(); ++i) {
        uint32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (i + 1 >= text.size()) Fail();
            const uint32_t low = text[i + 1];
            if (low < 0xDC00 || low > 0xDFFF) Fail();
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            Fail();
        }
        if (cp < 0x80) out.push_back(static_cast<char>(cp));
        else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    const size_t nul = out.find('\0');
    if (nul != std::string::npos) out.resize(nul);
    return out;
}
