/*
 * Recognises the inline tags written in square brackets. MarkupToken cuts out the text between the
 * brackets, ParseMarkupTag classifies it as a colour, a size or a closing tag, and StripMarkup
 * deletes tags from a string in place. Token text is first brought to lower-case UTF-8, so the
 * tests compare against lower-case literals and byte lengths. StripMarkup has its own tag tests,
 * so a new tag form has to be added in both places.
 */
#include "platform/fonts/TextMarkup.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "platform/fonts/FontTypes.h"

namespace platform::fonts {

namespace {

// The token lower-cased (A to Z only) and in UTF-8: tag lengths are counted in UTF-8 bytes.
std::string LowerUtf8(std::u16string_view token) {
  std::string out;
  out.reserve(token.size());
  for (size_t i = 0; i < token.size();) {
    char32_t c = NextCodePoint(token, i);
    if (c >= U'A' && c <= U'Z') c = c - U'A' + U'a';
    if (c < 0x80) {
      out += char(c);
    } else if (c < 0x800) {
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      // U+20AC, for example, becomes the three bytes E2 82 AC and so adds three to the tag length.
      out += char(0xE0 | (c >> 12));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    } else {
      out += char(0xF0 | (c >> 18));
      out += char(0x80 | ((c >> 12) & 0x3F));
      out += char(0x80 | ((c >> 6) & 0x3F));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A text shorter than head compares unequal, so no length check is needed first.
bool StartsWith(const std::string& text, std::string_view head) { return text.compare(0, head.size(), head) == 0; }

// Hexadecimal digits up to the first character that is not one, after an optional "0x"; only the
// low 32 bits of a longer number are kept.
uint32_t ParseHexDigits(std::string_view text) {
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) text.remove_prefix(2);
  uint32_t value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else break;
    value = value * 16 + uint32_t(digit);
  }
  return value;
}

// A decimal number read like the C library's atof, always with "." as the decimal point.
double ParseDecimal(const std::string& text) {
  // Created once and kept for the life of the process. Plain strtod follows the current locale,
  // which may expect a decimal comma and would then read "1.5" as 1; it serves only when the "C"
  // locale cannot be created.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
  return cLocale ? strtod_l(text.c_str(), nullptr, cLocale) : std::strtod(text.c_str(), nullptr);
}

}  // namespace

// The result is a view into text, without the brackets, and is empty both for "[]" and when no "]"
// follows. Its length is in UTF-16 units, so a caller skips the whole tag with size() + 2.
std::u16string_view MarkupToken(std::u16string_view text, size_t open) {
  const size_t start = open + 1;
  if (start >= text.size()) return {};
  const size_t close = text.find(u']', start);
  if (close == std::u16string_view::npos) return {};
  return text.substr(start, close - start);
}

MarkupTag ParseMarkupTag(std::u16string_view token) {
  const std::string s = LowerUtf8(token);
  MarkupTag tag;
  // The exact length tells the colour forms apart. Six digits get full alpha, so "#ff8000" becomes
  // 0xFFFF8000; eight digits carry alpha in the first pair, so "#80ff0000" is red with alpha 0x80.
  if (s.size() == 7 && s[0] == '#') {
    tag.kind = MarkupTag::Kind::Color;
    tag.argb = 0xFF000000u | ParseHexDigits(std::string_view(s).substr(1, 6));
  } else if (s.size() == 12 && StartsWith(s, "color=")) {
    tag.kind = MarkupTag::Kind::Color;
    tag.argb = 0xFF000000u | ParseHexDigits(std::string_view(s).substr(6, 6));
  } else if (s.size() == 9 && s[0] == '#') {
    tag.kind = MarkupTag::Kind::Color;
    tag.argb = ParseHexDigits(std::string_view(s).substr(1, 8));
  } else if (s.size() == 14 && StartsWith(s, "color=")) {
    tag.kind = MarkupTag::Kind::Color;
    tag.argb = ParseHexDigits(std::string_view(s).substr(6, 8));
  } else if (s.size() > 5 && StartsWith(s, "size=")) {
    tag.kind = MarkupTag::Kind::Size;
    // Text that is not a number reads as 0 and therefore ends up at the minimum factor.
    const double size = ParseDecimal(s.substr(5));
    // NaN fails the first test too.
    if (!(size > 0)) tag.sizeFactor = kMinSizeFactor;
    else tag.sizeFactor = size > kMaxSizeFactor ? kMaxSizeFactor : float(size);
  } else if (!s.empty() && s[0] == '/') {
    // The rest of the token is ignored, so "/size" and "/" are the same closing tag.
    tag.kind = MarkupTag::Kind::Close;
  }
  return tag;
}

void StripMarkup(std::u16string& text) {
  // Runs from the end so that an erase shifts just the part already visited and the indexes still
  // to come stay right.
  for (size_t i = text.size(); i-- > 0;) {
    if (text[i] != u'[') continue;
    const std::u16string_view token = MarkupToken(text, i);
    // Leaves "[]" and an unclosed "[" in the text.
    if (token.empty()) continue;
    const std::string s = LowerUtf8(token);
    const bool isTag = ((s.size() == 7 || s.size() == 9) && s[0] == '#') || s[0] == '/' ||
                       (s.size() > 5 && StartsWith(s, "size=")) || (s.size() >= 7 && StartsWith(s, "color="));
    if (isTag) text.erase(i, token.size() + 2);
  }
}

}  // namespace platform::fonts
