#pragma once
// Read access to one zip archive through a single open handle: a whole file, or a window of a file (a
// package appended to a program). Entry names are normalised the way stored paths are ("\" and "/" alike,
// blanks trimmed, "." segments dropped); names that are absolute or climb out with ".." are never served.
// Reads are checked: a declared size above the caller's cap, a short read, extra bytes past the declared
// size or a CRC mismatch fail the read.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct zip;

class ZipReader
{
public:
    // The largest "index.xml" and the largest single entry that readers accept.
    static constexpr uint64_t kIndexCap = 64ull << 20;
    static constexpr uint64_t kEntryCap = 512ull << 20;

    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    // Opens `length` bytes from `offset` of the file (0: to its end). Null on failure, with the reason in
    // `error` when given (libzip's text, such as "Not a zip archive").
    static std::shared_ptr<ZipReader> Open(const std::string& path, uint64_t offset = 0, uint64_t length = 0,
                                           std::string* error = nullptr);

    // The normalised form of an entry name, or false for an absolute or escaping one.
    static bool NormaliseName(const std::string& name, std::string& normalised);

    // Finds an entry: the exact normalised name first, else the one entry whose name matches ignoring
    // letter case. False when missing, refused or ambiguous.
    bool Find(const std::string& name, uint64_t& index) const;
    bool Has(const std::string& name) const
    {
        uint64_t index = 0;
        return Find(name, index);
    }
    // Reads an entry whole into a DebugAlloc block the caller frees with DebugFree (a zero-length entry still
    // gets a 1-byte block). `terminate` appends a zero byte after the data, which `size` does not count.
    bool Read(uint64_t index, uint64_t cap, uint8_t*& data, uint32_t& size, bool terminate = false) const;
    // The same into a vector.
    bool Read(const std::string& name, uint64_t cap, std::vector<uint8_t>& bytes) const;
    // The first `count` bytes of an entry (all of a shorter one), for a look at a file's header without
    // inflating the rest; unchecked, as the entry is not read to its end.
    bool ReadPrefix(uint64_t index, uint32_t count, std::vector<uint8_t>& bytes) const;
    // Normalised names of every served entry, in archive order (a duplicate at its last place).
    std::vector<std::string> GetNames() const;

    const std::string& GetPath() const { return m_path; }

private:
    ZipReader() = default;
    void BuildCatalogue();

    zip* m_zip = nullptr;
    std::string m_path;
    std::map<std::string, uint64_t> m_exact;           // normalised name -> index (a later duplicate wins)
    std::map<std::string, std::vector<std::string>> m_folded; // lower-cased name -> normalised names
};
