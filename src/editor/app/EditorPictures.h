#pragma once
// Pictures built into the editor: PNG data drawn by the build (data/generator/EditorPictures.cpp).
#include <cstddef>

struct EditorPicture
{
    const unsigned char* data = nullptr;
    size_t size = 0; // 0: no picture
};

// The icon registry's slots 0 to 128 (slot 110 is the program's icon).
extern const EditorPicture kIconPictures[129];
// The About box's 64 x 64 logo.
extern const EditorPicture kAboutLogo;
// The start screen's 640 x 400 picture.
extern const EditorPicture kStartScreenPicture;
