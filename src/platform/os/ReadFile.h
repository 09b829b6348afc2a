#pragma once
// Reading a whole file whose size comes from outside: refused, unread, beyond a cap the caller names.
#include <cstdint>
#include <string>

namespace platform::os {

enum class ReadStatus { Ok, Unreadable, TooLarge };

ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out);

} // namespace platform::os
