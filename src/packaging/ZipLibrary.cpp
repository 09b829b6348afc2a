// The table is filled by name from the opened library (the header's call macros never apply here: no name of
// theirs is followed by a parenthesis in this file).
#include "packaging/ZipLibrary.h"

#include "platform/os/SharedLibrary.h"

#include <mutex>

namespace packaging::ziplib {
namespace {

Calls g_calls;
bool g_loaded = false;
std::string g_error;
std::once_flag g_once;

bool LoadAll()
{
    void* library = platform::os::OpenLibrary(TESSIVO_LIBZIP_SONAME, g_error);
    if (library == nullptr) return false;
    Calls calls;
    // Each slot is a function pointer of the function's own type; the lookup gives it as an object pointer.
#define TESSIVO_ZIP_RESOLVE(name)                                                                                  \
    {                                                                                                              \
        void* address = platform::os::LibraryFunction(library, TESSIVO_LIBZIP_SONAME, #name, g_error);             \
        if (address == nullptr) return false;                                                                      \
        calls.name = reinterpret_cast<decltype(calls.name)>(address);                                              \
    }
    TESSIVO_ZIP_CALLS(TESSIVO_ZIP_RESOLVE)
#undef TESSIVO_ZIP_RESOLVE
    g_calls = calls;
    return true;
}

} // namespace

bool Load(std::string* err)
{
    std::call_once(g_once, [] { g_loaded = LoadAll(); });
    if (!g_loaded && err != nullptr) *err = "the zip library is not available (" + g_error + ")";
    return g_loaded;
}

const Calls& Get() { return g_calls; }

} // namespace packaging::ziplib
