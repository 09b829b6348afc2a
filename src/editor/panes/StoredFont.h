#pragma once
// Fonts kept in the settings as native font descriptions. Any text parses as some font, so a stored
// description is used only when the font it makes reads back the same description.
#include <string>

class wxFont;

// True with the font when the description is usable; an unusable one is logged, naming the setting's use.
bool ReadStoredFont(const std::string& description, const char* what, wxFont& font);
