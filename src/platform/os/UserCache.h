#pragma once
// The user's cache folder for Tessivo: what a run keeps only to be faster next time.
#include <string>

namespace platform::os {

// "$XDG_CACHE_HOME/tessivo", else "$HOME/.cache/tessivo"; relative settings are not used. Empty when
// neither is set to an absolute path.
std::string UserCacheFolder();

} // namespace platform::os
