#pragma once
// Plain value types shared by the font layer: what is asked for, what was found, and the
// measurements a face gives at its pixel size. Nothing here depends on FreeType or fontconfig.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fonts {

// Every size in this layer is in pixels at a fixed 96 dots per inch, so that measurements are the
// same on every machine and in tests.
constexpr int kDpi = 96;
// Used when a size of 0 (or less) is asked for: 12 points at 96 dpi.
constexpr int kDefaultPixelSize = 16;

// Em height in pixels for a size in points, truncated like the integer arithmetic of a negative
// logical-font height (points x dpi / 72). Sizes of 0 or less give kDefaultPixelSize.
int PointsToPixels(int points);

struct FaceRequest {
  std::string family;       // empty: the default sans-serif face
  int pixelSize = kDefaultPixelSize;  // em height in pixels
  bool bold = false;
  bool italic = false;
};

// What fontconfig resolved a request (or a fallback search) to.
struct FaceMatch {
  std::string requestedFamily;
  std::string family;        // the family name of the face found
  std::string file;
  int index = 0;             // face index inside a collection file
  bool familyMatched = false;  // false: the requested family is not installed and another face stands in
  bool syntheticBold = false;  // bold asked for, the face found is not bold: outlines are emboldened
  bool syntheticOblique = false;  // italic asked for, the face found is upright: outlines are slanted
  int weight = 0;            // fontconfig weight of the face found
  int slant = 0;             // fontconfig slant of the face found
};

// Line metrics at the face's pixel size, in whole pixels.
struct FontMetrics {
  int pixelSize = 0;   // em height
  int ascent = 0;      // from the top of a line to the baseline
  int descent = 0;     // from the baseline to the bottom of a line (positive)
  int height = 0;      // ascent + descent: the line height used for layout
  int lineGap = 0;     // extra space the font suggests between lines (not part of height)
  int maxAdvance = 0;
};

struct TextExtent {
  int width = 0;
  int height = 0;
};

// A run of consecutive code points the face has glyphs for: first .. first + count - 1.
struct UnicodeRange {
  char32_t first = 0;
  uint32_t count = 0;
  bool operator==(const UnicodeRange&) const = default;
};

// Decodes the code point starting at text[i] and advances i past it. Surrogate pairs give one
// code point; an unpaired surrogate gives U+FFFD so that it is reported as a missing glyph.
char32_t NextCodePoint(std::u16string_view text, size_t& i);

}  // namespace platform::fonts
