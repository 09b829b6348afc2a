#pragma once
// The window icon of an exported game: the largest picture of the icon file its "RAWICON" resource holds.
#include "platform/gfx/Image.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The largest image of an icon file's bytes, decoded (PNG images, and bitmap images whose colours are read
// without their transparency mask). Nothing when the bytes are no icon file or the image cannot be decoded.
std::optional<gfx::Image> LargestIconImage(const std::vector<uint8_t>& iconFile);

// The icon of the program file at `path` ("RAWICON" in its resources), or nothing (a bad one is logged).
std::optional<gfx::Image> ProgramIcon(const std::string& path);
