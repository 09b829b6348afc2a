#pragma once
// Paths as the author reads them. Stored paths (projects, libraries, markup, packages) keep their "\"
// separators in the files; every message, log view and dialog field shows them with "/", as paths are
// written on this system.
#include <string>

namespace platform::os {

// The path, or a message naming stored paths, with every "\" shown as "/".
inline std::string DisplayPath(std::string text)
{
    for (char& c : text)
        if (c == '\\') c = '/';
    return text;
}

} // namespace platform::os
