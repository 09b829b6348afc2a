/*
 * Lays out small texts through LayoutTextBlock and checks the pen positions, line counts and
 * extent that come back. Most tests measure with fixed numbers, so each expected coordinate can be
 * worked out by hand from the text and the rectangle. The later ones pass a FaceSet as the metrics
 * instead, which measures with installed fonts and opens a fallback face when the main face lacks
 * a character. Checks that need such a fallback are skipped on machines without one.
 */
#include <gtest/gtest.h>

#include "platform/fonts/FaceSet.h"
#include "platform/fonts/FontSystem.h"
#include "SharedFonts.h"
#include "platform/fonts/TextBlock.h"

using namespace platform::fonts;

namespace {

// Letters advance 10, blanks 5; lines are 20 high.
class FixedMetrics : public BlockMetrics {
 public:
  int Advance(char32_t c) override { return c == U' ' || c == U'\t' ? 5 : 10; }
  int LineHeight() override { return 20; }
};

// The metrics live only for this call; the tests read nothing but plain numbers and characters
// from the returned block.
TextBlock Lay(std::u16string_view text, BlockRect rect, unsigned format) {
  FixedMetrics metrics;
  return LayoutTextBlock(text, rect, format, metrics);
}

// Joins the placed characters in order, so line ends and blanks dropped at a break show up as
// gaps. Each is narrowed to 16 bits, which suits only texts without surrogate pairs.
std::u16string Placed(const TextBlock& block) {
  std::u16string out;
  for (const PlacedChar& p : block.chars) out += char16_t(p.c);
  return out;
}

}  // namespace

// With an empty rectangle and format 0 nothing limits the text, so the extent comes from the text
// alone. Empty text has no line at all, while two line ends make three empty lines, 3 * 20 = 60
// high.
TEST(TextBlock, LineEndsTable) {
  const struct {
    std::u16string text;
    int lines;
    std::u16string placed;
    int right, bottom;
  } cases[] = {
      {u"", 0, u"", 0, 0},
      {u"abc", 1, u"abc", 30, 20},
      {u"ab\ncd", 2, u"abcd", 20, 40},
      {u"ab\r\ncd", 2, u"abcd", 20, 40},
      {u"ab\rcd", 2, u"abcd", 20, 40},
      {u"ab\n", 2, u"ab", 20, 40},
      {u"\n\n", 3, u"", 0, 60},
      {u"a\nlonger", 2, u"alonger", 60, 40},
      {u"ab  ", 1, u"ab  ", 30, 20},  // trailing blanks count without word breaking
  };
  for (const auto& c : cases) {
    const TextBlock block = Lay(c.text, {0, 0, 0, 0}, 0);
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    EXPECT_EQ(block.lineCount, c.lines);
    EXPECT_EQ(Placed(block), c.placed);
    EXPECT_EQ(block.extent, (BlockRect{0, 0, c.right, c.bottom}));
  }
}

TEST(TextBlock, PlacesPensFromTheRectangle) {
  const TextBlock block = Lay(u"ab\ncd", {5, 7, 200, 300}, 0);
  ASSERT_EQ(block.chars.size(), 4u);
  EXPECT_EQ(block.chars[1].x, 15);
  EXPECT_EQ(block.chars[1].y, 7);
  EXPECT_EQ(block.chars[2].x, 5);
  EXPECT_EQ(block.chars[2].y, 27);
  // The extent starts at the rectangle's corner and covers the text, not the rectangle: 5 + 2 * 10
  // = 25 and 7 + 2 * 20 = 47.
  EXPECT_EQ(block.extent, (BlockRect{5, 7, 25, 47}));
}

TEST(TextBlock, WordBreakingTable) {
  const struct {
    std::u16string text;
    int width;
    std::u16string placed;
    std::vector<int> lineOfChar;
    // In these rows a broken text reports the larger of the rectangle's width and its widest line:
    // 75 although "aaa bbb" is 65, but 60 for the long word in 35. Unbroken text keeps its own
    // width, 100 of 200.
    int right;
  } cases[] = {
      // "aaa bbb" is 65 wide; "ccc" would end at 100: it starts the next line and the blank is dropped.
      {u"aaa bbb ccc", 75, u"aaa bbbccc", {0, 0, 0, 0, 0, 0, 0, 1, 1, 1}, 75},
      {u"aaa bbb ccc", 200, u"aaa bbb ccc", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 100},
      // A word wider than the rectangle stays whole on its own line and widens the extent.
      {u"aaaaaa b", 35, u"aaaaaab", {0, 0, 0, 0, 0, 0, 1}, 60},
      {u"ab\ncd ef", 25, u"abcdef", {0, 0, 1, 1, 2, 2}, 25},
      {u"a b", 0, u"ab", {0, 1}, 10},
  };
  for (const auto& c : cases) {
    const TextBlock block = Lay(c.text, {0, 0, c.width, 1000}, kFormatWordBreak);
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
    // Must stop the test on a mismatch, because the loop below indexes lineOfChar by the number of
    // placed characters.
    ASSERT_EQ(Placed(block), c.placed);
    for (size_t i = 0; i < block.chars.size(); ++i) EXPECT_EQ(block.chars[i].y, c.lineOfChar[i] * 20) << i;
    EXPECT_EQ(block.extent.right, c.right);
    EXPECT_EQ(block.extent.bottom, (c.lineOfChar.empty() ? 0 : c.lineOfChar.back() + 1) * 20);
  }
}

// Each line is aligned by its own width: centred, (75 - 65) / 2 = 5 and (75 - 30) / 2 = 22 after
// truncation. Vertically the block moves as a whole, 100 - 40 = 60 for the bottom.
TEST(TextBlock, Alignment) {
  // Lines "aaa bbb" (65, its break blank dropped) and "ccc" (30) in a 75 x 100 rectangle.
  const struct {
    unsigned format;
    int firstX, lastLineX, top;
  } cases[] = {
      {kFormatWordBreak, 0, 0, 0},
      {kFormatWordBreak | kFormatCenter, 5, 22, 0},
      {kFormatWordBreak | kFormatRight, 10, 45, 0},
      {kFormatWordBreak | kFormatVCenter, 0, 0, 30},
      {kFormatWordBreak | kFormatBottom, 0, 0, 60},
      {kFormatWordBreak | kFormatCenter | kFormatBottom, 5, 22, 60},
  };
  for (const auto& c : cases) {
    const TextBlock block = Lay(u"aaa bbb ccc", {0, 0, 75, 100}, c.format);
    ASSERT_EQ(block.chars.size(), 10u);
    EXPECT_EQ(block.chars.front().x, c.firstX) << c.format;
    // Index 7 is the first "c", since the first line places seven characters and its break blank
    // none.
    EXPECT_EQ(block.chars[7].x, c.lastLineX) << c.format;
    EXPECT_EQ(block.chars.front().y, c.top) << c.format;
    EXPECT_EQ(block.chars[7].y, c.top + 20) << c.format;
  }
  // Text taller than the rectangle moves up when centred.
  const TextBlock tall = Lay(u"a\nb\nc\nd", {0, 0, 50, 40}, kFormatVCenter);
  // Four lines are 80 high, so the top is (40 - 80) / 2 = -20.
  EXPECT_EQ(tall.chars.front().y, -20);
}

TEST(TextBlock, FaceSetMeasuresWithFallbackFaces) {
  FaceRequest request;
  request.family = "DejaVu Sans";
  request.pixelSize = 20;
  FaceSet faces(Fonts(), request);
  ASSERT_TRUE(faces.IsOpen()) << faces.Error();
  EXPECT_TRUE(faces.MainMatch().familyMatched);
  EXPECT_EQ(faces.FaceFor(U'A'), 0u);
  EXPECT_EQ(faces.LineHeight(), faces.Face(0).Metrics().height);

  // A character no face has is shown with the main face's missing-glyph box.
  EXPECT_EQ(faces.FaceFor(U'\U0010FFFD'), 0u);
  // The failed search must not have added a face.
  EXPECT_EQ(faces.Count(), 1u);

  const bool cjk = Fonts().FindFallback(request, U'\u4E2D').has_value();
  const TextBlock block = LayoutTextBlock(u"A\u4E2D\u6587 B", {0, 0, 0, 0}, 0, faces);
  ASSERT_EQ(block.chars.size(), 5u);
  EXPECT_EQ(block.chars[1].x, faces.Face(0).Advance(U'A'));
  int width = 0;
  for (char32_t c : {U'A', U'\u4E2D', U'\u6587', U' ', U'B'}) width += faces.Advance(c);
  EXPECT_EQ(block.extent.right, width);
  // The line height is the main face's, even when some characters come from a fallback face.
  EXPECT_EQ(block.extent.bottom, faces.LineHeight());
  // Skipping returns from the test, so it comes after the checks that hold with or without a
  // fallback face.
  if (!cjk) GTEST_SKIP() << "fonts-noto-cjk is not installed";
  EXPECT_EQ(block.chars[1].face, 1u);
  EXPECT_EQ(block.chars[2].face, 1u) << "the second CJK character reuses the fallback face";
  EXPECT_EQ(block.chars[4].face, 0u);
  EXPECT_EQ(faces.Count(), 2u);

  faces.Preload(u"\u4E2D");
  const CachedGlyph* glyph = faces.Glyphs(1).GlyphFor(U'\u4E2D');
  ASSERT_NE(glyph, nullptr);
  EXPECT_TRUE(glyph->drawable);
}

// An unknown family is no failure: another face is opened, and the match keeps the requested name
// so that a caller can report the substitution.
TEST(TextBlock, FaceSetForUnknownFamilyStillOpens) {
  FaceRequest request;
  request.family = "Tessivo No Such Face";
  FaceSet faces(Fonts(), request);
  ASSERT_TRUE(faces.IsOpen());
  EXPECT_FALSE(faces.MainMatch().familyMatched);
  EXPECT_EQ(faces.MainMatch().requestedFamily, "Tessivo No Such Face");
}
