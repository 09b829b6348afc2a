#pragma once
// Lays out a UTF-16 text with inline markup (see TextMarkup.h) into positioned glyph quads:
// markup parsing, measuring through a GlyphMeasurer, line breaking at a wrap width, alignment,
// a height limit that trims the lines that do not fit, and vertical alignment. It knows nothing of
// textures or the device: the measurer says where each glyph image lives (a texture key and a
// texture rectangle), and the caller groups and draws the quads.
//
// All coordinates are layout units (the font's own pixels); the scale converts them to the
// owner's pixels, for the limits it is given and for the extent it reports.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace platform::fonts {

struct LayoutColor {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
};

// One laid-out character.
struct LayoutGlyph {
  char16_t character = 0;
  bool drawable = false;   // the measurer found an image for it
  int width = 0;           // image size in layout units at size factor 1
  int height = 0;
  float texLeft = 0, texTop = 0, texRight = 0, texBottom = 0;  // texture coordinates of the image
  int offsetX = 0;         // image offset from the pen at size factor 1
  int offsetY = 0;
  unsigned advance = 0;    // pen advance, the size factor already applied by the measurer
  unsigned lineHeight = 0; // line height of the glyph's font at size factor 1
  int kerning = 0;         // against the previous character, at size factor 1
  uint32_t textureKey = 0; // which texture page holds the image; the measurer decides what it means
  float sizeFactor = 1.0f; // from the markup
  LayoutColor color;       // from the markup; reveal animations change its alpha
  bool usesDefaultColor = true;  // no colour tag was in force
  float left = 0, right = 0, top = 0, bottom = 0;  // the quad, set by positioning
};

// Fills the metrics of each glyph. MeasureGlyph receives a glyph whose character, size factor,
// colour and colour flag are set, and the character before it (0 for the first), and sets
// drawable, size, texture rectangle, offsets, advance (size factor applied, truncated), line
// height, kerning and texture key. Its result is not used by the layout.
class GlyphMeasurer {
 public:
  virtual void BeginMeasure(std::vector<LayoutGlyph>& /*glyphs*/) {}
  virtual bool MeasureGlyph(LayoutGlyph& glyph, char16_t previous) = 0;
  virtual void EndMeasure(std::vector<LayoutGlyph>& /*glyphs*/) {}

 protected:
  ~GlyphMeasurer() = default;
};

struct LayoutExtent {
  float x = 0.0f;
  float y = 0.0f;
};

class TextLayout {
 public:
  enum Align { kLeft = 0, kCenter = 1, kRight = 2, kTop = 0, kMiddle = 1, kBottom = 2 };

  // Parses the markup, measures every glyph, breaks lines and positions them. The stored text
  // keeps the characters with its tags removed.
  void Layout(std::u16string text, GlyphMeasurer& measurer);
  // Line breaking and positioning again with the current limits and alignments, without
  // measuring. True when the number of visible glyphs changed.
  bool Reflow();

  void SetWrapWidth(int pixels) { wrapWidth_ = pixels > 0 ? pixels : 0; }   // 0: no wrapping
  void SetMaxHeight(int pixels) { maxHeight_ = pixels > 0 ? pixels : 0; }   // 0: unlimited
  void SetAlignX(int align) { alignX_ = align; }
  void SetAlignY(int align) { alignY_ = align; }
  void SetScale(float scale) { scale_ = scale > kMinScale ? scale : kMinScale; }  // pixels per layout unit
  void SetColor(const LayoutColor& color) { color_ = color; }

  int WrapWidth() const { return wrapWidth_; }
  int MaxHeight() const { return maxHeight_; }
  int AlignX() const { return alignX_; }
  int AlignY() const { return alignY_; }
  float Scale() const { return scale_; }
  const LayoutColor& Color() const { return color_; }

  // The largest right and bottom edges of the visible glyphs times the scale; (0, 0) when
  // nothing is visible.
  LayoutExtent Extent() const;

  std::vector<LayoutGlyph>& Glyphs() { return glyphs_; }
  const std::vector<LayoutGlyph>& Glyphs() const { return glyphs_; }
  // The leading glyphs that fit the height limit; only these are drawn.
  unsigned VisibleCount() const { return visibleCount_; }
  // A wrapped line ends after each listed glyph.
  const std::set<size_t>& LineBreaks() const { return lineBreaks_; }
  // The text of the last layout without its tags.
  const std::u16string& Text() const { return text_; }

  static constexpr float kMinScale = 0.001f;

 private:
  void Parse();
  void BreakLines();
  void Position();
  void FinishLine(size_t lineStart, size_t lineEnd, size_t last, float lineHeight, float wrap);

  std::vector<LayoutGlyph> glyphs_;
  int wrapWidth_ = 0;
  int maxHeight_ = 0;
  int alignX_ = kLeft;
  int alignY_ = kTop;
  std::u16string text_;
  unsigned visibleCount_ = 0;
  std::set<size_t> lineBreaks_;
  LayoutColor color_;
  float scale_ = 1.0f;
};

}  // namespace platform::fonts
