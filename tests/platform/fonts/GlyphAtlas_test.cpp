/*
 * Tests the packing of glyph images into atlas pages and the cache that fills those pages from a
 * face. The atlas is first fed plain blocks of known values, so that placement and copying can be
 * checked pixel by pixel. The cache test then runs real text through it and ties each cached glyph
 * back to its face, its slot and its texture coordinates. Both use the same overlap check, which
 * treats the padding around images as occupied.
 */
#include <gtest/gtest.h>

#include <random>

#include "platform/fonts/FontSystem.h"
#include "SharedFonts.h"
#include "platform/fonts/GlyphCache.h"

using namespace platform::fonts;

namespace {

// With a padding of 1, an image at x = 1 that is 10 wide conflicts with one at x = 11 but not at x
// = 12. It must be a conflict in both directions, x and y.
bool Overlap(const AtlasSlot& a, const AtlasSlot& b) {
  // Padding included: images must keep kPadding pixels apart.
  const int p = GlyphAtlas::kPadding;
  return a.x < b.x + b.width + p && b.x < a.x + a.width + p && a.y < b.y + b.height + p && b.y < a.y + a.height + p;
}

// Compares every pair of slots and skips pairs on different pages, where equal coordinates are
// fine. The same slot must not be passed twice, since it would overlap itself.
void ExpectNoOverlap(const std::vector<AtlasSlot>& slots, const GlyphAtlas& atlas) {
  for (size_t i = 0; i < slots.size(); ++i) {
    const AtlasSlot& s = slots[i];
    // A slot without a page has -1, which the cast below would turn into a huge index.
    ASSERT_GE(s.page, 0);
    const AtlasPage& page = atlas.Page(size_t(s.page));
    EXPECT_GE(s.x, GlyphAtlas::kPadding);
    EXPECT_GE(s.y, GlyphAtlas::kPadding);
    EXPECT_LE(s.x + s.width + GlyphAtlas::kPadding, page.width);
    EXPECT_LE(s.y + s.height + GlyphAtlas::kPadding, page.height);
    for (size_t j = i + 1; j < slots.size(); ++j) {
      if (slots[j].page != s.page) continue;
      EXPECT_FALSE(Overlap(s, slots[j])) << i << " and " << j;
    }
  }
}

}  // namespace

TEST(GlyphAtlas, PacksImagesWithoutOverlapAndCopiesTheirPixels) {
  GlyphAtlas atlas(128);
  // A fixed seed gives the same sizes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  std::vector<AtlasSlot> slots;
  std::vector<uint8_t> values;
  for (int i = 0; i < 300; ++i) {
    const int w = 1 + int(random() % 30);
    const int h = 1 + int(random() % 30);
    // Values run from 1 to 254 and are never 0, so blank atlas space cannot pass for a copied
    // image.
    const uint8_t value = uint8_t(1 + i % 254);
    std::vector<uint8_t> pixels(size_t(w * h), value);
    slots.push_back(atlas.Insert(w, h, pixels.data()));
    values.push_back(value);
  }
  EXPECT_GT(atlas.PageCount(), 1u) << "300 images cannot share one 128 x 128 page";
  ExpectNoOverlap(slots, atlas);
  // Checked only after all the insertions, so an image overwritten by a later one is noticed as
  // well.
  for (size_t i = 0; i < slots.size(); ++i) {
    const AtlasSlot& s = slots[i];
    const AtlasPage& page = atlas.Page(size_t(s.page));
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        ASSERT_EQ(page.pixels[size_t((s.y + y) * page.width + s.x + x)], values[i]) << i;
  }
}

TEST(GlyphAtlas, EmptyAndOversizedImages) {
  GlyphAtlas atlas(64);
  // An image without area gets page -1 and creates no page; its null pixel pointer is acceptable
  // because there is nothing to copy.
  EXPECT_EQ(atlas.Insert(0, 10, nullptr).page, -1);
  EXPECT_EQ(atlas.PageCount(), 0u);

  std::vector<uint8_t> big(size_t(100 * 70), 9);
  const AtlasSlot slot = atlas.Insert(100, 70, big.data());
  ASSERT_EQ(slot.page, 0);
  const AtlasPage& page = atlas.Page(0);
  // The page grows beyond the normal 64 to hold the image plus padding on both sides.
  EXPECT_GE(page.width, 100 + 2 * GlyphAtlas::kPadding);
  EXPECT_GE(page.height, 70 + 2 * GlyphAtlas::kPadding);

  // The oversized page is its image's alone; the next small image starts a normal page.
  std::vector<uint8_t> small(4, 1);
  const AtlasSlot next = atlas.Insert(2, 2, small.data());
  EXPECT_EQ(next.page, 1);
  EXPECT_EQ(atlas.Page(1).width, 64);
}

TEST(GlyphAtlas, RevisionGrowsWithEveryWrite) {
  GlyphAtlas atlas(64);
  std::vector<uint8_t> pixels(4, 200);
  atlas.Insert(2, 2, pixels.data());
  const uint32_t first = atlas.Page(0).revision;
  atlas.Insert(2, 2, pixels.data());
  // A reader that remembers the revision can tell that the page's pixels have changed, even when
  // the page count stays the same.
  EXPECT_GT(atlas.Page(0).revision, first);
}

TEST(GlyphCache, GlyphsOfATextLandOnPagesWithInk) {
  FaceRequest request;
  request.family = "DejaVu Sans";
  request.pixelSize = 48;
  auto face = Fonts().OpenFace(request);
  ASSERT_TRUE(face);
  GlyphCache cache(*face, 256);

  std::u16string text = u"The quick brown fox jumps over the lazy dog. \u00C0\u00E9\u00F1\u00FC \u03A9\u03B2 \u0416\u044F";
  // Adds the printable ASCII characters 0x21 to 0x7E. Many are already in the sentence, so the
  // text holds repeats on purpose.
  for (char16_t c = 0x21; c < 0x7F; ++c) text += c;
  cache.Preload(text);
  EXPECT_GT(cache.Atlas().PageCount(), 1u) << "a printable ASCII set at 48 px does not fit one 256 x 256 page";

  std::vector<AtlasSlot> slots;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    const CachedGlyph* glyph = cache.GlyphFor(c);
    ASSERT_NE(glyph, nullptr);
    // The cached advance must equal that of the face, or drawn text would drift from measured
    // text.
    EXPECT_EQ(glyph->advance, face->Advance(c));
    if (c == U' ') {
      // A blank has an advance but no image, so it has no slot to look at.
      EXPECT_FALSE(glyph->drawable);
      continue;
    }
    ASSERT_TRUE(glyph->drawable) << char(c);
    const AtlasSlot& s = glyph->slot;
    const AtlasPage& page = cache.Atlas().Page(size_t(s.page));
    // Texture coordinates are fractions of the page the slot is on: u0 is the left edge, v1 the
    // lower edge, both without the padding.
    EXPECT_FLOAT_EQ(glyph->u0, float(s.x) / float(page.width));
    EXPECT_FLOAT_EQ(glyph->v1, float(s.y + s.height) / float(page.height));
    int ink = 0;
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x) ink += page.pixels[size_t((s.y + y) * page.width + s.x + x)];
    EXPECT_GT(ink, 0) << char(c);
    // Repeated characters share one slot. Each slot is collected once, as the overlap check would
    // report a repeated one as a conflict.
    if (std::find_if(slots.begin(), slots.end(), [&](const AtlasSlot& o) { return o.page == s.page && o.x == s.x && o.y == s.y; }) == slots.end())
      slots.push_back(s);
  }
  ExpectNoOverlap(slots, cache.Atlas());

  // A glyph is rasterised once.
  const size_t pages = cache.Atlas().PageCount();
  // The same pointer comes back for the same character, and preloading the text again adds no
  // page.
  EXPECT_EQ(cache.GlyphFor(U'Q'), cache.GlyphFor(U'Q'));
  cache.Preload(text);
  EXPECT_EQ(cache.Atlas().PageCount(), pages);

  // A missing character shows the face's missing-glyph box.
  const CachedGlyph* missing = cache.GlyphFor(U'\u4E2D');
  ASSERT_NE(missing, nullptr);
  // Index 0 is the missing-glyph entry, so a character the face lacks still gives a cached glyph
  // and not null.
  EXPECT_EQ(missing->glyphIndex, 0u);

  cache.Clear();
  EXPECT_EQ(cache.Atlas().PageCount(), 0u);
}
