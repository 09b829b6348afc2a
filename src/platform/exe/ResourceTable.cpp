/*
 * Reads the resource table at the end of a file and rewrites files with a changed one.
 * ResourceTable::Read works backwards from the footer to the directory and turns offsets within
 * the table into file offsets, which Load uses later. ResourceUpdater::Begin takes those entries
 * over as a pending list, Put and PutFile edit the list, and Commit streams the program, the data,
 * a new directory and a new footer into an atomic file. The order Begin, Put, Commit matters:
 * Begin clears the list, and Commit refuses to run without it.
 */
#include "platform/exe/ResourceTable.h"
#include "platform/exe/LittleEndian.h"

#include "platform/os/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::exe {

namespace {

constexpr char kMagic[8] = {'T', 'E', 'S', 'R', 'T', 'A', 'B', '1'};
constexpr uint64_t kFooterSize = 32;
constexpr uint32_t kMaxEntries = 65536;
constexpr uint64_t kMaxDirectory = 16u << 20;
// Data is copied in pieces of at most 1 MiB, so the memory used does not grow with the size of the
// program or its resources.
constexpr size_t kCopyChunk = 1u << 20;

// A file descriptor closed on every path out.
class Fd
{
public:
    explicit Fd(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fd()
    {
        if (m_fd >= 0) ::close(m_fd);
    }
    // A copy would close the same descriptor twice.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Repeats pread until the whole size has arrived, since a single call may return less. Reaching
// the end of the file early counts as failure. The descriptor's own position is neither used nor
// moved.
bool ReadAt(int fd, uint64_t offset, void* out, size_t size)
{
    char* at = static_cast<char*>(out);
    while (size > 0) {
        const ssize_t got = ::pread(fd, at, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

bool FileSize(int fd, uint64_t& size)
{
    struct stat info {};
    // Other kinds of file, such as pipes and directories, are refused because their st_size does
    // not tell how much data can be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    size = static_cast<uint64_t>(info.st_size);
    return true;
}


// Copies `size` bytes from `offset` of a file into the atomic file.
bool CopyRange(int fd, uint64_t offset, uint64_t size, os::AtomicFile& out)
{
    std::vector<char> chunk(static_cast<size_t>(std::min<uint64_t>(size, kCopyChunk)));
    while (size > 0) {
        const size_t take = static_cast<size_t>(std::min<uint64_t>(size, chunk.size()));
        if (!ReadAt(fd, offset, chunk.data(), take) || !out.Write(chunk.data(), take)) return false;
        offset += take;
        size -= take;
    }
    return true;
}

bool SameKey(const ResourceEntry& entry, uint16_t type, const ResourceName& name, uint16_t language)
{
    return entry.type == type && entry.language == language && entry.name == name;
}

} // namespace

// Drops the entries parsed so far, so a caller cannot work with half a directory.
ResourceTable::Status ResourceTable::Damaged(const std::string& why)
{
    m_error = why;
    m_entries.clear();
    return Status::kDamaged;
}

ResourceTable::Status ResourceTable::Read(const std::string& path)
{
    m_path = path;
    m_error.clear();
    m_entries.clear();
    m_bodySize = 0;
    Fd fd(path);
    uint64_t fileSize = 0;
    if (!fd.IsOpen() || !FileSize(fd.Get(), fileSize)) {
        // The error text separates the two meanings of kNone: it is set here for a file that
        // cannot be read and stays empty for one without a table. ResourceUpdater::Begin depends
        // on that.
        m_error = "cannot read the file";
        return Status::kNone;
    }
    m_bodySize = fileSize;
    uint8_t footer[kFooterSize];
    if (fileSize < kFooterSize || !ReadAt(fd.Get(), fileSize - kFooterSize, footer, kFooterSize)
        || std::memcmp(footer, kMagic, sizeof kMagic) != 0)
        return Status::kNone;

    const uint32_t count = Get32(footer + 8);
    const uint64_t directoryOffset = Get64(footer + 16);
    const uint64_t tableSize = Get64(footer + 24);
    // These checks come in this order so that none of the subtractions can wrap. For a 1000-byte
    // file with a table of 200 bytes and a directory offset of 120, the directory takes 200 - 32 -
    // 120 = 48 bytes and the table starts at 800.
    if (tableSize < kFooterSize || tableSize > fileSize) return Damaged("table length outside the file");
    if (directoryOffset > tableSize - kFooterSize) return Damaged("directory outside the table");
    const uint64_t directorySize = tableSize - kFooterSize - directoryOffset;
    // Limits the allocation below, whatever sizes the footer states.
    if (count > kMaxEntries || directorySize > kMaxDirectory) return Damaged("directory too large");
    const uint64_t tableStart = fileSize - tableSize;

    std::vector<uint8_t> directory(static_cast<size_t>(directorySize));
    if (!ReadAt(fd.Get(), tableStart + directoryOffset, directory.data(), directory.size()))
        return Damaged("directory unreadable");

    size_t at = 0;
    // at moves on only after a successful check, so it stays within the directory and the
    // subtraction cannot wrap.
    auto need = [&](size_t n) { return directory.size() - at >= n; };
    for (uint32_t i = 0; i < count; ++i) {
        if (!need(8)) return Damaged("directory cut short");
        ResourceEntry entry;
        entry.type = Get16(&directory[at]);
        entry.language = Get16(&directory[at + 2]);
        const uint8_t kind = directory[at + 4];
        const uint16_t idOrLength = Get16(&directory[at + 6]);
        at += 8;
        if (kind == 0) {
            entry.name = ResourceName::Id(idOrLength);
        } else if (kind == 1) {
            if (!need(idOrLength)) return Damaged("directory cut short");
            entry.name = ResourceName(std::string(reinterpret_cast<const char*>(&directory[at]), idOrLength));
            at += idOrLength;
        } else {
            return Damaged("unknown name kind");
        }
        if (!need(16)) return Damaged("directory cut short");
        const uint64_t offset = Get64(&directory[at]);
        const uint64_t size = Get64(&directory[at + 8]);
        at += 16;
        // Data must end before the directory begins. With the directory at 120, an entry at offset
        // 100 may have up to 20 bytes. Comparing with the difference avoids an overflow in offset
        // + size.
        if (offset > directoryOffset || size > directoryOffset - offset) return Damaged("resource data outside the table");
        entry.offset = tableStart + offset;
        entry.size = size;
        m_entries.push_back(std::move(entry));
    }
    if (at != directory.size()) return Damaged("directory length does not match its entries");
    // Set last, so the body is cut at the table's start only once the whole directory has been
    // accepted.
    m_bodySize = tableStart;
    return Status::kOk;
}

// The pointer refers into m_entries and is invalid after the next Read.
const ResourceEntry* ResourceTable::Find(uint16_t type, const ResourceName& name, uint16_t language) const
{
    for (const ResourceEntry& entry : m_entries)
        if (SameKey(entry, type, name, language)) return &entry;
    return nullptr;
}

const ResourceEntry* ResourceTable::Find(uint16_t type, const ResourceName& name) const
{
    for (const ResourceEntry& entry : m_entries)
        if (entry.type == type && entry.name == name) return &entry;
    return nullptr;
}

// Opens the file again by its path, so the entry should come from this table and the file must not
// have been rewritten since Read. An entry of size 0 succeeds with empty bytes.
bool ResourceTable::Load(const ResourceEntry& entry, std::vector<uint8_t>& bytes) const
{
    bytes.clear();
    Fd fd(m_path);
    if (!fd.IsOpen()) return false;
    bytes.resize(static_cast<size_t>(entry.size));
    if (entry.size == 0) return true;
    if (!ReadAt(fd.Get(), entry.offset, bytes.data(), bytes.size())) {
        bytes.clear();
        return false;
    }
    return true;
}

bool ResourceUpdater::Begin(const std::string& path)
{
    m_path = path;
    m_error.clear();
    m_pending.clear();
    m_begun = false;
    ResourceTable table;
    const ResourceTable::Status status = table.Read(path);
    if (status == ResourceTable::Status::kDamaged) {
        m_error = "damaged resource table: " + table.GetError();
        return false;
    }
    if (status == ResourceTable::Status::kNone && !table.GetError().empty()) {
        m_error = "cannot read " + path;
        return false;
    }
    // Without a table this is the whole file, so Commit will append the first table after it.
    m_bodySize = table.GetBodySize();
    for (const ResourceEntry& entry : table.GetEntries()) {
        Pending pending;
        pending.entry = entry;
        pending.fromOriginal = true;
        m_pending.push_back(std::move(pending));
    }
    m_begun = true;
    return true;
}

// The pointer lasts until m_pending next grows or shrinks.
ResourceUpdater::Pending* ResourceUpdater::FindPending(uint16_t type, const ResourceName& name, uint16_t language)
{
    for (Pending& pending : m_pending)
        if (SameKey(pending.entry, type, name, language)) return &pending;
    return nullptr;
}

void ResourceUpdater::Store(Pending pending)
{
    const ResourceEntry& key = pending.entry;
    Pending* existing = FindPending(key.type, key.name, key.language);
    // An entry with no source of data at all is a request to delete. Entries taken from the
    // original are excluded, as their bytes are also empty.
    const bool remove = pending.file.empty() && !pending.fromOriginal && pending.bytes.empty();
    if (existing != nullptr && remove) {
        // The distance from the first element turns the pointer into the index to erase. Deleting
        // a key that is not in the list does nothing.
        m_pending.erase(m_pending.begin() + (existing - m_pending.data()));
        return;
    }
    if (remove) return;
    // A replaced resource keeps its place in the table.
    if (existing != nullptr) *existing = std::move(pending);
    else m_pending.push_back(std::move(pending));
}

void ResourceUpdater::Put(uint16_t type, const ResourceName& name, uint16_t language, const std::vector<uint8_t>& bytes)
{
    Pending pending;
    pending.entry.type = type;
    pending.entry.name = name;
    pending.entry.language = language;
    pending.entry.size = bytes.size();
    pending.bytes = bytes;
    Store(std::move(pending));
}

bool ResourceUpdater::PutFile(uint16_t type, const ResourceName& name, uint16_t language, const std::string& file)
{
    Fd fd(file);
    uint64_t size = 0;
    if (!fd.IsOpen() || !FileSize(fd.Get(), size)) return false;
    Pending pending;
    pending.entry.type = type;
    pending.entry.name = name;
    pending.entry.language = language;
    // The size is noted now and compared again at Commit, which reads the content.
    pending.entry.size = size;
    if (size == 0) {
        Store(std::move(pending)); // an empty file deletes, like empty data
        return true;
    }
    pending.file = file;
    Store(std::move(pending));
    return true;
}

std::vector<ResourceEntry> ResourceUpdater::GetEntries() const
{
    std::vector<ResourceEntry> entries;
    for (const Pending& pending : m_pending) entries.push_back(pending.entry);
    return entries;
}

bool ResourceUpdater::Commit()
{
    if (!m_begun) {
        m_error = "no update was begun";
        return false;
    }
    // The original stays open for the whole of Commit, because the program and each resource that
    // was not replaced are copied from it.
    Fd original(m_path);
    struct stat info {};
    if (!original.IsOpen() || ::fstat(original.Get(), &info) != 0) {
        m_error = "cannot read " + m_path;
        return false;
    }
    os::AtomicFile out;
    // The updated program stays executable as it was and becomes writable by its owner.
    if (!out.Begin(m_path) || !out.SetPermissions((info.st_mode & 07777) | S_IWUSR)) {
        m_error = "cannot create a temporary file beside " + m_path;
        return false;
    }
    // Copying stops where the old table began, so the old directory and footer are left behind and
    // the new table takes their place.
    bool ok = CopyRange(original.Get(), 0, m_bodySize, out);

    std::vector<uint8_t> directory;
    // Counts the data bytes queued so far, so it is the offset of the next resource within the
    // table and, after the loop, that of the directory. Data is therefore written in the same
    // order as the directory entries.
    uint64_t tableOffset = 0;
    for (const Pending& pending : m_pending) {
        if (!ok) break;
        const ResourceEntry& entry = pending.entry;
        // Here entry.offset is still the position in the original file; the directory gets the new
        // position from tableOffset.
        if (pending.fromOriginal) {
            ok = CopyRange(original.Get(), entry.offset, entry.size, out);
        } else if (!pending.file.empty()) {
            Fd source(pending.file);
            uint64_t size = 0;
            // The file must still have the size it had at Put, or the directory would lie.
            ok = source.IsOpen() && FileSize(source.Get(), size) && size == entry.size
                 && CopyRange(source.Get(), 0, size, out);
        } else {
            ok = out.Write(pending.bytes.data(), pending.bytes.size());
        }
        Put16(directory, entry.type);
        Put16(directory, entry.language);
        directory.push_back(entry.name.isId ? 0 : 1);
        directory.push_back(0);
        if (entry.name.isId) {
            Put16(directory, entry.name.id);
        } else {
            const size_t length = std::min<size_t>(entry.name.text.size(), 0xFFFF);
            Put16(directory, static_cast<uint16_t>(length));
            directory.insert(directory.end(), entry.name.text.begin(), entry.name.text.begin() + length);
        }
        Put64(directory, tableOffset);
        Put64(directory, entry.size);
        tableOffset += entry.size;
    }
    // If every resource was deleted, no directory or footer is written and the result is the bare
    // program.
    if (ok && !m_pending.empty()) {
        std::vector<uint8_t> footer(kMagic, kMagic + sizeof kMagic);
        Put32(footer, static_cast<uint32_t>(m_pending.size()));
        Put32(footer, 0);
        Put64(footer, tableOffset);
        // Two resources of 100 and 20 bytes with integer ids give a directory offset of 120, a
        // directory of 2 * 24 = 48 bytes and a table length of 120 + 48 + 32 = 200.
        Put64(footer, tableOffset + directory.size() + kFooterSize);
        ok = out.Write(directory.data(), directory.size()) && out.Write(footer.data(), footer.size());
    }
    // The atomic file is committed only if each write before it succeeded.
    if (!ok || !out.Commit()) {
        out.Abort();
        m_error = "cannot write " + m_path;
        return false;
    }
    // Another Commit needs a new Begin, since the offsets in the pending list belong to the file
    // just replaced.
    m_begun = false;
    return true;
}

std::string SelfExecutablePath()
{
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    // readlink adds no terminating zero and cuts a long path silently, so a result that fills the
    // buffer is treated as failure and gives an empty path.
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) return {};
    path.resize(static_cast<size_t>(length));
    return path;
}

} // namespace platform::exe
