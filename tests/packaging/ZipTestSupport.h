#pragma once
// Zip files for archive tests: written raw through libzip (names stored exactly as given, so tests can make
// what our writer refuses), and patched byte by byte to make damaged ones.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace ziptest {

using Entries = std::vector<std::pair<std::string, std::string>>;

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes the entries as given; `store` keeps them uncompressed.
inline void WriteRawZip(const std::filesystem::path& path, const Entries& entries, bool store = false)
{
    std::filesystem::remove(path);
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    for (const auto& [name, content] : entries) {
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_RAW);
        if (store) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
}

inline uint32_t Get32(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}
inline uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }
inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

// Calls `visit(offset, isCentral)` for every local and central header naming `name`.
template <class Visit>
void ForEachHeader(const std::vector<uint8_t>& b, const std::string& name, Visit visit)
{
    for (size_t at = 0; at + 46 <= b.size(); ++at) {
        if (b[at] != 'P' || b[at + 1] != 'K') continue;
        if (b[at + 2] == 3 && b[at + 3] == 4) {
            const uint16_t length = Get16(b, at + 26);
            if (at + 30 + length <= b.size() && std::memcmp(&b[at + 30], name.data(), name.size()) == 0
                && length == name.size())
                visit(at, false);
        } else if (b[at + 2] == 1 && b[at + 3] == 2) {
            const uint16_t length = Get16(b, at + 28);
            if (at + 46 + length <= b.size() && std::memcmp(&b[at + 46], name.data(), name.size()) == 0
                && length == name.size())
                visit(at, true);
        }
    }
}

// Claims another uncompressed size for an entry, in both headers.
inline void PatchDeclaredSize(std::vector<uint8_t>& b, const std::string& name, uint32_t size)
{
    ForEachHeader(b, name, [&](size_t at, bool central) { Set32(b, at + (central ? 24 : 22), size); });
}

// The offset of an entry's first data byte.
inline size_t DataOffset(const std::vector<uint8_t>& b, const std::string& name)
{
    size_t offset = 0;
    ForEachHeader(b, name, [&](size_t at, bool central) {
        if (!central) offset = at + 30 + Get16(b, at + 26) + Get16(b, at + 28);
    });
    return offset;
}

// Renames every occurrence of a name of the same length (to make duplicate entries).
inline void RenameBytes(std::vector<uint8_t>& b, const std::string& from, const std::string& to)
{
    for (size_t at = 0; at + from.size() <= b.size(); ++at)
        if (std::memcmp(&b[at], from.data(), from.size()) == 0) std::memcpy(&b[at], to.data(), to.size());
}

// The peak resident size of this process in KiB.
inline long PeakRssKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

} // namespace ziptest
