#include "platform/fonts/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "platform/SaturatingCast.h"
#include "platform/fonts/TextMarkup.h"

namespace platform::fonts {

namespace {

struct Style {
  LayoutColor color;
  float sizeFactor = 1.0f;
  bool colorSet = false;
};

LayoutColor FromArgb(uint32_t argb) {
  return {float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f, float(argb & 0xFF) / 255.0f,
          float(argb >> 24) / 255.0f};
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

}  // namespace

void TextLayout::Layout(std::u16string text, GlyphMeasurer& measurer) {
  text_ = std::move(text);
  glyphs_.clear();
  glyphs_.reserve(text_.size());
  lineBreaks_.clear();

  Parse();
  measurer.BeginMeasure(glyphs_);
  // Tags produce no glyphs, so they never separate a kerning pair.
  for (size_t i = 0; i < glyphs_.size(); ++i) measurer.MeasureGlyph(glyphs_[i], i > 0 ? glyphs_[i - 1].character : 0);
  StripMarkup(text_);
  measurer.EndMeasure(glyphs_);

  if (wrapWidth_ > 0) BreakLines();
  Position();
}

bool TextLayout::Reflow() {
  const unsigned before = visibleCount_;
  // Breaks from an earlier, wider or narrower wrap must not survive when wrapping is now off.
  lineBreaks_.clear();
  if (wrapWidth_ > 0) BreakLines();
  Position();
  return visibleCount_ != before;
}

void TextLayout::Parse() {
  Style base;
  base.color = color_;
  base.color.a = 1.0f;
  std::vector<Style> styles{base};

  for (size_t i = 0; i < text_.size();) {
    const char16_t c = text_[i];
    if (c == u'[') {
      const std::u16string_view token = MarkupToken(text_, i);
      MarkupTag tag = ParseMarkupTag(token);
      // A closing tag with nothing open is shown as text.
      if (tag.kind == MarkupTag::Kind::Close && styles.size() <= 1) tag.kind = MarkupTag::Kind::None;
      if (tag.kind != MarkupTag::Kind::None) {
        if (tag.kind == MarkupTag::Kind::Close) {
          styles.pop_back();
        } else {
          Style style = styles.back();
          if (tag.kind == MarkupTag::Kind::Color) {
            style.color = FromArgb(tag.argb);
            style.colorSet = true;
          } else {
            style.sizeFactor = tag.sizeFactor;
          }
          styles.push_back(style);
        }
        i += token.size() + 2;
        continue;
      }
    }
    ++i;
    if (c == 0) continue;
    LayoutGlyph glyph;
    glyph.character = c;
    glyph.color = styles.back().color;
    glyph.usesDefaultColor = !styles.back().colorSet;
    glyph.sizeFactor = styles.back().sizeFactor;
    glyphs_.push_back(glyph);
  }
}

// A word found to fit at the blank before it is never split; a line without such a check breaks
// between glyphs as soon as it passes the limit. The blank that ends a wrapped line stays at the
// end of that line. Kerning takes no part in the widths.
void TextLayout::BreakLines() {
  lineBreaks_.clear();
  const float limit = std::ceil(float(wrapWidth_) / scale_);
  long long x = 0;
  bool fits = false;
  for (size_t i = 0; i < glyphs_.size(); ++i) {
    const LayoutGlyph& glyph = glyphs_[i];
    if (glyph.character == u'\n') {
      x = 0;
      fits = false;
      continue;
    }
    x += glyph.advance;
    if (!fits && float(x) > limit && i > 0) {
      lineBreaks_.insert(i - 1);
      x = glyph.advance;
      continue;
    }
    if (!IsBlank(glyph.character)) continue;
    fits = true;
    long long word = 0;
    for (size_t j = i + 1; j < glyphs_.size(); ++j) {
      const char16_t c = glyphs_[j].character;
      if (IsBlank(c) || c == u'\n') break;
      word += glyphs_[j].advance;
    }
    if (float(x + word) > limit) {
      lineBreaks_.insert(i);
      fits = false;
      x = 0;
    }
  }
}

// Shifts the glyphs [lineStart, lineEnd) for horizontal alignment, then moves each down so that
// the smaller glyphs of a mixed-size line sit near a common baseline.
void TextLayout::FinishLine(size_t lineStart, size_t lineEnd, size_t last, float lineHeight, float wrap) {
  if (alignX_ == kCenter || alignX_ == kRight) {
    float lineWidth = 0;
    for (size_t j = lineStart; j < lineEnd; ++j) lineWidth += float(glyphs_[j].advance);
    if (wrap > lineWidth) {
      const float shift = alignX_ == kCenter ? std::floor((wrap - lineWidth) / 2.0f) : std::floor(wrap - lineWidth);
      for (size_t j = lineStart; j < lineEnd; ++j) {
        glyphs_[j].left += shift;
        glyphs_[j].right += shift;
      }
    }
  }
  const float lastHeight = float(glyphs_[last].lineHeight);
  for (size_t j = lineStart; j < lineEnd; ++j) {
    const float down = std::floor((lineHeight - lastHeight * glyphs_[j].sizeFactor) * 0.8f);
    glyphs_[j].top += down;
    glyphs_[j].bottom += down;
  }
}

void TextLayout::Position() {
  const float wrap = float(wrapWidth_) / scale_;
  const float limit = float(maxHeight_) / scale_;
  float penX = 0, penY = 0;
  size_t lineStart = 0;
  unsigned lineHeight = 0;
  LayoutExtent extent;
  visibleCount_ = 0;

  for (size_t i = 0; i < glyphs_.size(); ++i) {
    LayoutGlyph& glyph = glyphs_[i];
    const float s = glyph.sizeFactor > 0 ? glyph.sizeFactor : 0.0f;
    const unsigned glyphHeight = SaturatingCast<unsigned>(float(glyph.lineHeight) * s);
    lineHeight = std::max(lineHeight, glyphHeight);

    glyph.left = std::ceil(float(glyph.offsetX) * s) + penX;
    glyph.top = std::ceil(float(glyph.offsetY) * s) + penY;
    glyph.right = std::ceil(float(glyph.width) * s + glyph.left);
    glyph.bottom = std::ceil(float(glyph.height) * s + glyph.top);
    // Kerning moves this glyph's quad; the measurer's advance holds it too, so the glyphs after it
    // follow.
    const float kerning = std::ceil(float(glyph.kerning) * s);
    glyph.left += kerning;
    glyph.right += kerning;
    penX += float(glyph.advance);

    const bool ends = i + 1 == glyphs_.size() || lineBreaks_.count(i) > 0;
    if (glyph.character == u'\n' || ends) {
      // A "\n" that does not end a wrapped line belongs to no line.
      const size_t lineEnd = ends ? i + 1 : i;
      FinishLine(lineStart, lineEnd, i, float(lineHeight), wrap);
      lineStart = i + 1;
      penX = 0;
      penY += float(lineHeight);
      lineHeight = 0;
      // The next line, estimated with this glyph's height, would not fit: keep this one as the last.
      if (limit > 0 && float(glyphHeight) + penY > limit) {
        extent.x = std::max(extent.x, glyph.right);
        extent.y = std::max(extent.y, glyph.bottom);
        ++visibleCount_;
        break;
      }
    }
    extent.x = std::max(extent.x, glyph.right);
    extent.y = std::max(extent.y, glyph.bottom);
    ++visibleCount_;
  }

  if (limit <= 0 || (alignY_ != kMiddle && alignY_ != kBottom)) return;
  // Negative when the text is taller than the limit.
  const float offset = alignY_ == kMiddle ? std::floor(limit * 0.5f - extent.y * 0.5f) : std::floor(limit - extent.y);
  for (size_t i = 0; i < visibleCount_; ++i) {
    glyphs_[i].top += offset;
    glyphs_[i].bottom += offset;
  }
}

LayoutExtent TextLayout::Extent() const {
  LayoutExtent extent;
  for (size_t i = 0; i < visibleCount_ && i < glyphs_.size(); ++i) {
    extent.x = std::max(extent.x, glyphs_[i].right);
    extent.y = std::max(extent.y, glyphs_[i].bottom);
  }
  extent.x *= scale_;
  extent.y *= scale_;
  return extent;
}

}  // namespace platform::fonts
