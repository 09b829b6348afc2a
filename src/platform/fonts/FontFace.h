#pragma once
// One installed face opened at one pixel size: metrics, advances, kerning, glyph lookup, Unicode
// coverage and rasterising of single glyphs into 8-bit coverage images.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/FontTypes.h"

namespace platform::fonts {

class FreeTypeLibrary;

// A rasterised glyph: 8-bit coverage, top row first, width x height bytes without padding.
struct GlyphImage {
  uint32_t glyphIndex = 0;
  int width = 0;
  int height = 0;
  int offsetX = 0;   // from the pen position to the image's left edge
  int offsetY = 0;   // from the top of the line (ascent above the baseline) to the image's top edge
  int advance = 0;   // pen advance in whole pixels
  std::vector<uint8_t> pixels;
};

class FontFace {
 public:
  // Opens the face a match names at the given em height (0 or less: kDefaultPixelSize). Null with
  // a message in *error when the file cannot be read as a font.
  static std::unique_ptr<FontFace> Open(std::shared_ptr<FreeTypeLibrary> library, const FaceMatch& match,
                                        int pixelSize, std::string* error);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const FaceMatch& Match() const { return match_; }
  const FontMetrics& Metrics() const { return metrics_; }
  int PixelSize() const { return metrics_.pixelSize; }

  // 0 when the face has no glyph for the character.
  uint32_t GlyphIndex(char32_t c) const;
  bool HasGlyph(char32_t c) const { return GlyphIndex(c) != 0; }

  // Pen advance in whole pixels; a character the face lacks advances by its missing-glyph box.
  int Advance(char32_t c) const;
  int GlyphAdvance(uint32_t glyphIndex) const;
  // Width of one line of text as the sum of its advances (kerning is not applied, as a plain text
  // extent never did) and the line height. Surrogate pairs count as one character.
  TextExtent Extent(std::u16string_view text) const;

  bool HasKerning() const;
  // Horizontal kerning between two characters in whole pixels (negative: closer); 0 when either
  // is missing or the pair has no entry.
  int Kerning(char32_t previous, char32_t current) const;

  // The code points the face maps, as ascending runs of consecutive characters.
  const std::vector<UnicodeRange>& UnicodeRanges() const;
  // Whether c lies in one of the ranges; equal to HasGlyph, answered from the range list.
  bool RangesCover(char32_t c) const;

  // Rasterises one glyph with the face's synthetic bold and oblique applied. False when the glyph
  // cannot be loaded; a glyph without ink (a space) succeeds with an empty image.
  bool RenderGlyph(uint32_t glyphIndex, GlyphImage& out) const;

 private:
  struct Impl;
  FontFace(std::unique_ptr<Impl> impl, const FaceMatch& match);
  bool LoadGlyph(uint32_t glyphIndex) const;
  void ComputeMetrics();

  std::unique_ptr<Impl> impl_;
  FaceMatch match_;
  FontMetrics metrics_;
  mutable std::unordered_map<uint32_t, int> advances_;
  mutable std::vector<UnicodeRange> ranges_;
  mutable bool rangesRead_ = false;
};

}  // namespace platform::fonts
