/*
 * Turns a stored path into one that can be opened on a case-sensitive disk. ResolveStoredPath
 * first has NormaliseStoredPath reduce it to plain segments, then tries it under the root as
 * spelled, and only on a miss lists folders for names that differ in case. The other functions
 * work on the text alone and never touch the disk.
 */
#include "platform/os/StoredPath.h"

#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace platform::os {

// For example, img\.\a\..\b.png becomes img/b.png, while a/../../b is refused. The output is
// written only on success, so a refusal leaves the caller's string as it was.
bool NormaliseStoredPath(const std::string& stored, std::string& relative)
{
    std::string path = stored;
    for (char& c : path) {
        // A control character (NUL above all) would make the name the C library sees differ from the checked one.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
        if (c == '\\') c = '/';
    }
    if (path.empty()) return false;
    if (path[0] == '/') return false;                                  // absolute or UNC ("//server")
    if (path.size() >= 2 && path[1] == ':') return false;              // drive letter
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // A path that cancels itself out, such as a/.., has no segment left and is refused too.
    if (parts.empty()) return false;
    relative.clear();
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) relative += '/';
        relative += parts[i];
    }
    return true;
}

bool HasParentSegment(const std::string& path)
{
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        // The length test keeps names such as ..a from counting as a parent segment.
        if (end - start == 2 && path.compare(start, 2, "..") == 0) return true;
        start = end + 1;
    }
    return false;
}

std::string FileExtension(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // The last dot must come after the last separator: v1.2/readme has no extension, while .cfg
    // yields cfg.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return path.substr(dot + 1);
}

std::string LowerFileExtension(const std::string& path)
{
    std::string ext = FileExtension(path);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return ext;
}

std::string JoinPath(const std::string& root, const std::string& relative)
{
    if (root.empty()) return relative;
    if (root.back() == '/') return root + relative;
    return root + "/" + relative;
}

std::string ResolveStoredPath(const std::string& root, const std::string& stored, bool* caseFolded)
{
    if (caseFolded != nullptr) *caseFolded = false;
    std::string relative;
    if (!NormaliseStoredPath(stored, relative)) return {};
    std::error_code ec;
    const std::string exact = JoinPath(root, relative);
    // An exact name wins even when others differ from it only in case.
    if (fs::exists(exact, ec)) return exact;

    // Case-insensitive match, one segment at a time, taken only when it is unique.
    fs::path current = root.empty() ? fs::path(".") : fs::path(root);
    size_t start = 0;
    while (start < relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        const std::string segment = relative.substr(start, end - start);
        std::string match;
        int matches = 0;
        for (const auto& entry : fs::directory_iterator(current, ec)) {
            const std::string name = entry.path().filename().string();
            if (strcasecmp(name.c_str(), segment.c_str()) == 0) {
                match = name;
                ++matches;
            }
        }
        // Folders Img and img both match IMG, so the search ends here even if only one of them
        // holds the file.
        if (ec || matches != 1) return {};
        current /= match;
        start = end + 1;
    }
    if (caseFolded != nullptr) *caseFolded = true;
    // With no root the walk began at "."; normalising strips that prefix, so the result is
    // relative like the one the exact lookup gives.
    return root.empty() ? current.lexically_normal().string() : current.string();
}

} // namespace platform::os
