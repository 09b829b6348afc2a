#include "engine/text/TextFonts.h"

#include "engine/text/TextRenderScale.h"
#include "platform/fonts/FontSystem.h"

float TextRenderScale = 1.0f;

platform::fonts::FontSystem& GetTextFontSystem()
{
    static platform::fonts::FontSystem system;
    return system;
}
