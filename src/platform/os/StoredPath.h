#pragma once
// Paths stored in project files, archives and markup use "\" separators and were written on a
// case-insensitive file system. They are read through one resolver that keeps them inside the root.
#include <string>

namespace platform::os {

// Normalises separators to "/", removes "." segments and resolves ".." without leaving the path's start.
// Returns false for absolute paths, drive letters, UNC names and ".." that would climb out.
bool NormaliseStoredPath(const std::string& stored, std::string& relative);

// Whether a path written with either separator has a ".." segment anywhere (even one that would resolve
// inside it): writers refuse such paths outright.
bool HasParentSegment(const std::string& path);

// Resolves a stored path against the root folder: the exact file first, else a unique case-insensitive
// match segment by segment. Returns the absolute path, or an empty string when the path is refused or
// nothing matches. `caseFolded` (optional) tells whether the case-insensitive match was used.
std::string ResolveStoredPath(const std::string& root, const std::string& stored, bool* caseFolded = nullptr);

// The extension of a path's last segment as written, without the dot ("" when there is none).
std::string FileExtension(const std::string& path);

// The same in lower case (ASCII letters only).
std::string LowerFileExtension(const std::string& path);

// Joins a root and a relative path with "/".
std::string JoinPath(const std::string& root, const std::string& relative);

} // namespace platform::os
