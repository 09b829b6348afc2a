#pragma once
// The font system the text objects look faces up in (installed families, fallback faces), made on first
// use and kept for the process, like the table of linked fallback faces it stands in for.
namespace platform::fonts {
class FontSystem;
}

platform::fonts::FontSystem& GetTextFontSystem();
