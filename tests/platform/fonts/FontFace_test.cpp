/*
 * Checks one opened face at a time against DejaVu Sans, whose metrics, kerning and character
 * coverage are known well enough to state exact or bounded results. The faces come from the shared
 * font system through the DejaVu helper, which can force synthetic styles. The tests compare
 * different answers of the same face with each other: extents with advances, ranges with glyph
 * lookup, rendered images with the line metrics.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "platform/fonts/FontSystem.h"
#include "SharedFonts.h"

using namespace platform::fonts;

namespace {

// Matches the regular face first and only then sets the synthetic flags, so all variants come from
// the same font file. Gives null when nothing matches; callers must check before use.
std::unique_ptr<FontFace> DejaVu(int pixels, bool bold = false, bool oblique = false) {
  FaceRequest request;
  request.family = "DejaVu Sans";
  request.pixelSize = pixels;
  auto match = Fonts().Match(request);
  if (!match) return nullptr;
  // Synthesis is forced on the regular face so the test does not depend on which styles exist.
  match->syntheticBold = bold;
  match->syntheticOblique = oblique;
  return Fonts().OpenMatch(*match, pixels);
}

// Sums all coverage values, so a heavier glyph gives a larger number.
int Ink(const GlyphImage& image) { return std::accumulate(image.pixels.begin(), image.pixels.end(), 0); }

}  // namespace

// The bounds scale with the size: at 16 pixels the line must be 16 to 24 pixels high. Sizes run
// upwards because each height must exceed the previous one.
TEST(FontFace, MetricsAreSaneAcrossSizes) {
  int previousHeight = 0;
  for (int pixels : {8, 12, 16, 19, 24, 32, 48, 96}) {
    auto face = DejaVu(pixels);
    ASSERT_TRUE(face) << pixels;
    const FontMetrics& m = face->Metrics();
    EXPECT_EQ(m.pixelSize, pixels);
    EXPECT_EQ(m.height, m.ascent + m.descent) << pixels;
    EXPECT_GT(m.ascent, m.descent) << pixels;
    EXPECT_GT(m.descent, 0) << pixels;
    EXPECT_GE(m.height, pixels) << pixels;
    EXPECT_LE(m.height, pixels * 3 / 2) << pixels;
    EXPECT_GT(m.height, previousHeight) << pixels;
    EXPECT_GT(m.maxAdvance, 0);
    previousHeight = m.height;
  }
}

TEST(FontFace, LineHeightFollowsTheOs2WinAscentAndDescent) {
  // DejaVu Sans: 2048 units per em, win ascent 1901, win descent 483, both rounded up.
  const struct {
    // At 64 pixels the ascent is 1901 * 64 / 2048 = 59.4 and the descent 15.1; the expected 60 and
    // 16 would fail with rounding to nearest.
    int pixels, ascent, descent;
  } cases[] = {{16, 15, 4}, {32, 30, 8}, {64, 60, 16}};
  for (const auto& c : cases) {
    auto face = DejaVu(c.pixels);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->Metrics().ascent, c.ascent) << c.pixels;
    EXPECT_EQ(face->Metrics().descent, c.descent) << c.pixels;
  }
}

TEST(FontFace, AdvancesAndExtent) {
  auto face = DejaVu(24);
  ASSERT_TRUE(face);
  EXPECT_GT(face->Advance(U'M'), face->Advance(U'i'));
  EXPECT_GT(face->Advance(U' '), 0);

  const TextExtent hello = face->Extent(u"Hello");
  int sum = 0;
  // The loop runs over the literal's array, terminator included; the test on c skips that zero.
  for (char32_t c : U"Hello") if (c) sum += face->Advance(c);
  EXPECT_EQ(hello.width, sum);
  EXPECT_EQ(hello.height, face->Metrics().height);

  const TextExtent empty = face->Extent(u"");
  EXPECT_EQ(empty.width, 0);
  // Empty text still has the full line height, so an empty line takes its space.
  EXPECT_EQ(empty.height, face->Metrics().height);

  // A surrogate pair is one character: one missing-glyph box, not two.
  EXPECT_EQ(face->Extent(u"\U0001F9FF").width, face->Advance(U'\U0001F9FF'));
}

TEST(FontFace, KerningPairAV) {
  auto face = DejaVu(32);
  ASSERT_TRUE(face);
  ASSERT_TRUE(face->HasKerning());
  // Kerning depends on order, so both directions are asked for. A character without a glyph, or 0
  // in place of the left one, gives no adjustment.
  EXPECT_LT(face->Kerning(U'A', U'V'), 0);
  EXPECT_LT(face->Kerning(U'V', U'A'), 0);
  EXPECT_EQ(face->Kerning(U'A', U'\u4E2D'), 0);
  EXPECT_EQ(face->Kerning(0, U'A'), 0);
}

TEST(FontFace, MissingGlyphIsReported) {
  auto face = DejaVu(16);
  ASSERT_TRUE(face);
  EXPECT_NE(face->GlyphIndex(U'A'), 0u);
  EXPECT_TRUE(face->HasGlyph(U'\u00E9'));
  // Index 0 is the font's missing-glyph entry, so it doubles as the answer for a character the
  // face lacks.
  EXPECT_EQ(face->GlyphIndex(U'\u4E2D'), 0u);
  EXPECT_FALSE(face->HasGlyph(U'\u4E2D'));
  // The missing-glyph box still takes room, as the system would show it.
  EXPECT_GT(face->Advance(U'\u4E2D'), 0);
}

TEST(FontFace, UnicodeRangesAgreeWithGlyphLookup) {
  auto face = DejaVu(16);
  ASSERT_TRUE(face);
  const auto& ranges = face->UnicodeRanges();
  ASSERT_FALSE(ranges.empty());
  // Strictly greater leaves at least one uncovered code point between ranges: after one that
  // starts at 0x20 with 0x5F characters, the next may start at 0x80 but not at 0x7F. Touching
  // ranges must have been merged.
  for (size_t i = 1; i < ranges.size(); ++i)
    EXPECT_GT(ranges[i].first, ranges[i - 1].first + ranges[i - 1].count) << "ranges must be sorted, apart";

  const auto ascii = std::find_if(ranges.begin(), ranges.end(), [](const UnicodeRange& r) { return r.first <= U'A' && U'A' < r.first + r.count; });
  ASSERT_NE(ascii, ranges.end());
  EXPECT_LE(ascii->first, U' ');
  // The end is exclusive, so 0x7F means that everything up to the tilde, 0x7E, is covered.
  EXPECT_GE(ascii->first + ascii->count, 0x7Fu);

  // The first code point of every range and the one just past it, plus a spread of others.
  for (const UnicodeRange& r : ranges) {
    EXPECT_TRUE(face->RangesCover(r.first)) << std::hex << uint32_t(r.first);
    EXPECT_EQ(face->RangesCover(r.first + r.count), face->HasGlyph(r.first + r.count));
  }
  for (char32_t c = 0; c < 0x3000; c += 7) EXPECT_EQ(face->RangesCover(c), face->HasGlyph(c)) << std::hex << uint32_t(c);
}

TEST(FontFace, RendersCoverageForVisibleGlyphsAndNothingForSpace) {
  auto face = DejaVu(32);
  ASSERT_TRUE(face);
  GlyphImage a;
  ASSERT_TRUE(face->RenderGlyph(face->GlyphIndex(U'A'), a));
  EXPECT_GT(a.width, 0);
  EXPECT_GT(a.height, 0);
  // One byte per pixel and no padding at the end of rows.
  EXPECT_EQ(a.pixels.size(), size_t(a.width * a.height));
  EXPECT_EQ(*std::max_element(a.pixels.begin(), a.pixels.end()), 255);
  EXPECT_EQ(a.advance, face->Advance(U'A'));
  // 'A' sits on the baseline: its image ends at the ascent, below the top of the line.
  EXPECT_GE(a.offsetY, 0);
  // offsetY counts down from the top of the line and the baseline lies at the ascent, so offset
  // plus height is the image's lower edge in the line.
  EXPECT_EQ(a.offsetY + a.height, face->Metrics().ascent);

  GlyphImage g;
  ASSERT_TRUE(face->RenderGlyph(face->GlyphIndex(U'g'), g));
  EXPECT_GT(g.offsetY + g.height, face->Metrics().ascent) << "a descender reaches below the baseline";
  EXPECT_LE(g.offsetY + g.height, face->Metrics().height);

  GlyphImage space;
  // Rendering a blank succeeds with an empty image; the advance is still filled in and is what
  // moves the pen.
  ASSERT_TRUE(face->RenderGlyph(face->GlyphIndex(U' '), space));
  EXPECT_EQ(space.width * space.height, 0);
  EXPECT_TRUE(space.pixels.empty());
  EXPECT_EQ(space.advance, face->Advance(U' '));
}

TEST(FontFace, SyntheticBoldAndObliqueChangeTheImage) {
  auto regular = DejaVu(32);
  auto bold = DejaVu(32, true, false);
  auto oblique = DejaVu(32, false, true);
  ASSERT_TRUE(regular && bold && oblique);
  // The index is taken from the regular face and used for all three, which holds because they open
  // the same font file. The letter is a plain vertical stroke, so weight and slant show clearly.
  const uint32_t l = regular->GlyphIndex(U'l');
  GlyphImage r, b, o;
  ASSERT_TRUE(regular->RenderGlyph(l, r));
  ASSERT_TRUE(bold->RenderGlyph(l, b));
  ASSERT_TRUE(oblique->RenderGlyph(l, o));
  // Bold must add more than a quarter of the regular ink, so a change in antialiasing alone does
  // not pass.
  EXPECT_GT(Ink(b), Ink(r) * 5 / 4);
  EXPECT_GE(b.advance, r.advance);
  // Measuring and drawing must agree on the widened advance, or bold text would be laid out
  // wrongly.
  EXPECT_EQ(bold->Advance(U'l'), b.advance);
  // A slanted vertical stroke is wider than the upright one, with the same advance.
  EXPECT_GT(o.width, r.width + 2);
  EXPECT_EQ(o.advance, r.advance);
}
