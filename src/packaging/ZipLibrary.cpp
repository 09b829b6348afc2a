// The table is filled by name from the opened library (the header's call macros never apply here: no name of
// theirs is followed by a parenthesis in this file).
#include "packaging/ZipLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace packaging::ziplib {
namespace {

Calls g_calls;
bool g_loaded = false;
std::string g_error;
std::once_flag g_once;

// The soname followed by what went wrong with it.
void Fail(const char* what, const char* detail)
{
    g_error = TESSIVO_LIBZIP_SONAME;
    g_error.append(what);
    if (detail != nullptr) g_error.append(detail);
}

bool LoadAll()
{
    // Bound lazily, and kept out of the program's own symbol scope.
    void* library = dlopen(TESSIVO_LIBZIP_SONAME, RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        Fail(" cannot be opened", why != nullptr ? (std::string(": ") + why).c_str() : nullptr);
        return false;
    }
    Calls calls;
    // Each slot is a function pointer of the function's own type; dlsym gives it as an object pointer.
#define TESSIVO_ZIP_RESOLVE(name)                                                                                  \
    {                                                                                                              \
        void* address = dlsym(library, #name);                                                                     \
        if (address == nullptr) {                                                                                  \
            Fail(" has no ", #name);                                                                               \
            return false;                                                                                          \
        }                                                                                                          \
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
