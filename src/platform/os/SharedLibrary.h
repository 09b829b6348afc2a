#pragma once
// Libraries opened at run time by their installed names (libfoo.so.N): the large or rarely used ones a game
// need not map when it starts. Callers fill tables of their functions by name.
#include <string>

namespace platform::os {

// Opens the library, kept out of the program's own symbol scope and bound lazily unless `now`; null, with
// "cannot open <soname>: <why>" in `error`, when it cannot be opened.
void* OpenLibrary(const char* soname, std::string& error, bool now = false);
// A function of an opened library; null, with "<soname> has no <name>" in `error`, when it has none.
void* LibraryFunction(void* library, const char* soname, const char* name, std::string& error);

} // namespace platform::os
