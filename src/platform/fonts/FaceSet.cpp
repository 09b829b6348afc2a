/*
 * Decides per character which open face draws it, and sends advances and glyph preloading there.
 * FaceFor asks the main face, then the remembered answers, then the fallback faces already open,
 * and last the font system. Faces are only appended, so an index handed out or remembered stays
 * valid.
 */
#include "platform/fonts/FaceSet.h"

#include "platform/fonts/FontSystem.h"

namespace platform::fonts {

FaceSet::FaceSet(const FontSystem& fonts, const FaceRequest& request) : fonts_(fonts), request_(request) {
  Add(fonts_.ShareFace(request_, &mainMatch_, &error_));
}

void FaceSet::Add(std::shared_ptr<FontFace> face) {
  if (!face) return;
  Entry entry;
  // The cache is built before the pointer is moved away; in the other order *face would
  // dereference null.
  entry.glyphs = std::make_unique<GlyphCache>(*face);
  entry.face = std::move(face);
  faces_.push_back(std::move(entry));
}

size_t FaceSet::FaceFor(char32_t c) {
  if (faces_.empty() || faces_[0].face->HasGlyph(c)) return 0;
  const auto known = chosen_.find(c);
  if (known != chosen_.end()) return known->second;

  size_t chosen = 0;
  for (size_t i = 1; i < faces_.size() && chosen == 0; ++i) {
    if (faces_[i].face->HasGlyph(c)) chosen = i;
  }
  if (chosen == 0) {
    if (const auto match = fonts_.FindFallback(request_, c)) {
      for (size_t i = 0; i < faces_.size() && chosen == 0; ++i) {
        const FaceMatch& open = faces_[i].face->Match();
        if (open.file == match->file && open.index == match->index) chosen = i;
      }
      if (chosen == 0) {
        auto face = fonts_.ShareMatch(*match, request_.pixelSize);
        // fontconfig's character set and the opened face's character map can differ, so the face
        // is added only if it maps c.
        if (face && face->HasGlyph(c)) {
          Add(std::move(face));
          chosen = faces_.size() - 1;
        }
      }
    }
  }
  chosen_.emplace(c, chosen);
  return chosen;
}

int FaceSet::Advance(char32_t c) {
  if (faces_.empty()) return 0;
  return faces_[FaceFor(c)].face->Advance(c);
}

void FaceSet::Preload(std::u16string_view text) {
  if (faces_.empty()) return;
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextCodePoint(text, i);
    faces_[FaceFor(c)].glyphs->GlyphFor(c);
  }
}

}  // namespace platform::fonts
