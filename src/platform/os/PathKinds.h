#pragma once
// What a path names on disk, following links. Both are false for a path that names nothing, that cannot be
// looked at, and for an empty path.
#include <string>

namespace platform::os {

bool IsFile(const std::string& path);   // a regular file
bool IsFolder(const std::string& path); // a folder

} // namespace platform::os
