#include "platform/os/UserFolders.h"

#include <cstdlib>

namespace platform::os {
namespace {

// "$<variable>/tessivo" when the variable holds an absolute path, else "$HOME/<underHome>/tessivo".
std::string XdgFolder(const char* variable, const char* underHome)
{
    // A folder named with a closing "/" gets no doubled one.
    auto below = [](std::string folder, const std::string& rest) {
        while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
        return (folder == "/" ? "" : folder) + "/" + rest;
    };
    const char* xdg = std::getenv(variable);
    if (xdg != nullptr && xdg[0] == '/') return below(xdg, "tessivo");
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return below(home, std::string(underHome) + "/tessivo");
    return {};
}

} // namespace

std::string UserCacheFolder() { return XdgFolder("XDG_CACHE_HOME", ".cache"); }

std::string UserDataFolder() { return XdgFolder("XDG_DATA_HOME", ".local/share"); }

} // namespace platform::os
