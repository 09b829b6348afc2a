#include "platform/fonts/FontTypes.h"

namespace platform::fonts {

int PointsToPixels(int points) {
  if (points <= 0) return kDefaultPixelSize;
  // In 64 bits: a point size from a file may be near the integer limit.
  const long long pixels = static_cast<long long>(points) * kDpi / 72;
  return pixels > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(pixels);
}

char32_t NextCodePoint(std::u16string_view text, size_t& i) {
  const char16_t unit = text[i++];
  if (unit < 0xD800 || unit > 0xDFFF) return unit;
  if (unit >= 0xDC00 || i >= text.size()) return 0xFFFD;
  const char16_t low = text[i];
  if (low < 0xDC00 || low > 0xDFFF) return 0xFFFD;
  ++i;
  return 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00);
}

}  // namespace platform::fonts
