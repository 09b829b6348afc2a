/*
 * Measures a file by seeking to its end and checks that size against the cap before allocating for
 * it.
 */
#include "platform/os/ReadFile.h"

#include <fstream>
#include <iterator>

namespace platform::os {

ReadStatus ReadWholeFile(const std::string& path, uint64_t maxBytes, std::string& out)
{
    out.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadStatus::Unreadable;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        // Not seekable (a pipe): read up to one byte past the cap.
        in.clear();
        in.seekg(0);
        // The iterators read the stream buffer directly, so a failed seek above does not stop
        // them.
        std::istreambuf_iterator<char> it(in), end;
        for (; it != end && out.size() <= maxBytes; ++it) out.push_back(*it);
        if (out.size() <= maxBytes) return ReadStatus::Ok;
        out.clear();
        return ReadStatus::TooLarge;
    }
    if (static_cast<uint64_t>(size) > maxBytes) return ReadStatus::TooLarge;
    in.seekg(0);
    out.resize(static_cast<size_t>(size));
    in.read(out.data(), size);
    // A file that shrank after being measured is cut to what arrived.
    out.resize(static_cast<size_t>(in.gcount()));
    return ReadStatus::Ok;
}

} // namespace platform::os
