/*
 * Checks the markup parser on single tokens and whole strings, then the text layout built on it.
 * Layout turns text into glyphs, asks a GlyphMeasurer for their sizes between one BeginMeasure and
 * one EndMeasure, and then breaks, trims and aligns the lines. Limits, alignment, scale and colour
 * are set before Layout; a limit changed afterwards takes effect through Reflow, which reuses the
 * measured glyphs. Nearly all expected numbers follow from a measurer with fixed sizes, while the
 * last test measures real fonts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/fonts/FontSystem.h"
#include "platform/fonts/GlyphCache.h"
#include "platform/fonts/TextLayout.h"
#include "platform/fonts/TextMarkup.h"

using namespace platform::fonts;

namespace {

// Every glyph: advance 10 x size factor, an 8 x 12 image at offset (1, 2), line height 16.
// Blanks and line ends have no image. The pair "AV" kerns by -2.
class FixedMeasurer : public GlyphMeasurer {
 public:
  // Count the measuring passes, so that a test can show that Reflow did not measure again.
  int begins = 0, ends = 0;
  // The preceding character handed in with each call, 0 for the first glyph; a tag character
  // leaking into the sequence would show up here.
  std::vector<char16_t> previous;

  void BeginMeasure(std::vector<LayoutGlyph>&) override { ++begins; }
  void EndMeasure(std::vector<LayoutGlyph>&) override { ++ends; }
  bool MeasureGlyph(LayoutGlyph& glyph, char16_t prev) override {
    previous.push_back(prev);
    const bool blank = glyph.character == u' ' || glyph.character == u'\n' || glyph.character == u'\t';
    glyph.drawable = !blank;
    glyph.width = blank ? 0 : 8;
    glyph.height = blank ? 0 : 12;
    glyph.offsetX = blank ? 0 : 1;
    glyph.offsetY = blank ? 0 : 2;
    // The measurer scales only the advance by the size factor. Image size, offsets and line height
    // go out unscaled, and the layout multiplies them itself.
    glyph.advance = unsigned(10 * glyph.sizeFactor);
    glyph.lineHeight = 16;
    glyph.kerning = (prev == u'A' && glyph.character == u'V') ? -2 : 0;
    glyph.textureKey = glyph.character % 2;
    return true;
  }
};

// Lists all glyphs, including line ends and those the height limit hides; VisibleCount tells how
// many are shown.
std::u16string Characters(const TextLayout& layout) {
  std::u16string out;
  for (const LayoutGlyph& g : layout.Glyphs()) out += g.character;
  return out;
}

struct Laid {
  TextLayout layout;
  FixedMeasurer measurer;
  // Sets everything before Layout, so no Reflow is needed. A wrap width or height of 0 means no
  // limit.
  explicit Laid(const std::u16string& text, int wrap = 0, int height = 0, int alignX = 0, int alignY = 0,
                float scale = 1.0f) {
    layout.SetWrapWidth(wrap);
    layout.SetMaxHeight(height);
    layout.SetAlignX(alignX);
    layout.SetAlignY(alignY);
    layout.SetScale(scale);
    layout.Layout(text, measurer);
  }
  // Indexes glyphs, not source characters: tags make no glyph, so in "A[#ff0000]V" the V is number
  // 1.
  const LayoutGlyph& operator[](size_t i) const { return layout.Glyphs()[i]; }
};

}  // namespace

// Tokens come without their brackets, and keywords match in either case. Six colour digits get
// alpha FF, while eight carry their own alpha first. Sizes are clamped to the allowed range, and
// text that is no number, or NaN, ends at the minimum.
TEST(TextMarkup, TagTable) {
  using K = MarkupTag::Kind;
  const struct {
    std::u16string token;
    K kind;
    uint32_t argb;
    float size;
  } cases[] = {
      {u"#ff0000", K::Color, 0xFFFF0000, 1},
      {u"#FF8000", K::Color, 0xFFFF8000, 1},
      {u"COLOR=00ff00", K::Color, 0xFF00FF00, 1},
      {u"#80ff0000", K::Color, 0x80FF0000, 1},
      {u"color=400000ff", K::Color, 0x400000FF, 1},
      {u"#12345g", K::Color, 0xFF012345, 1},  // hex digits stop at the first non-digit
      {u"size=2", K::Size, 0, 2},
      {u"SIZE=1.5", K::Size, 0, 1.5f},
      {u"size=0", K::Size, 0, kMinSizeFactor},
      {u"size=-3", K::Size, 0, kMinSizeFactor},
      {u"size=abc", K::Size, 0, kMinSizeFactor},
      {u"size=nan", K::Size, 0, kMinSizeFactor},
      {u"size=inf", K::Size, 0, kMaxSizeFactor},
      {u"size=1e30", K::Size, 0, kMaxSizeFactor},
      {u"/", K::Close, 0, 1},
      {u"/color", K::Close, 0, 1},
      {u"color=red", K::None, 0, 1},
      {u"#ff00", K::None, 0, 1},
      {u"size=", K::None, 0, 1},
      {u"b", K::None, 0, 1},
      {u"", K::None, 0, 1},
      {u"#ff00\u00e9", K::Color, 0xFF00FF00, 1},  // lengths count UTF-8 bytes: 6 code units are 7 here
  };
  for (const auto& c : cases) {
    const MarkupTag tag = ParseMarkupTag(c.token);
    SCOPED_TRACE(std::string(c.token.begin(), c.token.end()));
    EXPECT_EQ(tag.kind, c.kind);
    // Only the value that belongs to the kind is compared; the 0 and 1 in the other rows are
    // fillers.
    if (c.kind == K::Color) {
      EXPECT_EQ(tag.argb, c.argb);
    }
    if (c.kind == K::Size) {
      EXPECT_FLOAT_EQ(tag.sizeFactor, c.size);
    }
  }
}

// Stripping looks at each token alone and keeps no record of open tags. So "[/b]" goes, because it
// starts with a slash, while "[b]" stays. In "[[#ff0000]x" only the inner bracket starts a tag,
// and the outer one remains.
TEST(TextMarkup, StripRemovesTagLikeTokens) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"a [#ff0000]red[/] b", u"a red b"},
      {u"[color=red]x", u"x"},          // drawn as text, but removed from the stored text
      {u"[b]x[/b]", u"[b]x"},
      {u"[SIZE=2]big", u"big"},
      {u"[#80FF0000]x[/anything]", u"x"},
      {u"[abc", u"[abc"},
      {u"[]", u"[]"},
      {u"[[#ff0000]x", u"[x"},
  };
  for (const auto& c : cases) {
    // StripMarkup edits its argument in place, so the table's text is copied first.
    std::u16string text = c.in;
    StripMarkup(text);
    EXPECT_EQ(text, c.out) << std::string(c.in.begin(), c.in.end());
  }
}

TEST(TextLayout, ColourTagsApplyToTheWordsInside) {
  Laid t(u"a [#ff0000]red[/] b");
  ASSERT_EQ(Characters(t.layout), u"a red b");
  EXPECT_EQ(t.layout.Text(), u"a red b");
  for (size_t i = 0; i < 7; ++i) {
    // The glyphs are "a", blank, "red" at 2 to 4, blank, "b". Green tells the colours apart: 0 in
    // the tag's red, 1 in the default colour.
    const bool red = i >= 2 && i < 5;
    EXPECT_EQ(t[i].usesDefaultColor, !red) << i;
    EXPECT_FLOAT_EQ(t[i].color.g, red ? 0.0f : 1.0f) << i;
  }
  EXPECT_EQ(t.measurer.begins, 1);
  EXPECT_EQ(t.measurer.ends, 1);
}

// A token that is no valid tag, or a close without an open tag, is drawn with its brackets. The
// row with a zero character passes its length explicitly, because the literal alone would end at
// the zero; that character makes no glyph.
TEST(TextLayout, NonTagsAreShownAsText) {
  const struct {
    std::u16string in, glyphs;
  } cases[] = {
      {u"[#ff0000]z[/][/]", u"z[/]"},  // the second close has nothing left to close
      {u"[color=red]x", u"[color=red]x"},
      {u"[/b]x", u"[/b]x"},            // nothing open to close
      {u"[b]x[/b]", u"[b]x[/b]"},
      {u"[abc", u"[abc"},
      {u"[]", u"[]"},
      {std::u16string(u"a\0b", 3), u"ab"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    Laid t(c.in);
    EXPECT_EQ(Characters(t.layout), c.glyphs) << std::string(c.in.begin(), c.in.end());
    // Only "z" stands inside a colour tag; the surplus "[/]" after it is already back in the
    // default colour.
    for (const LayoutGlyph& g : t.layout.Glyphs()) EXPECT_EQ(g.usesDefaultColor, g.character != u'z');
  }
}

TEST(TextLayout, DefaultColourIsTheLayoutColourMadeOpaque) {
  TextLayout layout;
  // The alpha of 0.3 is not carried into the glyphs, whereas a tag's own alpha is kept: 0x80 gives
  // 128 / 255.
  layout.SetColor({0.5f, 0.25f, 1.0f, 0.3f});
  FixedMeasurer m;
  layout.Layout(u"x[#80ff0000]y", m);
  ASSERT_EQ(layout.Glyphs().size(), 2u);
  EXPECT_FLOAT_EQ(layout.Glyphs()[0].color.g, 0.25f);
  EXPECT_FLOAT_EQ(layout.Glyphs()[0].color.a, 1.0f);
  EXPECT_NEAR(layout.Glyphs()[1].color.a, 128.0f / 255.0f, 1e-6);
  EXPECT_FALSE(layout.Glyphs()[1].usesDefaultColor);
}

// Limits and alignment are set on purpose: they must not give an empty text any extent.
TEST(TextLayout, EmptyTextHasNothing) {
  Laid t(u"", 100, 100, 1, 1);
  EXPECT_TRUE(t.layout.Glyphs().empty());
  EXPECT_EQ(t.layout.VisibleCount(), 0u);
  EXPECT_FLOAT_EQ(t.layout.Extent().x, 0);
  EXPECT_FLOAT_EQ(t.layout.Extent().y, 0);
}

TEST(TextLayout, TagsDoNotSeparateKerningPairs) {
  Laid t(u"A[#ff0000]V");
  EXPECT_EQ(t.measurer.previous, (std::vector<char16_t>{0, u'A'}));
  EXPECT_EQ(t[1].kerning, -2);
  // Kerning moves only the quad: V is drawn 2 units left of its pen position.
  EXPECT_FLOAT_EQ(t[1].left, 10 + 1 - 2);
  EXPECT_FLOAT_EQ(t[1].right, 10 + 1 + 8 - 2);
}

TEST(TextLayout, LinesEndOnlyAtNewlineWithoutWrapWidth) {
  Laid t(u"ab\ncd", 0, 0, TextLayout::kRight);
  // LineBreaks holds only breaks made by wrapping, not those the text itself contains.
  EXPECT_TRUE(t.layout.LineBreaks().empty());
  // Alignment has no effect without a wrap width.
  EXPECT_FLOAT_EQ(t[0].left, 1);
  EXPECT_FLOAT_EQ(t[3].left, 1);
  EXPECT_FLOAT_EQ(t[0].top, 2);
  EXPECT_FLOAT_EQ(t[3].top, 16 + 2);
  EXPECT_EQ(t.layout.VisibleCount(), 5u);
  // The "\n" glyph takes no room but its empty quad at the pen counts, as blanks do.
  EXPECT_FLOAT_EQ(t.layout.Extent().x, 20);
  // The height ends at the lowest image, 30, not at the end of the second line, 32.
  EXPECT_FLOAT_EQ(t.layout.Extent().y, 16 + 2 + 12);
}

TEST(TextLayout, WrappingTable) {
  const struct {
    std::u16string text;
    int wrap;
    // Each entry is the index of the last glyph on its line. "aaa bbb" at 45 breaks at 3, the
    // blank, so the next line starts at 4. In "aa bb cc dd" at 55, the blank at 5 ends at 60 and
    // still stays on the first line.
    std::set<size_t> breaks;
  } cases[] = {
      {u"aaa bbb", 45, {3}},            // two words that do not fit together break after the space
      {u"aaa bbb", 80, {}},
      {u"aaaaaa", 35, {2}},             // a word wider than the limit breaks between glyphs
      {u"aaaaaaaaa", 35, {2, 5}},
      {u"aa bb cc dd", 55, {5}},        // a word checked at its blank may end past the limit
      {u"aa\nbbbbb", 35, {5}},          // a new line starts the count again
      {u"aa\tbb", 45, {2}},
  };
  for (const auto& c : cases) {
    Laid t(c.text, c.wrap);
    EXPECT_EQ(t.layout.LineBreaks(), c.breaks) << std::string(c.text.begin(), c.text.end()) << " at " << c.wrap;
  }
}

TEST(TextLayout, WrappedLinesStackAndAlign) {
  // "aaa " / "bbb" at wrap 45; line widths 40 and 30.
  for (int align : {TextLayout::kLeft, TextLayout::kCenter, TextLayout::kRight}) {
    Laid t(u"aaa bbb", 45, 0, align);
    // The blank that ends the first line counts in its width, leaving 45 - 40 = 5; the second has
    // 45 - 30 = 15. Centring rounds down to whole units, so the shifts are 2 and 7.
    const float shift1 = align == TextLayout::kLeft ? 0 : align == TextLayout::kCenter ? std::floor(5 / 2.0f) : 5;
    const float shift2 = align == TextLayout::kLeft ? 0 : align == TextLayout::kCenter ? std::floor(15 / 2.0f) : 15;
    EXPECT_FLOAT_EQ(t[0].left, 1 + shift1) << align;
    EXPECT_FLOAT_EQ(t[4].left, 1 + shift2) << align;
    EXPECT_FLOAT_EQ(t[4].top, 16 + 2) << align;
  }
}

TEST(TextLayout, ScaleConvertsLimitsAndExtent) {
  // At scale 2 a wrap width of 90 pixels is 45 layout units.
  Laid t(u"aaa bbb", 90, 0, 0, 0, 2.0f);
  EXPECT_EQ(t.layout.LineBreaks(), (std::set<size_t>{3}));
  EXPECT_FLOAT_EQ(t.layout.Extent().x, 30 * 2.0f);  // the blank ending "aaa " reaches 30
  EXPECT_FLOAT_EQ(t.layout.Extent().y, (16 + 2 + 12) * 2.0f);
  // Zero is raised to the minimum, since at scale 0 a pixel limit could not be converted to layout
  // units.
  t.layout.SetScale(0);
  EXPECT_FLOAT_EQ(t.layout.Scale(), TextLayout::kMinScale);
}

TEST(TextLayout, MixedSizesShareABaseline) {
  Laid t(u"a[size=2]b");
  ASSERT_EQ(t.layout.Glyphs().size(), 2u);
  // The measurer has already doubled this, so the layout must not scale it again to 40.
  EXPECT_EQ(t[1].advance, 20u);
  // b at twice the size: offsets, size and line height doubled.
  EXPECT_FLOAT_EQ(t[1].left, 10 + 2);
  EXPECT_FLOAT_EQ(t[1].right, 10 + 2 + 16);
  EXPECT_FLOAT_EQ(t[1].top, 4);
  EXPECT_FLOAT_EQ(t[1].bottom, 4 + 24);
  // a moves down by 0.8 of the height difference (32 - 16).
  EXPECT_FLOAT_EQ(t[0].top, 2 + std::floor(16 * 0.8f));
  EXPECT_FLOAT_EQ(t[0].bottom, 2 + 12 + std::floor(16 * 0.8f));
}

TEST(TextLayout, HeightLimitTrimsLines) {
  // Lines of 16 under a limit of 40: after the second line the third (estimated 16) would end at 48.
  Laid t(u"a\nb\nc", 0, 40);
  // The visible glyphs are "a", "b" and their two line ends. The extent below leaves the hidden
  // line out.
  EXPECT_EQ(t.layout.VisibleCount(), 4u);
  EXPECT_FLOAT_EQ(t.layout.Extent().y, 16 + 2 + 12);

  // A line that ends exactly at the limit is kept: 3 * 16 = 48.
  Laid all(u"a\nb\nc", 0, 48);
  EXPECT_EQ(all.layout.VisibleCount(), 5u);
}

TEST(TextLayout, VerticalAlignment) {
  Laid middle(u"a", 0, 40, 0, TextLayout::kMiddle);
  // Alignment uses the extent of 2 + 12 = 14, not the line height of 16: the offset is 20 - 7 = 13
  // and the top 15.
  EXPECT_FLOAT_EQ(middle[0].top, 2 + std::floor(20 - 14 / 2.0f));
  Laid bottom(u"a", 0, 40, 0, TextLayout::kBottom);
  EXPECT_FLOAT_EQ(bottom[0].bottom, 40);
  // A text taller than the limit gets a negative offset.
  Laid tall(u"[size=3]a", 0, 20, 0, TextLayout::kMiddle);
  // The first line stays visible although it is higher than the limit. Its offset is 10 - 21 =
  // -11, which puts the top at -5.
  EXPECT_EQ(tall.layout.VisibleCount(), 1u);
  EXPECT_FLOAT_EQ(tall[0].top, 6 + std::floor(10 - 42 / 2.0f));
  EXPECT_LT(tall[0].top, 6);
}

TEST(TextLayout, ReflowRebreaksWithoutMeasuring) {
  Laid t(u"aaa bbb\nccc", 45, 40);
  EXPECT_EQ(t.layout.LineBreaks(), (std::set<size_t>{3}));
  EXPECT_EQ(t.layout.VisibleCount(), 8u);  // "aaa " and "bbb\n"; "ccc" would pass the limit

  t.layout.SetWrapWidth(0);
  EXPECT_TRUE(t.layout.Reflow());
  EXPECT_TRUE(t.layout.LineBreaks().empty()) << "breaks of the old width must not survive";
  // Without wrapping there are two lines, 32 high, so "ccc" fits under 40 again. It can return
  // unmeasured because hidden glyphs stay in the list.
  EXPECT_EQ(t.layout.VisibleCount(), 11u);
  EXPECT_FLOAT_EQ(t[4].top, 2);
  // Nothing has changed since the last call, so there is nothing to redo and the result is false.
  EXPECT_FALSE(t.layout.Reflow());
  EXPECT_EQ(t.measurer.begins, 1);
}

// A negative limit is stored as 0 and therefore means no limit.
TEST(TextLayout, NegativeLimitsBecomeZero) {
  TextLayout layout;
  layout.SetWrapWidth(-5);
  layout.SetMaxHeight(-1);
  EXPECT_EQ(layout.WrapWidth(), 0);
  EXPECT_EQ(layout.MaxHeight(), 0);
}

namespace {

// Measures from installed faces: DejaVu Sans, and for characters it lacks the first fallback face
// that has them. The texture key is the face number times 1000 plus the atlas page.
class FaceMeasurer : public GlyphMeasurer {
 public:
  // The font system is held by reference and must outlive the measurer. If the main face can't be
  // opened the list stays empty, so ok() has to be checked before MeasureGlyph, which reads
  // faces_[0].
  explicit FaceMeasurer(FontSystem& fonts) : fonts_(fonts) {
    request_.family = "DejaVu Sans";
    request_.pixelSize = 24;
    Add(fonts_.OpenFace(request_));
  }
  bool ok() const { return !faces_.empty(); }
  size_t FaceCount() const { return faces_.size(); }

  // Tries the main face, then the fallback faces already open, and only then asks the font system
  // for a new one. A character without any match stays with face 0. Later characters reuse an
  // opened fallback, so two CJK characters need one extra face.
  bool MeasureGlyph(LayoutGlyph& glyph, char16_t previous) override {
    size_t which = 0;
    if (!faces_[0].face->HasGlyph(glyph.character)) {
      for (size_t i = 1; i < faces_.size(); ++i)
        if (faces_[i].face->HasGlyph(glyph.character)) which = i;
      if (which == 0) {
        if (auto match = fonts_.FindFallback(request_, glyph.character)) {
          Add(fonts_.OpenMatch(*match, request_.pixelSize));
          which = faces_.size() - 1;
        }
      }
    }
    Entry& e = faces_[which];
    const CachedGlyph* cached = e.cache->GlyphFor(glyph.character);
    if (!cached) return false;
    glyph.drawable = cached->drawable;
    glyph.width = cached->slot.width;
    glyph.height = cached->slot.height;
    glyph.offsetX = cached->offsetX;
    glyph.offsetY = cached->offsetY;
    glyph.texLeft = cached->u0;
    glyph.texTop = cached->v0;
    glyph.texRight = cached->u1;
    glyph.texBottom = cached->v1;
    glyph.lineHeight = unsigned(e.face->Metrics().height);
    // Pairs are looked up only in the main face; a glyph from a fallback face gets no kerning.
    glyph.kerning = which == 0 ? faces_[0].face->Kerning(previous, glyph.character) : 0;
    glyph.advance = unsigned(float(cached->advance) * glyph.sizeFactor);
    // A negative page is raised to 0 before the conversion to unsigned, which would otherwise make
    // it huge. Face 1 with page 2 gives 1002.
    glyph.textureKey = uint32_t(which * 1000 + size_t(std::max(0, cached->slot.page)));
    return true;
  }

 private:
  // The cache is built on the face, so it is declared second and destroyed first. Holding the face
  // by pointer keeps its address when the list grows.
  struct Entry {
    std::unique_ptr<FontFace> face;
    std::unique_ptr<GlyphCache> cache;
  };
  void Add(std::unique_ptr<FontFace> face) {
    if (!face) return;
    Entry e;
    // The cache has to be made before the next line moves the face away and leaves the pointer
    // null.
    e.cache = std::make_unique<GlyphCache>(*face);
    e.face = std::move(face);
    faces_.push_back(std::move(e));
  }
  FontSystem& fonts_;
  FaceRequest request_;
  std::vector<Entry> faces_;
};

}  // namespace

TEST(TextLayout, NonAsciiTextLaysOutWithoutLoss) {
  static FontSystem fonts;
  FaceMeasurer measurer(fonts);
  ASSERT_TRUE(measurer.ok());
  // Asks with the measurer's own family and size, so the answer fits what MeasureGlyph will find.
  const bool cjk = fonts.FindFallback(FaceRequest{"DejaVu Sans", 24, false, false}, U'\u4E2D').has_value();
  std::u16string text = u"Gr\u00FC\u00DFe, [#ff0000]\u00C9t\u00E9[/] \u0416\u03A9";
  std::u16string plain = u"Gr\u00FC\u00DFe, \u00C9t\u00E9 \u0416\u03A9";
  if (cjk) {
    text += u" \u4E2D\u6587";
    plain += u" \u4E2D\u6587";
  }
  TextLayout layout;
  layout.Layout(text, measurer);
  EXPECT_EQ(layout.Text(), plain);
  ASSERT_EQ(Characters(layout), plain);
  EXPECT_EQ(layout.VisibleCount(), plain.size());
  // Holds the left edge of the last drawn glyph; -1 lets the first one start at 0. Blanks are
  // skipped because they have no image to compare.
  float pen = -1;
  for (const LayoutGlyph& g : layout.Glyphs()) {
    if (g.character == u' ') {
      EXPECT_FALSE(g.drawable);
      continue;
    }
    EXPECT_TRUE(g.drawable) << int(g.character);
    EXPECT_GT(g.right, g.left);
    EXPECT_GT(g.bottom, g.top);
    EXPECT_GT(g.left, pen) << "glyphs advance left to right";
    pen = g.left;
  }
  if (cjk) {
    EXPECT_EQ(measurer.FaceCount(), 2u);
    // Keys from 1000 up mean a face number of at least 1, and the last glyph here is a CJK one.
    EXPECT_GE(layout.Glyphs().back().textureKey, 1000u) << "CJK glyphs come from the fallback face";
  }
}
