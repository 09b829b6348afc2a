/*
 * Keeps the paths in a vector and mirrors them into numbered settings entries. Loading passes each
 * stored path back through Add, so old entries meet the same existence and encoding rules as new
 * ones. A changed flag, handed out once by TakeChanged, tells the caller when to refresh what it
 * shows.
 */
#include "editor/app/RecentFileList.h"

#include "editor/app/EditorConfig.h"
#include "engine/core/hcDebug.h"

#include <wx/string.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

std::string ItemKey(size_t index) { return "MRUItem#" + std::to_string(index); }

// FromUTF8 gives an empty string for malformed input, so an empty result from non-empty text means
// the bytes are not UTF-8.
bool IsUtf8(const std::string& text) { return text.empty() || !wxString::FromUTF8(text.data(), text.size()).empty(); }

} // namespace

bool RecentFileList::Add(const std::string& path)
{
    if (path.empty()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    if (!IsUtf8(path)) {
        LogWarning(hcDebug::Get(), "Recent files: a path that is not UTF-8 is not kept");
        return false;
    }
    const auto found = std::find(m_paths.begin(), m_paths.end(), path);
    if (found != m_paths.end()) m_paths.erase(found);
    // A path already listed was erased above, so only a new one can exceed the limit; the eleventh
    // pushes out the front entry, the oldest.
    m_paths.push_back(path);
    while (m_paths.size() > kMaxEntries) m_paths.erase(m_paths.begin());
    m_changed = true;
    return true;
}

void RecentFileList::Load(const EditorConfig& config)
{
    // Set even when nothing gets loaded, so a list that became empty is noticed too.
    m_changed = true;
    m_paths.clear();
    // A damaged count is no reason to look for billions of entries: there are at most as many as settings.
    const size_t count = std::min(size_t(std::max(config.GetInt("MRUCount", 0), 0)), config.Count());
    // Entries that are empty, gone, folders or duplicates fall away; the stored order stays.
    for (size_t i = 0; i < count; ++i) {
        const std::string key = ItemKey(i);
        if (!config.Contains(key)) continue;
        const std::string path = config.GetString(key);
        if (!Add(path) && !path.empty())
            LogNotice(hcDebug::Get(), "Recent files: %s is not an existing file and is left out", path.c_str());
    }
}

void RecentFileList::Save(EditorConfig& config) const
{
    config.SetInt("MRUCount", int(m_paths.size()));
    // Items at or above the new count are not touched; Load reads only below MRUCount.
    for (size_t i = 0; i < m_paths.size(); ++i) config.Set(ItemKey(i), m_paths[i]);
}

bool RecentFileList::TakeChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

std::string RecentFileList::Label(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
