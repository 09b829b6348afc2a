/*
 * Turns icon file bytes into an IconFile and back, and stores an IconFile in an executable as one
 * group resource plus one resource per image. Both writing entry points end in WriteGroup, which
 * reads the present table, chooses an id for each image, queues the group and its images on a
 * ResourceUpdater and commits them together. The group refers to its images by id, so the ids
 * written in the group and those the images are stored under come from one list.
 */
#include "platform/exe/IconGroup.h"
#include "platform/exe/LittleEndian.h"

#include <fstream>
#include <iterator>
#include <set>

namespace platform::exe {

namespace {

constexpr size_t kIconDirSize = 6;
constexpr size_t kIconEntrySize = 16;
// A group entry has the same first 12 bytes as a file entry, then ends in a 2-byte resource id
// where the file entry has a 4-byte data offset: 14 bytes against 16.
constexpr size_t kGroupEntrySize = 14;
constexpr size_t kMaxImages = 256;
constexpr size_t kMaxIconFile = 64u << 20;


// The result is false in every case, so a parser can record its reason and leave in one return
// statement.
bool Fail(std::string* error, const char* why)
{
    if (error != nullptr) *error = why;
    return false;
}

void PutImageHeader(std::vector<uint8_t>& out, const IconImage& image, uint32_t bytesInRes)
{
    out.push_back(image.width);
    out.push_back(image.height);
    out.push_back(image.colorCount);
    out.push_back(image.reserved);
    Put16(out, image.planes);
    Put16(out, image.bitCount);
    Put32(out, bytesInRes);
}

// ids must hold at least one id per image, in image order, since ids[i] is read without a check.
std::vector<uint8_t> BuildGroup(const IconFile& icon, const std::vector<uint16_t>& ids)
{
    std::vector<uint8_t> group;
    Put16(group, icon.reserved);
    Put16(group, icon.type);
    Put16(group, static_cast<uint16_t>(icon.images.size()));
    for (size_t i = 0; i < icon.images.size(); ++i) {
        PutImageHeader(group, icon.images[i], static_cast<uint32_t>(icon.images[i].bytes.size()));
        Put16(group, ids[i]);
    }
    return group;
}

// Ids of images in use anywhere in the table, except those of the group being replaced.
std::set<uint16_t> UsedIconIds(const std::vector<ResourceEntry>& entries)
{
    std::set<uint16_t> used;
    for (const ResourceEntry& entry : entries)
        if (entry.type == kResourceIcon && entry.name.isId) used.insert(entry.name.id);
    return used;
}

// The id joins the set at once, so repeated calls give different ids: with 1, 2 and 4 taken, two
// calls return 3 and then 5.
uint16_t NextFreeId(std::set<uint16_t>& taken)
{
    uint16_t id = 1;
    while (taken.count(id) != 0) ++id;
    taken.insert(id);
    return id;
}

bool WriteGroup(const std::string& executable, const ResourceName& group, uint16_t language, const IconFile& icon,
                bool requireOldGroup)
{
    if (icon.images.empty() || icon.images.size() > kMaxImages) return false;
    ResourceTable table;
    // A file with no table passes this test. It has no old group to find, so it is refused below
    // if requireOldGroup is set and otherwise gets its first table.
    if (table.Read(executable) == ResourceTable::Status::kDamaged) return false;
    std::vector<IconGroupEntry> old;
    if (const ResourceEntry* entry = table.Find(kResourceGroupIcon, group, language)) {
        std::vector<uint8_t> bytes;
        if (!table.Load(*entry, bytes) || !ParseIconGroup(bytes, old)) return false;
    } else if (requireOldGroup) {
        return false;
    }

    // Ids the old group keeps by position are reused; every other id in use is off limits.
    std::set<uint16_t> taken = UsedIconIds(table.GetEntries());
    std::vector<uint16_t> ids(icon.images.size());
    for (size_t i = 0; i < ids.size() && i < old.size(); ++i) ids[i] = old[i].id;
    // With old ids 5 and 6, id 1 also in use and three new images, the ids become 5, 6 and 2. The
    // loop does nothing when the new icon has no more images than the old one.
    for (size_t i = old.size(); i < ids.size(); ++i) ids[i] = NextFreeId(taken);

    ResourceUpdater update;
    if (!update.Begin(executable)) return false;
    update.Put(kResourceGroupIcon, group, language, BuildGroup(icon, ids));
    for (size_t i = 0; i < icon.images.size(); ++i)
        update.Put(kResourceIcon, ResourceName::Id(ids[i]), language, icon.images[i].bytes);
    // Putting empty data deletes a resource, so this removes the old images whose position lies
    // past the end of the new icon.
    for (size_t i = icon.images.size(); i < old.size(); ++i)
        update.Put(kResourceIcon, ResourceName::Id(old[i].id), language, {});
    return update.Commit();
}

} // namespace

bool ParseIconFile(const uint8_t* bytes, size_t size, IconFile& icon, std::string* error)
{
    // Reset before the first check, so a refused file leaves no images from an earlier use of the
    // object.
    icon = IconFile{};
    if (bytes == nullptr || size < kIconDirSize) return Fail(error, "file too short");
    icon.reserved = Get16(bytes);
    icon.type = Get16(bytes + 2);
    const size_t count = Get16(bytes + 4);
    if (icon.type != 1) return Fail(error, "not an icon file");
    if (count == 0 || count > kMaxImages) return Fail(error, "image count outside 1-256");
    if (size < kIconDirSize + count * kIconEntrySize) return Fail(error, "directory cut short");
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + kIconDirSize + i * kIconEntrySize;
        IconImage image;
        image.width = e[0];
        image.height = e[1];
        image.colorCount = e[2];
        image.reserved = e[3];
        image.planes = Get16(e + 4);
        image.bitCount = Get16(e + 6);
        const uint64_t length = Get32(e + 8);
        const uint64_t offset = Get32(e + 12);
        // The offset is checked first so that size - offset cannot wrap. In a 1000-byte file, an
        // image at offset 900 may be at most 100 bytes long.
        if (length == 0 || offset > size || length > size - offset) {
            icon.images.clear();
            return Fail(error, "image data outside the file");
        }
        image.bytes.assign(bytes + offset, bytes + offset + length);
        icon.images.push_back(std::move(image));
    }
    return true;
}

bool ReadIconFile(const std::string& path, IconFile& icon, std::string* error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot open the file");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxIconFile) return Fail(error, "file too large");
    in.seekg(0);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return Fail(error, "cannot read the file");
    return ParseIconFile(bytes.data(), bytes.size(), icon, error);
}

std::vector<uint8_t> WriteIconFile(const IconFile& icon)
{
    std::vector<uint8_t> out;
    Put16(out, icon.reserved);
    Put16(out, icon.type);
    Put16(out, static_cast<uint16_t>(icon.images.size()));
    // Image data starts right after the directory. Two images of 100 and 50 bytes get the offsets
    // 6 + 2 * 16 = 38 and 138, which holds because the data is appended below in the same order.
    uint32_t offset = static_cast<uint32_t>(kIconDirSize + icon.images.size() * kIconEntrySize);
    for (const IconImage& image : icon.images) {
        PutImageHeader(out, image, static_cast<uint32_t>(image.bytes.size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(image.bytes.size());
    }
    for (const IconImage& image : icon.images) out.insert(out.end(), image.bytes.begin(), image.bytes.end());
    return out;
}

bool ParseIconGroup(const std::vector<uint8_t>& bytes, std::vector<IconGroupEntry>& entries)
{
    entries.clear();
    if (bytes.size() < kIconDirSize) return false;
    const size_t count = Get16(bytes.data() + 4);
    // This one size check covers the reads in the loop. A count of 0 is accepted and gives an
    // empty list.
    if (count > kMaxImages || bytes.size() < kIconDirSize + count * kGroupEntrySize) return false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes.data() + kIconDirSize + i * kGroupEntrySize;
        IconGroupEntry entry;
        entry.image.width = e[0];
        entry.image.height = e[1];
        entry.image.colorCount = e[2];
        entry.image.reserved = e[3];
        entry.image.planes = Get16(e + 4);
        entry.image.bitCount = Get16(e + 6);
        entry.bytesInRes = Get32(e + 8);
        entry.id = Get16(e + 12);
        entries.push_back(entry);
    }
    return true;
}

bool ReplaceIconGroup(const std::string& executable, const ResourceName& group, uint16_t language, const IconFile& icon)
{
    return WriteGroup(executable, group, language, icon, true);
}

bool WriteIconGroup(const std::string& executable, const ResourceName& group, uint16_t language, const IconFile& icon)
{
    return WriteGroup(executable, group, language, icon, false);
}

} // namespace platform::exe
