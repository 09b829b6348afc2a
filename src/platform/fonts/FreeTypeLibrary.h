#pragma once
// The FreeType library instance shared by a font system and every face it opened: faces keep it
// alive, so a face may outlive the font system that made it.

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::fonts {

class FreeTypeLibrary {
 public:
  FreeTypeLibrary() { ready_ = FT_Init_FreeType(&library_) == 0; }
  ~FreeTypeLibrary() {
    if (ready_) FT_Done_FreeType(library_);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

  bool IsReady() const { return ready_; }
  FT_Library Get() const { return library_; }

 private:
  FT_Library library_ = nullptr;
  bool ready_ = false;
};

}  // namespace platform::fonts
