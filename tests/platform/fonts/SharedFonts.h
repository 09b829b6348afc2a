#pragma once
// One font system for all the font tests of a program: finding and opening the system's faces once is the
// slow part of every test here.
#include "platform/fonts/FontSystem.h"

inline platform::fonts::FontSystem& Fonts()
{
    static platform::fonts::FontSystem fonts;
    return fonts;
}
