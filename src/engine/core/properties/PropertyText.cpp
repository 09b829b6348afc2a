/*
 * Wraps C and charconv number routines so that results do not depend on the process locale; both
 * double formatters share FormatDouble, and the integer parsers saturate.
 */
#include "engine/core/properties/PropertyText.h"

#include "engine/core/Conversions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace property_text {
namespace {

locale_t CLocale()
{
    // Created once on first use and kept for the life of the process, so parsing does not allocate
    // a locale each time.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

std::string FormatDouble(double value, std::chars_format format, int precision)
{
    // Long enough for any double in fixed notation with six decimals.
    char buffer[400];
    // The largest double needs 309 digits, plus sign, point and six decimals, which fits in 400.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return std::string(buffer, result.ptr);
}

} // namespace

double ParseDouble(const std::string& text)
{
    return strtod_l(text.c_str(), nullptr, CLocale());
}

int32_t ParseInt32(const std::string& text)
{
    // strtoll itself saturates at the 64-bit limits, so even a very long digit string reaches the
    // checks below with the right sign.
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

int32_t TruncateToInt32(double value) { return SaturatingCast<int32_t>(value); }

std::string FormatG(double value)
{
    // Six significant digits, so 1234567 becomes "1.23457e+06".
    return FormatDouble(value, std::chars_format::general, 6);
}

std::string FormatFixed(double value)
{
    return FormatDouble(value, std::chars_format::fixed, 6);
}

std::string FormatInt(int32_t value)
{
    // The longest result, "-2147483648", takes 11 characters.
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

} // namespace property_text
