#pragma once
// Paths written in asset markup ("Assets\Textures\sky.png") are read through the one stored-path resolver,
// against the asset manager's root folder: separators normalised, nothing outside the root, the exact file
// first, then a unique case-insensitive match.
#include <string>

// The absolute (or root-relative) path of an existing file, or an empty string. A path that tries to leave
// the root is logged as an error, a case-insensitive match as a warning; a missing file is left to the
// caller to report.
std::string ResolveAssetPath(const std::string& stored);
