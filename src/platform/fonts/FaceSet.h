#pragma once
// A main face plus the faces that stand in for characters it lacks, each with its glyph cache.
// Fallback faces are found through fontconfig's fallback order on first need and kept; the answer
// for each character is remembered, so a character no face has is searched for once.

#include <cstddef>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontTypes.h"
#include "platform/fonts/GlyphCache.h"

namespace platform::fonts {

class FontSystem;

class FaceSet {
 public:
  // Opens the main face for the request. The font system must outlive the set. Faces are shared through
  // the font system with other sets and fonts of the same request.
  FaceSet(const FontSystem& fonts, const FaceRequest& request);

  // False when not even the main face could be opened; Error says why.
  bool IsOpen() const { return !faces_.empty(); }
  const std::string& Error() const { return error_; }
  // How the main face was resolved (familyMatched false: the family is not installed).
  const FaceMatch& MainMatch() const { return mainMatch_; }
  const FaceRequest& Request() const { return request_; }

  // Index of the face to draw c with: 0 (the main face) when it has c or no face has it (the
  // main face then shows its missing-glyph box), else a fallback face. Only when IsOpen.
  size_t FaceFor(char32_t c);
  size_t Count() const { return faces_.size(); }
  FontFace& Face(size_t index) { return *faces_[index].face; }
  GlyphCache& Glyphs(size_t index) { return *faces_[index].glyphs; }

  // Advance of c in the face that draws it; the line height is the main face's.
  int Advance(char32_t c);
  int LineHeight() const { return IsOpen() ? faces_[0].face->Metrics().height : 0; }

  // Rasterises every glyph of the text into the caches of the faces that draw it.
  void Preload(std::u16string_view text);

 private:
  struct Entry {
    std::shared_ptr<FontFace> face;
    std::unique_ptr<GlyphCache> glyphs;
  };
  void Add(std::shared_ptr<FontFace> face);

  const FontSystem& fonts_;
  FaceRequest request_;
  FaceMatch mainMatch_;
  std::string error_;
  std::vector<Entry> faces_;
  std::unordered_map<char32_t, size_t> chosen_;
};

}  // namespace platform::fonts
