#pragma once
// The user's own folders for Tessivo, after the XDG base directory rules: relative settings are not used.
#include <string>

namespace platform::os {

// What a run keeps only to be faster next time: "$XDG_CACHE_HOME/tessivo", else "$HOME/.cache/tessivo".
// Empty when neither is set to an absolute path.
std::string UserCacheFolder();
// What a user keeps (saved games when a game's own folder cannot be written): "$XDG_DATA_HOME/tessivo",
// else "$HOME/.local/share/tessivo". Empty when neither is set to an absolute path.
std::string UserDataFolder();

} // namespace platform::os
