/*
 * Opens a zip archive through libzip, catalogues its entry names once, then looks entries up and
 * inflates them on request. A lookup by name yields an archive index, and the reads by index work
 * from that. The catalogue is two maps: one from normalised name to index, and one from
 * lower-cased name to the normalised spellings, which serves as the fallback when letter case
 * differs. libzip has to be loaded before any other call here, so opening starts with that.
 */
#include "packaging/ZipReader.h"

#include "engine/core/Conversions.h"
#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "packaging/ZipLibrary.h"
#include "platform/os/StoredPath.h"

#include <algorithm>
#include <cstdio>
#include <set>

namespace {

// Closes a zip_file on every path out.
struct EntryHandle
{
    zip_file_t* file = nullptr;
    ~EntryHandle()
    {
        if (file != nullptr) zip_fclose(file);
    }
};

} // namespace

// Discarding closes the archive without writing and releases its source, which in turn closes the
// FILE handed over in Open.
ZipReader::~ZipReader()
{
    if (m_zip != nullptr) zip_discard(m_zip);
}

std::shared_ptr<ZipReader> ZipReader::Open(const std::string& path, uint64_t offset, uint64_t length, std::string* error)
{
    std::string missing;
    // The zip calls below go through a table of function pointers that stay null until this
    // succeeds.
    if (!packaging::ziplib::Load(&missing)) {
        if (error != nullptr) *error = missing;
        return nullptr;
    }
    // One FILE per archive, held until the reader goes: a file replaced on disk later does not change what
    // this reader serves.
    FILE* file = std::fopen(path.c_str(), "rbe");
    if (file == nullptr) {
        if (error != nullptr) *error = "cannot open the file";
        return nullptr;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    // libzip takes -1 as "to the end of the file", so a length of 0 is translated here. From
    // success on, the source owns the FILE.
    zip_source_t* source = zip_source_filep_create(file, offset, length == 0 ? -1 : static_cast<zip_int64_t>(length),
                                                   &zipError);
    // Without a source nobody has taken the FILE, so it is closed by hand here.
    if (source == nullptr) {
        std::fclose(file);
        // The text belongs to zipError, so it is copied into the string before zip_error_fini
        // releases it.
        if (error != nullptr) *error = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    // On success the archive takes over the source; on failure it stays with the caller, hence the
    // zip_source_free below.
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY, &zipError);
    if (archive == nullptr) {
        zip_source_free(source); // also closes the FILE
        if (error != nullptr) *error = zip_error_strerror(&zipError);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    std::shared_ptr<ZipReader> reader(new ZipReader());
    reader->m_zip = archive;
    reader->m_path = path;
    reader->BuildCatalogue();
    return reader;
}

bool ZipReader::NormaliseName(const std::string& name, std::string& normalised)
{
    return platform::os::NormaliseStoredPath(Trim(name), normalised);
}

void ZipReader::BuildCatalogue()
{
    std::set<std::string> warned;
    const zip_int64_t count = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        std::string name;
        // An entry whose name is refused never enters the maps, so neither Find nor GetNames can
        // return it.
        if (raw == nullptr || !NormaliseName(raw, name)) continue;
        const std::string rawName = Trim(raw);
        if (rawName.back() == '/' || rawName.back() == '\\') continue; // a folder
        auto [at, added] = m_exact.insert({name, static_cast<uint64_t>(i)});
        if (!added) {
            // Writers store each name once; of a duplicate the later entry is the one an index means.
            at->second = static_cast<uint64_t>(i);
            // The set keeps the log to one warning per name, however many copies the archive
            // holds.
            if (warned.insert(name).second)
                LogWarning(hcDebug::Get(), "Duplicate entry %s in %s: the last one is used", name.c_str(), m_path.c_str());
            // Skips the folded list: the name is there from its first copy, and a second listing
            // would make Find take it for ambiguous.
            continue;
        }
        m_folded[ToLower(name)].push_back(name);
    }
}

bool ZipReader::Find(const std::string& name, uint64_t& index) const
{
    std::string normalised;
    if (!NormaliseName(name, normalised)) return false;
    auto exact = m_exact.find(normalised);
    if (exact != m_exact.end()) {
        index = exact->second;
        return true;
    }
    // With "A.png" and "a.png" both stored, "A.PNG" matches two spellings and is refused, while
    // either exact name is still found above.
    auto folded = m_folded.find(ToLower(normalised));
    if (folded == m_folded.end() || folded->second.size() != 1) return false;
    // Goes back through m_exact for the index, so a duplicated name gives its last copy here too.
    index = m_exact.at(folded->second.front());
    return true;
}

bool ZipReader::Read(uint64_t index, uint64_t cap, uint8_t*& data, uint32_t& size, bool terminate) const
{
    // Cleared first and set again only on success, so a failed read leaves the caller nothing to
    // free.
    data = nullptr;
    size = 0;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, index, 0, &stat) != 0 || (stat.valid & ZIP_STAT_SIZE) == 0) return false;
    // The limit just under 4 GiB lets the size fit in 32 bits with room for the terminating byte,
    // whatever cap is passed.
    const uint64_t cappedAt = std::min<uint64_t>(cap, 0xFFFFFFF0ull);
    if (stat.size > cappedAt) return false;
    // A declared size the stored bytes cannot produce is refused before anything is allocated: stored data
    // is as long as it says, and deflate never expands more than about 1032 to 1.
    if ((stat.valid & ZIP_STAT_COMP_SIZE) != 0 && (stat.valid & ZIP_STAT_COMP_METHOD) != 0) {
        if (stat.comp_method == ZIP_CM_STORE && stat.comp_size != stat.size) return false;
        // The +1 allows for rounding: a declared 1032000 bytes gives 1000, which passes with 999
        // compressed bytes and is refused with 998.
        if (stat.comp_method == ZIP_CM_DEFLATE && stat.size / 1032 > stat.comp_size + 1) return false;
    }
    EntryHandle entry;
    entry.file = zip_fopen_index(m_zip, index, 0);
    if (entry.file == nullptr) return false;

    const uint32_t declared = static_cast<uint32_t>(stat.size);
    uint8_t* block = static_cast<uint8_t*>(DebugAlloc(declared + (terminate ? 1 : 0), __FILE__, __LINE__));
    if (block == nullptr) return false;
    uint64_t total = 0;
    while (total < declared) {
        const zip_int64_t got = zip_fread(entry.file, block + total, declared - total);
        // An error and an early end both stop the loop; the check of the total below rejects
        // either.
        if (got <= 0) break;
        total += static_cast<uint64_t>(got);
    }
    // The stream must end exactly at the declared size; reaching its end is also what checks the CRC.
    uint8_t probe = 0;
    // Asking for one byte more must give 0: a positive result means extra data, a negative one an
    // error such as a CRC mismatch.
    if (total != declared || zip_fread(entry.file, &probe, 1) != 0) {
        DebugFree(block);
        return false;
    }
    if (terminate) block[declared] = 0;
    data = block;
    size = declared;
    return true;
}

bool ZipReader::Read(const std::string& name, uint64_t cap, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    uint64_t index = 0;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!Find(name, index) || !Read(index, cap, data, size)) return false;
    bytes.assign(data, data + size);
    DebugFree(data);
    return true;
}

bool ZipReader::ReadPrefix(uint64_t index, uint32_t count, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    EntryHandle entry;
    entry.file = zip_fopen_index(m_zip, index, 0);
    if (entry.file == nullptr) return false;
    // The full count is allocated before reading, whatever the entry's real size, and cut to what
    // arrived at the end.
    bytes.resize(count);
    size_t total = 0;
    while (total < count) {
        const zip_int64_t got = zip_fread(entry.file, bytes.data() + total, count - total);
        if (got < 0) {
            bytes.clear();
            return false;
        }
        if (got == 0) break;
        total += static_cast<size_t>(got);
    }
    bytes.resize(total);
    return true;
}

std::vector<std::string> ZipReader::GetNames() const
{
    std::vector<std::pair<uint64_t, std::string>> ordered;
    for (const auto& [name, index] : m_exact) ordered.emplace_back(index, name);
    // The map iterates alphabetically, so sorting by index restores archive order. Entries a, b, a
    // give "b", "a", since a's index is that of its last copy.
    std::sort(ordered.begin(), ordered.end());
    std::vector<std::string> names;
    for (auto& [index, name] : ordered) names.push_back(std::move(name));
    return names;
}
