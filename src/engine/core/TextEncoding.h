#pragma once
// Checks and conversions of text read from outside (imported files, stored scripts) before it reaches code that
// expects UTF-8.
#include <string>

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values beyond U+10FFFF).
bool IsValidUtf8(const std::string& text);
// Each byte taken as a Latin-1 character, written as UTF-8.
std::string Latin1ToUtf8(const std::string& text);
