// Stored paths: whatever the input, a path that is accepted stays inside the root: relative, without "..",
// "." or empty segments, and without control characters.
#include "FuzzSupport.h"

#include "platform/os/StoredPath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string stored = fuzz::AsText(data, size);
    std::string relative;
    if (!platform::os::NormaliseStoredPath(stored, relative)) return 0;
    if (relative.empty() || relative.front() == '/' || relative.back() == '/') __builtin_trap();
    for (const char c : relative)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '\\') __builtin_trap();
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string segment = relative.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") __builtin_trap();
        start = end + 1;
    }
    (void)platform::os::ResolveStoredPath(fuzz::ScratchFolder(), stored, nullptr);
    return 0;
}
