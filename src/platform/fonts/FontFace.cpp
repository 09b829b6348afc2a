/*
 * Turns one font file at one pixel size into whole-pixel measurements and 8-bit glyph images
 * through FreeType. Open selects the character map and the size first, because the metrics,
 * advances and images are all scaled by that size. Measuring and drawing both go through
 * LoadGlyph, which fills the face's single glyph slot, so an advance and an image agree on
 * synthetic styles. Const methods still change that slot and the lazily filled caches, so calls on
 * one face must not overlap between threads.
 */
#include "platform/fonts/FontFace.h"

#include <algorithm>
#include <cstdlib>

#include "platform/fonts/FreeTypeLibrary.h"

#include FT_BITMAP_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace platform::fonts {

namespace {

// 26.6 fixed point to whole pixels.
int RoundPixels(FT_Pos v) { return int((v + 32) >> 6); }
// Rounds up, so a partly covered pixel counts as whole: 65 (just over one pixel) gives 128 >> 6 =
// 2, while 64 gives 1.
int CeilPixels(FT_Pos v) { return int((v + 63) >> 6); }

// Copies an 8-bit grey bitmap (any pitch sign, values 0..grays-1) into a tight top-down buffer
// scaled to 0..255.
void CopyGrey(const FT_Bitmap& bitmap, int grays, std::vector<uint8_t>& out) {
  const int width = int(bitmap.width);
  const int rows = int(bitmap.rows);
  const int pitch = std::abs(bitmap.pitch);
  out.resize(size_t(width) * size_t(rows));
  for (int y = 0; y < rows; ++y) {
    // A negative pitch means the rows are stored bottom first: with 3 rows, output row 0 reads
    // source row 2.
    const int sourceRow = bitmap.pitch >= 0 ? y : rows - 1 - y;
    const uint8_t* src = bitmap.buffer + size_t(sourceRow) * size_t(pitch);
    uint8_t* dst = out.data() + size_t(y) * size_t(width);
    if (grays == 256) {
      std::copy(src, src + width, dst);
      continue;
    }
    // The highest level maps to 255: with 4 levels, value 2 gives 2 * 255 / 3 = 170 and value 3
    // gives 255. The max keeps the divisor at 1 or more.
    for (int x = 0; x < width; ++x) dst[x] = uint8_t(std::min(255, src[x] * 255 / std::max(1, grays - 1)));
  }
}

}  // namespace

struct FontFace::Impl {
  std::shared_ptr<FreeTypeLibrary> library;
  FT_Face face = nullptr;
  // The body runs before the members are destroyed, so the face is closed while this object's
  // share of the library still keeps it alive.
  ~Impl() {
    if (face) FT_Done_Face(face);
  }
};

FontFace::FontFace(std::unique_ptr<Impl> impl, const FaceMatch& match) : impl_(std::move(impl)), match_(match) {}

FontFace::~FontFace() = default;

std::unique_ptr<FontFace> FontFace::Open(std::shared_ptr<FreeTypeLibrary> library, const FaceMatch& match,
                                         int pixelSize, std::string* error) {
  if (!library || !library->IsReady()) {
    if (error) *error = "the font rasteriser is not initialised";
    return nullptr;
  }
  // From here on Impl owns the face, so an early return below also closes it.
  auto impl = std::make_unique<Impl>();
  impl->library = library;
  if (FT_New_Face(library->Get(), match.file.c_str(), match.index, &impl->face) != 0) {
    impl->face = nullptr;
    if (error) *error = "cannot read the font file " + match.file;
    return nullptr;
  }
  FT_Face face = impl->face;
  // Symbol fonts may have no Unicode map; they keep the map FreeType chose.
  FT_Select_Charmap(face, FT_ENCODING_UNICODE);

  const int pixels = pixelSize > 0 ? pixelSize : kDefaultPixelSize;
  if (FT_IS_SCALABLE(face)) {
    // A width of 0 tells FreeType to use the same value as the height.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) != 0) {
      if (error) *error = "cannot size the font " + match.file;
      return nullptr;
    }
  } else if (face->num_fixed_sizes > 0) {
    // A bitmap-only face: take the strike nearest to the asked height.
    int best = 0;
    // The strict comparison lets the earlier strike win a tie: for 16 pixels and strikes of 14 and
    // 18, the 14 stays.
    for (int i = 1; i < face->num_fixed_sizes; ++i) {
      if (std::abs(face->available_sizes[i].height - pixels) < std::abs(face->available_sizes[best].height - pixels))
        best = i;
    }
    if (FT_Select_Size(face, best) != 0) {
      if (error) *error = "cannot size the font " + match.file;
      return nullptr;
    }
  }

  std::unique_ptr<FontFace> result(new FontFace(std::move(impl), match));
  result->metrics_.pixelSize = pixels;
  // Must follow the size selection above, since it reads the scales and metrics of the active
  // size.
  result->ComputeMetrics();
  return result;
}

void FontFace::ComputeMetrics() {
  FT_Face face = impl_->face;
  const FT_Size_Metrics& sized = face->size->metrics;
  if (!FT_IS_SCALABLE(face)) {
    metrics_.ascent = RoundPixels(sized.ascender);
    // FreeType gives the descender as negative below the baseline; the sign is turned so that
    // ascent and descent add up.
    metrics_.descent = RoundPixels(-sized.descender);
    metrics_.height = metrics_.ascent + metrics_.descent;
    metrics_.lineGap = std::max(0, RoundPixels(sized.height) - metrics_.height);
    metrics_.maxAdvance = RoundPixels(sized.max_advance);
    return;
  }
  // The line height comes from the OS/2 table's usWinAscent and usWinDescent, which cover every
  // glyph of the face and give the heights stored layouts were made with. Fonts without them use
  // the horizontal header's values.
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  FT_Long ascender = face->ascender;
  FT_Long descender = -face->descender;
  // FreeType marks a missing OS/2 table with version 0xFFFF. A table with both values 0 would give
  // lines without height, so it is passed over too.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    ascender = os2->usWinAscent;
    descender = os2->usWinDescent;
  }
  // The scale turns font units into 26.6 pixels. Each part is rounded up on its own: at 16 pixels
  // and 2048 units per em, 1854 gives 14.48, so 15, and 434 gives 3.39, so 4, for a height of 19.
  metrics_.ascent = CeilPixels(FT_MulFix(ascender, sized.y_scale));
  metrics_.descent = CeilPixels(FT_MulFix(descender, sized.y_scale));
  metrics_.height = metrics_.ascent + metrics_.descent;
  // The gap is 0 when the face's own line distance is smaller than the height computed above.
  metrics_.lineGap = std::max(0, RoundPixels(FT_MulFix(face->height, sized.y_scale)) - metrics_.height);
  metrics_.maxAdvance = CeilPixels(FT_MulFix(face->max_advance_width, sized.x_scale));
}

uint32_t FontFace::GlyphIndex(char32_t c) const { return FT_Get_Char_Index(impl_->face, FT_ULong(c)); }

// Overwrites the slot's previous glyph, so callers must read what they need before the next load.
// The styles are applied here because emboldening can also change the advance, which GlyphAdvance
// and RenderGlyph both read.
bool FontFace::LoadGlyph(uint32_t glyphIndex) const {
  FT_Face face = impl_->face;
  if (FT_Load_Glyph(face, glyphIndex, FT_LOAD_DEFAULT) != 0) return false;
  if (match_.syntheticOblique) FT_GlyphSlot_Oblique(face->glyph);
  if (match_.syntheticBold) FT_GlyphSlot_Embolden(face->glyph);
  return true;
}

int FontFace::GlyphAdvance(uint32_t glyphIndex) const {
  const auto cached = advances_.find(glyphIndex);
  if (cached != advances_.end()) return cached->second;
  // A glyph that fails to load is remembered with advance 0 and not tried again.
  const int advance = LoadGlyph(glyphIndex) ? RoundPixels(impl_->face->glyph->advance.x) : 0;
  advances_.emplace(glyphIndex, advance);
  return advance;
}

int FontFace::Advance(char32_t c) const { return GlyphAdvance(GlyphIndex(c)); }

TextExtent FontFace::Extent(std::u16string_view text) const {
  TextExtent extent;
  extent.height = metrics_.height;
  for (size_t i = 0; i < text.size();) extent.width += Advance(NextCodePoint(text, i));
  return extent;
}

bool FontFace::HasKerning() const { return FT_HAS_KERNING(impl_->face); }

int FontFace::Kerning(char32_t previous, char32_t current) const {
  if (!HasKerning()) return 0;
  const FT_UInt left = GlyphIndex(previous);
  const FT_UInt right = GlyphIndex(current);
  if (left == 0 || right == 0) return 0;
  FT_Vector delta{0, 0};
  if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  // The shift rounds negative values as well: -64 gives -32 >> 6 = -1, one pixel closer.
  return RoundPixels(delta.x);
}

const std::vector<UnicodeRange>& FontFace::UnicodeRanges() const {
  if (rangesRead_) return ranges_;
  // Set before reading, so a face that maps no characters is not scanned again on later calls.
  rangesRead_ = true;
  FT_UInt glyph = 0;
  FT_ULong code = FT_Get_First_Char(impl_->face, &glyph);
  while (glyph != 0) {
    // FreeType returns the codes in ascending order, so a code either extends the last run or
    // starts a new one: 65, 66, 67, 97 become {65, 3} and {97, 1}.
    if (!ranges_.empty() && ranges_.back().first + ranges_.back().count == code)
      ++ranges_.back().count;
    else
      ranges_.push_back({char32_t(code), 1});
    code = FT_Get_Next_Char(impl_->face, code, &glyph);
  }
  return ranges_;
}

bool FontFace::RangesCover(char32_t c) const {
  const auto& ranges = UnicodeRanges();
  // Finds the first run starting after c; the run before it is the only one that can hold c. With
  // {65, 3} and {97, 1}, c = 68 lands on the first run and fails, as 68 < 65 + 3 is false.
  auto after = std::upper_bound(ranges.begin(), ranges.end(), c,
                                [](char32_t value, const UnicodeRange& r) { return value < r.first; });
  if (after == ranges.begin()) return false;
  const UnicodeRange& range = *(after - 1);
  // Compared in 64 bits so that a range ending at the top of the code space cannot wrap.
  return uint64_t(c) < uint64_t(range.first) + range.count;
}

bool FontFace::RenderGlyph(uint32_t glyphIndex, GlyphImage& out) const {
  out = GlyphImage{};
  out.glyphIndex = glyphIndex;
  if (!LoadGlyph(glyphIndex)) return false;
  FT_GlyphSlot slot = impl_->face->glyph;
  out.advance = RoundPixels(slot->advance.x);
  // Glyphs from a bitmap strike arrive already drawn; outlines are rasterised here.
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;

  const FT_Bitmap& bitmap = slot->bitmap;
  out.offsetX = slot->bitmap_left;
  // bitmap_top counts upwards from the baseline, the offset downwards from the line's top: ascent
  // 15 and top 11 give 4.
  out.offsetY = metrics_.ascent - slot->bitmap_top;
  if (bitmap.width == 0 || bitmap.rows == 0) return true;
  out.width = int(bitmap.width);
  out.height = int(bitmap.rows);
  if (bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
    CopyGrey(bitmap, bitmap.num_grays, out.pixels);
    return true;
  }
  // Monochrome, 2- and 4-bit grey and colour bitmaps are turned into 8-bit coverage.
  FT_Bitmap converted;
  FT_Bitmap_Init(&converted);
  const bool ok = FT_Bitmap_Convert(impl_->library->Get(), &bitmap, &converted, 1) == 0;
  if (ok) CopyGrey(converted, converted.num_grays, out.pixels);
  // Runs after a failed conversion too, so the temporary bitmap is released on both paths.
  FT_Bitmap_Done(impl_->library->Get(), &converted);
  if (!ok) {
    // Keeps the size in step with the empty pixel buffer.
    out.width = out.height = 0;
    out.pixels.clear();
  }
  return ok;
}

}  // namespace platform::fonts
