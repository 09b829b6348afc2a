#pragma once
// Work the runner's start does beside opening its window, so that the first line shows sooner.
#include <string>
#include <thread>

// The folder libX11 should keep its compiled compose table in (it parses the locale's compose file, about
// half a megabyte of text, each time the window system's input method opens): "<cache>/compose" under the
// user's cache folder. Empty, leaving libX11 as it is, when XCOMPOSECACHE is set already, when the user has
// the "~/.compose-cache" libX11 uses by itself, for root (libX11 keeps no cache for it) or without a cache
// folder.
std::string ComposeCacheFolder(const char* composeCacheSetting, const std::string& home, bool root,
                               const std::string& userCacheFolder);
// Makes that folder (only the user may read it) and names it to libX11 through XCOMPOSECACHE.
void UseComposeCache();

// Starts the engine's font system (fontconfig reads its configuration and the list of installed fonts) on
// a worker thread; the engine's first use of fonts waits for it. Joined when destroyed.
class FontSystemWarmUp
{
public:
    FontSystemWarmUp();
    ~FontSystemWarmUp();
    FontSystemWarmUp(const FontSystemWarmUp&) = delete;
    FontSystemWarmUp& operator=(const FontSystemWarmUp&) = delete;

private:
    std::thread m_thread;
};
