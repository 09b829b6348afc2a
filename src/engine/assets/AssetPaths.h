#pragma once
// Paths written in asset markup ("Assets\Textures\sky.png") are read through the one stored-path resolver,
// against the asset manager's root folder: separators normalised, nothing outside the root, the exact file
// first, then a unique case-insensitive match.
#include <string>

// The absolute (or root-relative) path of an existing file, or an empty string. A path that tries to leave
// the root is logged as an error, a case-insensitive match as a warning; a missing file is left to the
// caller to report.
std::string ResolveAssetPath(const std::string& stored, bool report = true);

// The file a texture of the asset library loads from: empty when no texture of that name is defined, when a
// package serves it, or when its source does not resolve (nothing is logged: the texture's own load reports).
std::string TextureFilePath(const std::string& name);
