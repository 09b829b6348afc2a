#pragma once
// Lays a plain text out in a rectangle the way a system text-drawing call does: lines end at
// "\r\n", "\n" or "\r"; with word breaking, a line also ends before a word that would pass the
// right edge (a word wider than the rectangle stays whole on its own line, and the blanks at
// such a break are dropped); lines are aligned left, centred or right, and the block top, centre
// or bottom. Used to measure and draw native text; no markup.

#include <cstddef>
#include <string_view>
#include <vector>

namespace platform::fonts {

class FaceSet;

// Format flags, with the values the callers' format words use.
enum TextFormat : unsigned {
  kFormatTop = 0,
  kFormatLeft = 0,
  kFormatCenter = 0x1,
  kFormatRight = 0x2,
  kFormatVCenter = 0x4,
  kFormatBottom = 0x8,
  kFormatWordBreak = 0x10,
};

struct BlockRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const BlockRect&) const = default;
};

// One character placed by the layout: the pen position at the top of its line, and the face of
// the metrics that draws it. Line-break characters are not placed.
struct PlacedChar {
  char32_t c = 0;
  size_t face = 0;
  int x = 0;
  int y = 0;
};

struct TextBlock {
  std::vector<PlacedChar> chars;
  int lineCount = 0;
  // The rectangle the text needs: left and top as given, as tall as its lines; as wide as its
  // widest line, except that with word breaking and several lines the given width is kept unless
  // a line is wider.
  BlockRect extent;
};

// What the layout needs of the fonts.
class BlockMetrics {
 public:
  virtual int Advance(char32_t c) = 0;
  virtual int LineHeight() = 0;
  virtual size_t FaceFor(char32_t /*c*/) { return 0; }

 protected:
  ~BlockMetrics() = default;
};

TextBlock LayoutTextBlock(std::u16string_view text, const BlockRect& rect, unsigned format, BlockMetrics& metrics);
// The same with the faces of a face set (fallback faces for characters the main face lacks).
TextBlock LayoutTextBlock(std::u16string_view text, const BlockRect& rect, unsigned format, FaceSet& faces);

}  // namespace platform::fonts
