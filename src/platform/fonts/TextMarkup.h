#pragma once
// Inline text markup: tags between "[" and "]", matched without regard to ASCII case.
//   "#RRGGBB", "#AARRGGBB", "color=RRGGBB", "color=AARRGGBB"  colour
//   "size=N"                                                   size factor (decimal)
//   "/..."                                                     closes the innermost open tag
// Anything else in brackets is ordinary text.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform::fonts {

struct MarkupTag {
  enum class Kind { None, Color, Size, Close };
  Kind kind = Kind::None;
  uint32_t argb = 0;        // Color: 0xAARRGGBB; six-digit forms are opaque
  float sizeFactor = 1.0f;  // Size: above 0, at most kMaxSizeFactor
};

// "size=0" or a negative or unreadable number gives kMinSizeFactor. Huge numbers (and infinity)
// are cut to kMaxSizeFactor so that scaled metrics stay finite integers.
constexpr float kMinSizeFactor = 0.001f;
constexpr float kMaxSizeFactor = 1000.0f;

// The text between "[" at position open and the next "]"; empty when no "]" follows.
std::u16string_view MarkupToken(std::u16string_view text, size_t open);

// Reads a token (the text between the brackets). A closing token is reported as Close whatever
// the state of the style stack; the caller decides whether there is a tag to close.
MarkupTag ParseMarkupTag(std::u16string_view token);

// Removes from the text every bracketed token that looks like a tag: "#" with 6 or 8 characters,
// "/..." , "size=" with something after it, and "color=" with at least one character after it.
// This is wider than what ParseMarkupTag accepts: a "color=" token of another length is drawn as
// text by the layout but still removed here.
void StripMarkup(std::u16string& text);

}  // namespace platform::fonts
