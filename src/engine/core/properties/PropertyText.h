#pragma once
// Number <-> text conversions of the property rows. They read and write in the "C" locale whatever the
// process locale is, and never leave the 32-bit range when a text or a float becomes an integer.
#include <cstdint>
#include <string>

namespace property_text {

// Reads a decimal number as the C library's atof does: leading blanks, then as much as parses; 0 otherwise.
double ParseDouble(const std::string& text);
// Reads an integer as atoi does, saturating at the 32-bit limits instead of overflowing.
int32_t ParseInt32(const std::string& text);
// Truncates towards zero, saturating at the 32-bit limits; NaN gives 0.
int32_t TruncateToInt32(double value);

// printf "%g", "%f" (six decimals) and "%i".
std::string FormatG(double value);
std::string FormatFixed(double value);
std::string FormatInt(int32_t value);

} // namespace property_text
