#pragma once
// Writes a zip archive in one go: entries are collected (bytes or files on disk), then Commit writes them
// to a temporary file beside the target, flushes it and renames it over the target. A failed write leaves
// the previous file untouched and no temporary behind. Entry names are stored with "/" separators; names
// that are absolute, carry a drive letter or climb out with ".." are refused. Each name is written once: a
// later Add of the same name replaces the earlier entry's content.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class ZipWriter
{
public:
    // False (nothing added) for a refused name.
    bool Add(const std::string& name, std::vector<uint8_t> bytes);
    bool Add(const std::string& name, const std::string& text) { return Add(name, std::vector<uint8_t>(text.begin(), text.end())); }
    // The file is read at Commit.
    bool AddFile(const std::string& name, const std::string& path);
    bool Has(const std::string& name) const;
    size_t GetCount() const { return m_entries.size(); }
    // Writes the archive; entries are deflated at the default level and stamped with the time of writing.
    // False when nothing was added or any step fails; GetError then says which.
    bool Commit(const std::string& path);
    const std::string& GetError() const { return m_error; }

    // The stored form of a name, or false when it is refused.
    static bool StoredName(const std::string& name, std::string& stored);

private:
    struct Entry
    {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string file;
    };
    Entry* FindEntry(const std::string& stored);
    bool Store(const std::string& name, Entry entry);

    std::vector<Entry> m_entries;
    std::string m_error;
};
