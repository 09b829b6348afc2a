#pragma once
// Cutting UTF-8 text to a byte limit without splitting a character (defined with the other conversions).
#include <cstddef>
#include <string>

// Cuts to at most `limit` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string text, size_t limit);
