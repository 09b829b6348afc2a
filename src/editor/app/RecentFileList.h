#pragma once
// The recently used project files, oldest first, at most ten, kept in the editor settings ("MRUCount" and
// "MRUItem#<i>"). Only existing files are added; a path that is not UTF-8 cannot be stored in the settings
// and is refused with a log line.
#include <string>
#include <vector>

class EditorConfig;

class RecentFileList
{
public:
    static constexpr size_t kMaxEntries = 10;

    // Appends the path (moving it to the end when listed); false when it names no existing regular file.
    bool Add(const std::string& path);
    void Load(const EditorConfig& config);
    void Save(EditorConfig& config) const;
    // True once after every change (and after loading): the menu that shows the list rebuilds then.
    bool TakeChanged();

    const std::vector<std::string>& GetPaths() const { return m_paths; }
    // The entry at index, or empty.
    std::string GetAt(size_t index) const { return index < m_paths.size() ? m_paths[index] : std::string(); }
    // The file's name without its folder, as the menu shows it.
    static std::string Label(const std::string& path);

private:
    std::vector<std::string> m_paths;
    bool m_changed = false;
};
