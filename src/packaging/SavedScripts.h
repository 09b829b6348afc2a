#pragma once
// The saved-scripts library ("Saved scripts.tml" in the asset folder): one "Script" element per saved script,
// named by its "name" attribute, with the script text as a plain text node. The rest of an existing file is
// kept as it is.
#include <string>

// Puts the script into the library file: an existing "Script" of that name is removed and the script is
// appended as the root's last child; the file is replaced atomically. A missing file starts a new document
// with the root "Resources". An existing file that cannot be read or parsed is left byte for byte as it was.
// False, with the reason in `error`, when nothing was written.
bool SaveScriptToLibrary(const std::string& path, const std::string& name, const std::string& body,
                         std::string& error);
