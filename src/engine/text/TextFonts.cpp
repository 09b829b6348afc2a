/*
 * Holds the font system in a function-local static, so concurrent first calls still construct it
 * once.
 */
#include "engine/text/TextFonts.h"

#include "platform/fonts/FontSystem.h"

platform::fonts::FontSystem& GetTextFontSystem()
{
    static platform::fonts::FontSystem system;
    return system;
}
