#pragma once
// Plain one-colour pictures for tests that play a novel: written as PNG files into the root folder and
// defined as textures of the same names in an asset library.
#include "engine/core/hcXML.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <utility>

namespace testsupport {

// A PNG file of w x h pixels all of one colour (argb), its folders made as needed.
void WriteSolidPng(const std::filesystem::path& path, int w, int h, uint32_t argb);

// For each (name, argb): "<name>.png" of 16 x 16 pixels in root and a "Texture" definition under the
// library's current element.
void AddSolidTextures(const std::filesystem::path& root, hcXML& library,
                      std::initializer_list<std::pair<const char*, uint32_t>> textures);

} // namespace testsupport
