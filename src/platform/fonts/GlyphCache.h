#pragma once
// Rasterised glyphs of one face, kept in atlas pages: for each glyph its page, its rectangle on the
// page (the black box), the offset of that box from the pen at the top of the line (the cell
// offset) and its advance. Glyphs are rasterised on first use and kept until Clear.

#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "platform/fonts/GlyphAtlas.h"

namespace platform::fonts {

class FontFace;

struct CachedGlyph {
  uint32_t glyphIndex = 0;
  bool drawable = false;  // has an image on a page; false for glyphs without ink (spaces)
  AtlasSlot slot;         // page and rectangle in page pixels
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // the rectangle in texture coordinates of its page
  int offsetX = 0;        // from the pen position to the image's left edge
  int offsetY = 0;        // from the top of the line to the image's top edge
  int advance = 0;
};

class GlyphCache {
 public:
  // The face must outlive the cache.
  explicit GlyphCache(const FontFace& face, int pageSize = GlyphAtlas::kDefaultPageSize);

  const FontFace& Face() const { return face_; }
  const GlyphAtlas& Atlas() const { return atlas_; }

  // Null when the glyph cannot be loaded. The pointer stays valid until Clear.
  const CachedGlyph* Glyph(uint32_t glyphIndex);
  // The glyph the face shows for c: its missing-glyph box when the face lacks c.
  const CachedGlyph* GlyphFor(char32_t c);
  // Rasterises every glyph of the text ahead of drawing.
  void Preload(std::u16string_view text);
  // Forgets every glyph and page.
  void Clear();

 private:
  const FontFace& face_;
  GlyphAtlas atlas_;
  std::unordered_map<uint32_t, CachedGlyph> glyphs_;
};

}  // namespace platform::fonts
