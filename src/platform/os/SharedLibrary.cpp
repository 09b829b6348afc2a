/*
 * Wraps dlopen and dlsym so that a failure becomes a null result and a readable message; on
 * success the error string is left as it was.
 */
#include "platform/os/SharedLibrary.h"

#include <dlfcn.h>

namespace platform::os {

void* OpenLibrary(const char* soname, std::string& error, bool now)
{
    void* library = dlopen(soname, (now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (library != nullptr) return library;
    // Reading dlerror clears it, so the text is kept in a variable.
    const char* why = dlerror();
    error = std::string("cannot open ") + soname;
    if (why != nullptr) error.append(": ").append(why);
    return nullptr;
}

void* LibraryFunction(void* library, const char* soname, const char* name, std::string& error)
{
    void* address = dlsym(library, name);
    if (address == nullptr) error = std::string(soname) + " has no " + name;
    return address;
}

} // namespace platform::os
