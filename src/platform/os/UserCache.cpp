/*
 * Builds the cache folder's name from the environment without creating it; relative values are
 * skipped, and an empty result means none.
 */
#include "platform/os/UserCache.h"

#include <cstdlib>

namespace platform::os {

std::string UserCacheFolder()
{
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tessivo";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/tessivo";
    return {};
}

} // namespace platform::os
