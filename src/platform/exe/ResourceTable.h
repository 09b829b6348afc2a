#pragma once
// Named resources carried by an executable file. A program file cannot hold Windows-style resources on this
// platform, so a table is appended to it instead:
//
//     [program bytes][resource data ...][directory][footer]
//
// The footer (the last 32 bytes) is "TESRTAB1", the entry count (u32), a reserved u32, the directory's
// offset from the start of the table (u64) and the table's whole length including the footer (u64); every
// number is little-endian. Each directory entry is: type (u16), language (u16), name kind (u8: 0 integer id,
// 1 text), a zero byte, the id or the text's length (u16), the text's UTF-8 bytes, then the data's offset
// from the start of the table (u64) and its size (u64). The program runs unchanged with the table behind it.
//
// Reading (the runner, from its own file):
//     platform::exe::ResourceTable table;
//     if (table.Read(platform::exe::SelfExecutablePath()) == ResourceTable::Status::kOk)
//         if (const ResourceEntry* content = table.Find(kResourceRawData, "CONTENT"))
//             ... open content->offset / content->size of table.GetPath() in place ...
// Writing (the export): ResourceUpdater::Begin, Put as often as needed, Commit.
#include <cstdint>
#include <string>
#include <vector>

namespace platform::exe {

// Resource types, numbered as on the platform whose resources this table stands in for.
constexpr uint16_t kResourceIcon = 3;
constexpr uint16_t kResourceRawData = 10;
constexpr uint16_t kResourceGroupIcon = 14;

constexpr uint16_t kLanguageNeutral = 0;
constexpr uint16_t kLanguageUserDefault = 0x0400;

// A resource's name: a text ("CONTENT", compared exactly) or a 16-bit integer id (110).
struct ResourceName
{
    ResourceName() = default;
    ResourceName(const char* name) : text(name) {}
    ResourceName(std::string name) : text(std::move(name)) {}
    static ResourceName Id(uint16_t value)
    {
        ResourceName name;
        name.isId = true;
        name.id = value;
        return name;
    }
    bool operator==(const ResourceName& other) const
    {
        return isId == other.isId && (isId ? id == other.id : text == other.text);
    }

    std::string text;
    uint16_t id = 0;
    bool isId = false;
};

struct ResourceEntry
{
    uint16_t type = 0;
    ResourceName name;
    uint16_t language = 0;
    uint64_t offset = 0; // from the start of the file
    uint64_t size = 0;
};

// The table of one file, read once: the footer and directory only; data is read on request.
class ResourceTable
{
public:
    enum class Status { kNone, kOk, kDamaged };

    // kNone: the file cannot be read or carries no table. kDamaged: the footer is there but the table is
    // inconsistent (GetError says how); no entries are kept then.
    Status Read(const std::string& path);

    const std::string& GetPath() const { return m_path; }
    const std::string& GetError() const { return m_error; }
    const std::vector<ResourceEntry>& GetEntries() const { return m_entries; }
    // The bytes before the table: the program itself (the whole file when it has no table).
    uint64_t GetBodySize() const { return m_bodySize; }

    // The entry of that type, name and language, or null.
    const ResourceEntry* Find(uint16_t type, const ResourceName& name, uint16_t language) const;
    // The first entry of that type and name in any language, or null.
    const ResourceEntry* Find(uint16_t type, const ResourceName& name) const;
    // Reads an entry's data from the file; false on a failed or short read.
    bool Load(const ResourceEntry& entry, std::vector<uint8_t>& bytes) const;

private:
    Status Damaged(const std::string& why);

    std::string m_path;
    std::string m_error;
    std::vector<ResourceEntry> m_entries;
    uint64_t m_bodySize = 0;
};

// Rewrites an executable's table: Begin reads the present table, Put adds, replaces or (with no data)
// deletes resources in memory, and Commit writes the program and the new table to a temporary file beside
// it, flushes it and renames it over the original, keeping the file's permissions plus owner write.
// Nothing changes on disk before Commit, and a failed Commit leaves the original as it was.
class ResourceUpdater
{
public:
    // False when the file cannot be read or its table is damaged.
    bool Begin(const std::string& path);
    // Data is copied. Empty data deletes the resource, as the platform's update call does.
    void Put(uint16_t type, const ResourceName& name, uint16_t language, const std::vector<uint8_t>& bytes);
    // The data is read from a file at Commit, so a large package is never held in memory. False when the
    // file cannot be opened now.
    bool PutFile(uint16_t type, const ResourceName& name, uint16_t language, const std::string& file);
    // The table as it stands after the Puts (offsets are meaningless until committed).
    std::vector<ResourceEntry> GetEntries() const;
    bool Commit();
    const std::string& GetError() const { return m_error; }

private:
    struct Pending
    {
        ResourceEntry entry;       // offset/size locate the data in `source` (the original file or `file`)
        std::vector<uint8_t> bytes; // used when `file` is empty and `fromOriginal` is false
        std::string file;
        bool fromOriginal = false;
    };
    Pending* FindPending(uint16_t type, const ResourceName& name, uint16_t language);
    void Store(Pending pending);

    std::string m_path;
    std::string m_error;
    uint64_t m_bodySize = 0;
    std::vector<Pending> m_pending;
    bool m_begun = false;
};

// The path of the running program's own file.
std::string SelfExecutablePath();

} // namespace platform::exe
