/*
 * Brings folder paths and chosen files to one "\"-separated form by text rules alone, without
 * touching the disk.
 */
#include "engine/dynamic/PickerPaths.h"

#include "engine/core/Conversions.h"

#include <algorithm>
#include <filesystem>

namespace picker_paths {

std::string NormaliseFolder(const std::string& path)
{
    std::string text = Trim(path);
    std::replace(text.begin(), text.end(), '/', '\\');
    const size_t first = text.find_first_not_of('\\');
    // An empty path or one of separators only gives the empty path.
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of('\\');
    // Removing the separators can expose white space again: "\Music \" becomes "Music " and then
    // "Music".
    return Trim(text.substr(first, last - first + 1));
}

std::string FolderKey(const std::string& path)
{
    return ToLower(NormaliseFolder(path));
}

StoredFile StoreChosenFile(const std::string& root, const std::string& chosen)
{
    namespace fs = std::filesystem;
    StoredFile out;
    const fs::path file = fs::path(chosen).lexically_normal();
    // Tested before the root, so such a name gives BadName even for a file outside it.
    if (file.filename().string().find('\\') != std::string::npos) {
        out.result = StoredFile::BadName;
        return out;
    }
    fs::path base = fs::path(root).lexically_normal();
    if (!base.has_filename()) base = base.parent_path(); // drop the trailing separator
    // The result is still its default, Outside, here and at the next return.
    if (root.empty() || !file.is_absolute() || !base.is_absolute()) return out;
    const fs::path relative = file.lexically_relative(base);
    if (relative.empty() || relative == ".") return out;
    // For root "/data/proj", "/data/other/a.ogg" becomes "../other/a.ogg" and is refused at its
    // first segment, while "/data/proj/Music/a.ogg" passes and is stored as "Music\a.ogg".
    for (const fs::path& part : relative) {
        const std::string segment = part.string();
        // A folder with a "\" in its name would also read back differently.
        if (segment == ".." || segment.find('\\') != std::string::npos) {
            out.result = segment == ".." ? StoredFile::Outside : StoredFile::BadName;
            return out;
        }
    }
    std::string text;
    for (const fs::path& part : relative) {
        if (!text.empty()) text += '\\';
        text += part.string();
    }
    out.result = StoredFile::Inside;
    out.stored = text;
    return out;
}

std::string AssetsCopyPath(const std::string& fileName) { return "Assets\\" + fileName; }

} // namespace picker_paths
