/*
 * Turns a text into placed characters in two passes. BlockBuilder first decodes the text to code
 * points, measures them once and splits them into lines, which are index ranges with a width.
 * LayoutTextBlock then needs the number of lines to find the top of the block, and each line's
 * width to find its left edge, before it walks the pen along the characters. Fonts are reached
 * through BlockMetrics, which FaceSetMetrics implements for a face set.
 */
#include "platform/fonts/TextBlock.h"

#include <algorithm>

#include "platform/fonts/FaceSet.h"
#include "platform/fonts/FontTypes.h"

namespace platform::fonts {

namespace {

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsLineEnd(char32_t c) { return c == U'\n' || c == U'\r'; }

struct Line {
  size_t begin = 0, end = 0;  // code point indexes of the characters placed on the line
  int width = 0;
};

// points_ and advances_ run in parallel and share the indexes stored in Line. The constructor
// fills both, so the later steps sum stored advances instead of asking the metrics again.
class BlockBuilder {
 public:
  BlockBuilder(std::u16string_view text, unsigned format, int width, BlockMetrics& metrics)
      : format_(format), width_(width), metrics_(metrics) {
    for (size_t i = 0; i < text.size();) points_.push_back(NextCodePoint(text, i));
    advances_.reserve(points_.size());
    for (char32_t c : points_) advances_.push_back(IsLineEnd(c) ? 0 : metrics_.Advance(c));
  }

  std::vector<Line> BreakLines() {
    std::vector<Line> lines;
    if (points_.empty()) return lines;
    size_t start = 0;
    while (true) {
      size_t end = start;
      while (end < points_.size() && !IsLineEnd(points_[end])) ++end;
      Paragraph(start, end, lines);
      if (end == points_.size()) break;
      // Steps onto the "\n" of a "\r\n" pair so that it counts as one break: "a\r\nb" gives the
      // ranges [0, 1) and [3, 4).
      if (points_[end] == U'\r' && end + 1 < points_.size() && points_[end + 1] == U'\n') ++end;
      start = end + 1;  // a break at the very end leaves one empty line after it
    }
    return lines;
  }

  char32_t Point(size_t i) const { return points_[i]; }
  int AdvanceAt(size_t i) const { return advances_[i]; }

 private:
  int Sum(size_t begin, size_t end) const {
    int sum = 0;
    for (size_t i = begin; i < end; ++i) sum += advances_[i];
    return sum;
  }

  // Takes one word and the blanks after it per step, and decides on a break before adding the
  // word. With a width of 50, words of 30 and a blank of 5, the second word would reach 65, so the
  // first line is closed with width 30 and the second starts at that word. An empty paragraph
  // still yields one empty line.
  void Paragraph(size_t begin, size_t end, std::vector<Line>& lines) const {
    if (!(format_ & kFormatWordBreak)) {
      lines.push_back({begin, end, Sum(begin, end)});
      return;
    }
    size_t lineStart = begin;
    int full = 0;  // width of the line so far, blanks included
    int ink = 0;   // width up to the end of its last word
    size_t inkEnd = begin;
    for (size_t j = begin; j < end;) {
      size_t wordEnd = j;
      while (wordEnd < end && !IsBlank(points_[wordEnd])) ++wordEnd;
      size_t blankEnd = wordEnd;
      while (blankEnd < end && IsBlank(points_[blankEnd])) ++blankEnd;
      const int word = Sum(j, wordEnd);
      // The test j > lineStart keeps the first word of a line in place even when it is too wide,
      // so an overlong word does not cause a break before itself. inkEnd needs no reset below,
      // because the word that forced the break sets it right away.
      if (wordEnd > j && j > lineStart && full + word > width_) {
        // The blanks before the word that did not fit are swallowed by the break.
        lines.push_back({lineStart, inkEnd, ink});
        lineStart = j;
        full = 0;
        ink = 0;
      }
      if (wordEnd > j) {
        ink = full + word;
        inkEnd = wordEnd;
      }
      full += word + Sum(wordEnd, blankEnd);
      j = blankEnd;
    }
    // The last line keeps its trailing blanks, and its width includes them, which affects centring
    // and right alignment.
    lines.push_back({lineStart, end, full});
  }

  unsigned format_;
  int width_;
  BlockMetrics& metrics_;
  std::vector<char32_t> points_;
  std::vector<int> advances_;
};

class FaceSetMetrics : public BlockMetrics {
 public:
  explicit FaceSetMetrics(FaceSet& faces) : faces_(faces) {}
  int Advance(char32_t c) override { return faces_.Advance(c); }
  int LineHeight() override { return faces_.LineHeight(); }
  // Reports face 0 while the set is not open, without asking it for a face.
  size_t FaceFor(char32_t c) override { return faces_.IsOpen() ? faces_.FaceFor(c) : 0; }

 private:
  FaceSet& faces_;
};

}  // namespace

TextBlock LayoutTextBlock(std::u16string_view text, const BlockRect& rect, unsigned format, BlockMetrics& metrics) {
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  BlockBuilder builder(text, format, width, metrics);
  const std::vector<Line> lines = builder.BreakLines();
  const int lineHeight = metrics.LineHeight();
  const int total = int(lines.size()) * lineHeight;

  int top = rect.top;
  // A block taller than the rectangle gives a negative shift and starts above it: three lines of
  // 20 in a height of 40 move up by 10.
  if (format & kFormatVCenter) top += (height - total) / 2;
  else if (format & kFormatBottom) top += height - total;

  TextBlock block;
  block.lineCount = int(lines.size());
  int widest = 0;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line& line = lines[l];
    widest = std::max(widest, line.width);
    // Centring is tested first, so it wins when the right flag is set as well.
    int x = rect.left;
    if (format & kFormatCenter) x += (width - line.width) / 2;
    else if (format & kFormatRight) x += width - line.width;
    const int y = top + int(l) * lineHeight;
    for (size_t i = line.begin; i < line.end; ++i) {
      const char32_t c = builder.Point(i);
      block.chars.push_back({c, metrics.FaceFor(c), x, y});
      x += builder.AdvanceAt(i);
    }
  }
  block.extent.left = rect.left;
  block.extent.top = rect.top;
  block.extent.bottom = rect.top + total;
  // For a rectangle from 0 to 100 and a widest line of 60, two word-broken lines report right =
  // 100, but a single line reports 60.
  const bool keepsWidth = (format & kFormatWordBreak) && lines.size() > 1;
  block.extent.right = keepsWidth ? std::max(rect.right, rect.left + widest) : rect.left + widest;
  return block;
}

TextBlock LayoutTextBlock(std::u16string_view text, const BlockRect& rect, unsigned format, FaceSet& faces) {
  FaceSetMetrics metrics(faces);
  return LayoutTextBlock(text, rect, format, metrics);
}

}  // namespace platform::fonts
