/*
 * Points libX11 at a private cache folder and builds the font system ahead of its first use.
 * UseComposeCache gathers the surroundings, lets ComposeCacheFolder decide, and changes the
 * environment only once the folder is ready. Call it before other threads read the environment,
 * since setenv may not run beside getenv.
 */
#include "runner/StartUp.h"

#include "engine/text/TextFonts.h"
#include "platform/os/UserFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

std::string ComposeCacheFolder(const char* composeCacheSetting, const std::string& home, bool root,
                               const std::string& userCacheFolder)
{
    // Only a null pointer means unset: a variable set to an empty text still counts as a setting.
    if (composeCacheSetting != nullptr || root || userCacheFolder.empty()) return {};
    std::error_code ec;
    if (!home.empty() && std::filesystem::is_directory(std::filesystem::path(home) / ".compose-cache", ec)) return {};
    return userCacheFolder + "/compose";
}

void UseComposeCache()
{
    const char* home = std::getenv("HOME");
    const std::string folder = ComposeCacheFolder(std::getenv("XCOMPOSECACHE"), home ? home : "", geteuid() == 0,
                                                  platform::os::UserCacheFolder());
    if (folder.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // libX11 uses a cache folder only when it belongs to the user and nobody else may write to it.
    if (ec || chmod(folder.c_str(), 0700) != 0) return;
    setenv("XCOMPOSECACHE", folder.c_str(), 1);
}

FontSystemWarmUp::FontSystemWarmUp() : m_thread([] { GetTextFontSystem(); }) {}

FontSystemWarmUp::~FontSystemWarmUp()
{
    if (m_thread.joinable()) m_thread.join();
}
