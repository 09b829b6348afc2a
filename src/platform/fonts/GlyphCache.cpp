/*
 * Looks glyphs up by index, and on a miss has the face rasterise the glyph, puts the image in the
 * atlas and records its metrics and texture rectangle.
 */
#include "platform/fonts/GlyphCache.h"

#include "platform/fonts/FontFace.h"

namespace platform::fonts {

GlyphCache::GlyphCache(const FontFace& face, int pageSize) : face_(face), atlas_(pageSize) {}

const CachedGlyph* GlyphCache::Glyph(uint32_t glyphIndex) {
  const auto found = glyphs_.find(glyphIndex);
  if (found != glyphs_.end()) return &found->second;

  GlyphImage image;
  // A failure is not recorded, so the next request for this glyph tries again.
  if (!face_.RenderGlyph(glyphIndex, image)) return nullptr;
  CachedGlyph glyph;
  glyph.glyphIndex = glyphIndex;
  glyph.offsetX = image.offsetX;
  glyph.offsetY = image.offsetY;
  glyph.advance = image.advance;
  glyph.slot = atlas_.Insert(image.width, image.height, image.pixels.data());
  glyph.drawable = glyph.slot.page >= 0;
  if (glyph.drawable) {
    const AtlasPage& page = atlas_.Page(size_t(glyph.slot.page));
    // Divided by this page's own size, because a dedicated page can be larger than the atlas page
    // size.
    glyph.u0 = float(glyph.slot.x) / float(page.width);
    glyph.v0 = float(glyph.slot.y) / float(page.height);
    glyph.u1 = float(glyph.slot.x + glyph.slot.width) / float(page.width);
    glyph.v1 = float(glyph.slot.y + glyph.slot.height) / float(page.height);
  }
  // Map elements keep their address when the table grows, so pointers returned earlier survive
  // this insertion.
  return &glyphs_.emplace(glyphIndex, glyph).first->second;
}

const CachedGlyph* GlyphCache::GlyphFor(char32_t c) { return Glyph(face_.GlyphIndex(c)); }

void GlyphCache::Preload(std::u16string_view text) {
  for (size_t i = 0; i < text.size();) GlyphFor(NextCodePoint(text, i));
}

// Both are emptied together, since cached slots hold page indexes into the atlas.
void GlyphCache::Clear() {
  glyphs_.clear();
  atlas_.Clear();
}

}  // namespace platform::fonts
