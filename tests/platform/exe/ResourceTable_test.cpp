/*
 * Runs the resource table against a real executable: a private copy of /bin/true gets resources
 * appended, and the tests then read them back and run the program again. Updates go through Begin,
 * Put or PutFile, and Commit; a fresh ResourceTable then reads the file from disk, so what is
 * checked is the stored form and not the updater's memory. The bytes captured in SetUp are the
 * reference for proving that the program part never changes. The icon tests build small synthetic
 * icons whose sizes and fill bytes reveal which image ended up where.
 */
#include "platform/exe/IconGroup.h"
#include "platform/exe/ResourceTable.h"

#include "support/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/resource.h>
#include <sys/stat.h>

namespace fs = std::filesystem;
using namespace platform::exe;

namespace {

// Copies by iterator, so an embedded or trailing NUL in the string is kept as a byte.
std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened gives an empty vector rather than an error, so comparisons with
// known content are what expose a failed read.
std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, so writing fewer bytes really shortens the file. The stream closes
// on return, which means a Read that follows sees everything.
void WriteAll(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Uses EXPECT and not ASSERT because gtest's ASSERT macros need a function returning void. A null
// entry is reported and gives an empty vector, so a caller can pass the result of Find straight
// in.
std::vector<uint8_t> Load(const ResourceTable& table, const ResourceEntry* entry)
{
    std::vector<uint8_t> bytes;
    EXPECT_NE(entry, nullptr);
    if (entry != nullptr) {
        EXPECT_TRUE(table.Load(*entry, bytes));
    }
    return bytes;
}


// Gives each test its own directory holding one executable, Game, and the bytes it had before any
// update. FailedCommitLeavesTheFileAndNoTemporary counts directory entries, so nothing else may be
// created here.
class ResourceTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart; remove_all then
        // clears what an earlier run with the same id may have left.
        m_dir = fs::path(::testing::TempDir()) / ("tessivo_restable_" + std::to_string(getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_exe = m_dir / "Game";
        // /bin/true exits with 0 and does nothing else, so running the copy later is a simple
        // proof that it still loads.
        fs::copy_file("/bin/true", m_exe);
        // Write permission is left out on purpose: updates have to cope with a read-only program,
        // and a later test checks that the owner may write afterwards.
        fs::permissions(m_exe, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                   | fs::perms::group_exec);
        // Taken before any update; this is the reference for the body bytes and the body size.
        m_original = ReadAll(m_exe);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    fs::path m_exe;
    std::vector<uint8_t> m_original;
};

// Makes images that can be told apart: image i is 16 * (i + 1) pixels square and holds 10 + i
// bytes of value seed + i. MakeIcon(4, 30) ends with a 64 pixel image of 13 bytes, all 33. The
// width is a byte, so 16 or more images would wrap it to 0.
IconFile MakeIcon(size_t images, uint8_t seed)
{
    IconFile icon;
    for (size_t i = 0; i < images; ++i) {
        IconImage image;
        image.width = image.height = static_cast<uint8_t>(16 * (i + 1));
        image.planes = 1;
        image.bitCount = 32;
        image.bytes.assign(10 + i, static_cast<uint8_t>(seed + i));
        icon.images.push_back(image);
    }
    return icon;
}

} // namespace

TEST_F(ResourceTableTest, FileWithoutTableHasNoEntries)
{
    ResourceTable table;
    // A program without a table is a normal state, not damage, and its body is then the whole
    // file.
    EXPECT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kNone);
    EXPECT_EQ(table.GetBodySize(), m_original.size());
    // A missing file gives the same status as a file without a table.
    EXPECT_EQ(table.Read((m_dir / "missing").string()), ResourceTable::Status::kNone);
}

TEST_F(ResourceTableTest, WrittenResourcesReadBackAndTheProgramStillRuns)
{
    const fs::path package = m_dir / "Game.tsz";
    std::vector<uint8_t> content(300000);
    // The factor 7 is odd, so the byte pattern repeats only after 256 bytes and data read back
    // from a slightly wrong offset does not compare equal.
    for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<uint8_t>(i * 7);
    WriteAll(package, content);

    ResourceUpdater update;
    ASSERT_TRUE(update.Begin(m_exe.string()));
    // The value has five bytes, the last one NUL; the comparison after reading proves that data is
    // stored by length and not cut at a terminator.
    update.Put(kResourceRawData, "ARCHIVE", kLanguageNeutral, Bytes(std::string("Game") + '\0'));
    update.Put(kResourceRawData, "RAWICON", kLanguageUserDefault, Bytes("icon bytes"));
    // PutFile takes the data from a path instead of memory. Its result is checked here because the
    // package has to be found.
    ASSERT_TRUE(update.PutFile(kResourceRawData, "CONTENT", kLanguageNeutral, package.string()));
    ASSERT_TRUE(update.Commit());

    ResourceTable table;
    ASSERT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kOk);
    // The body size excludes the appended table, so it stays that of the untouched program.
    EXPECT_EQ(table.GetBodySize(), m_original.size());
    ASSERT_EQ(table.GetEntries().size(), 3u);
    EXPECT_EQ(Load(table, table.Find(kResourceRawData, "ARCHIVE", kLanguageNeutral)), Bytes(std::string("Game") + '\0'));
    // An exact language is not widened: RAWICON was stored for the user default language, so
    // asking for the neutral one finds nothing. The next line leaves the language out and does
    // find it.
    EXPECT_EQ(table.Find(kResourceRawData, "RAWICON", kLanguageNeutral), nullptr);
    EXPECT_EQ(Load(table, table.Find(kResourceRawData, "RAWICON")), Bytes("icon bytes"));
    const ResourceEntry* entry = table.Find(kResourceRawData, "CONTENT", kLanguageNeutral);
    EXPECT_EQ(Load(table, entry), content);

    // The program's bytes are untouched, it still runs, and it stays executable and now writable.
    std::vector<uint8_t> now = ReadAll(m_exe);
    // Must come before std::equal, which takes only the start of the second range and would read
    // past the end of a shorter file.
    ASSERT_GE(now.size(), m_original.size());
    EXPECT_TRUE(std::equal(m_original.begin(), m_original.end(), now.begin()));
    EXPECT_EQ(std::system(m_exe.string().c_str()), 0);
    const fs::perms perms = fs::status(m_exe).permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    EXPECT_NE(perms & fs::perms::group_exec, fs::perms::none);
}

// Three updates in turn on one file: create three resources, then replace one and delete one, then
// delete the rest. Each uses a new updater, so the second and third have to take over the existing
// entries from the file.
TEST_F(ResourceTableTest, LaterUpdatesKeepOtherResourcesReplaceInPlaceAndDeleteWithEmptyData)
{
    ResourceUpdater first;
    ASSERT_TRUE(first.Begin(m_exe.string()));
    first.Put(kResourceRawData, "ARCHIVE", 0, Bytes("one"));
    first.Put(kResourceIcon, ResourceName::Id(1), kLanguageUserDefault, Bytes("image"));
    first.Put(kResourceRawData, "CONTENT", 0, Bytes("zip"));
    ASSERT_TRUE(first.Commit());

    ResourceUpdater second;
    ASSERT_TRUE(second.Begin(m_exe.string()));
    // Thirteen bytes replace three, so the data behind it cannot stay at its old offset and must
    // still be found.
    second.Put(kResourceRawData, "ARCHIVE", 0, Bytes("a longer name"));
    second.Put(kResourceRawData, "CONTENT", 0, {});
    // Deleting a resource that does not exist is no error and adds no entry: three entries minus
    // CONTENT leaves two.
    second.Put(kResourceRawData, "NEVER", 0, {});
    ASSERT_TRUE(second.Commit());

    ResourceTable table;
    ASSERT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kOk);
    ASSERT_EQ(table.GetEntries().size(), 2u);
    // A replaced entry keeps its place in the directory; ARCHIVE is still first although its data
    // changed.
    EXPECT_EQ(table.GetEntries()[0].name.text, "ARCHIVE");
    EXPECT_EQ(Load(table, &table.GetEntries()[0]), Bytes("a longer name"));
    EXPECT_TRUE(table.GetEntries()[1].name.isId);
    EXPECT_EQ(Load(table, table.Find(kResourceIcon, ResourceName::Id(1), kLanguageUserDefault)), Bytes("image"));
    EXPECT_EQ(table.Find(kResourceRawData, "CONTENT"), nullptr);
    EXPECT_EQ(table.GetBodySize(), m_original.size());

    // Deleting the last resource leaves the plain program.
    ResourceUpdater third;
    ASSERT_TRUE(third.Begin(m_exe.string()));
    third.Put(kResourceRawData, "ARCHIVE", 0, {});
    third.Put(kResourceIcon, ResourceName::Id(1), kLanguageUserDefault, {});
    ASSERT_TRUE(third.Commit());
    // Equality of the whole file shows that not even an empty table or a footer stays behind.
    EXPECT_EQ(ReadAll(m_exe), m_original);
}

TEST_F(ResourceTableTest, FailedCommitLeavesTheFileAndNoTemporary)
{
    ResourceUpdater update;
    ASSERT_TRUE(update.Begin(m_exe.string()));
    update.Put(kResourceRawData, "CONTENT", 0, std::vector<uint8_t>(1 << 20, 7));
    {
        // The 1 MiB resource cannot fit into the 1000 extra bytes, so writing fails partway. The
        // inner block confines the limit to the commit.
        FileSizeLimit limit(m_original.size() + 1000);
        EXPECT_FALSE(update.Commit());
    }
    EXPECT_EQ(ReadAll(m_exe), m_original);
    // One directory entry, the program itself: a failed commit has to remove its temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1);
}

// Patches single bytes of a valid one-entry table and expects kDamaged with no entries. Begin must
// refuse such a file too, or an update would build on a broken directory.
TEST_F(ResourceTableTest, DamagedTablesAreRefused)
{
    ResourceUpdater update;
    ASSERT_TRUE(update.Begin(m_exe.string()));
    update.Put(kResourceRawData, "ARCHIVE", 0, Bytes("Game"));
    ASSERT_TRUE(update.Commit());
    const std::vector<uint8_t> good = ReadAll(m_exe);
    // The footer is the last 32 bytes. Its fields used below are the count at 8, the directory
    // offset at 16 and the table length at 24, stored low byte first.
    const size_t footer = good.size() - 32;

    struct Case
    {
        const char* what;
        size_t at;   // offset from the footer's start
        uint8_t value;
    };
    // Offsets 16 + 7 and 24 + 7 hit the highest byte of an 8-byte field, so 0x7F there makes the
    // value huge. The last case asks for a length of exactly 32, which leaves no room for the
    // directory.
    const Case cases[] = {
        {"count larger than the directory", 8, 9},
        {"directory offset past the table", 16 + 7, 0x7F},
        {"table longer than the file", 24 + 7, 0x7F},
        {"table length cut to the footer", 24, 32},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[footer + c.at] = c.value;
        // Clears the seven upper length bytes as well, so the field is exactly 32 and not 32 plus
        // what was left of the old length.
        if (c.at == 24) std::fill(bad.begin() + footer + 25, bad.begin() + footer + 32, 0);
        // Writing in place works because the commit above left the file writable for its owner.
        WriteAll(m_exe, bad);
        ResourceTable table;
        EXPECT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kDamaged) << c.what;
        EXPECT_TRUE(table.GetEntries().empty()) << c.what;
        EXPECT_FALSE(update.Begin(m_exe.string())) << c.what;
    }

    // Data claimed beyond the directory: the entry's size field (the last 8 bytes of the directory).
    std::vector<uint8_t> bad = good;
    // The low byte of the size goes from 4, the length of "Game", to 255, more than the table
    // holds.
    bad[footer - 8] = 0xFF;
    WriteAll(m_exe, bad);
    ResourceTable table;
    EXPECT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kDamaged);

    // A file cut inside its table no longer ends with a footer: it reads as a plain program.
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    WriteAll(m_exe, cut);
    // The same table object returned kDamaged just before, so Read must start afresh on each call.
    EXPECT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kNone);
}

// Round-trips a two-image icon, then breaks one field at a time. The layout is the usual ICO one:
// a 6-byte header with the type at 2 and the count at 4, then 16-byte entries with size at 8 and
// offset at 12.
TEST(IconFile, RefusesMalformedFiles)
{
    const std::vector<uint8_t> good = WriteIconFile(MakeIcon(2, 1));
    IconFile icon;
    ASSERT_TRUE(ParseIconFile(good.data(), good.size(), icon));
    ASSERT_EQ(icon.images.size(), 2u);
    EXPECT_EQ(icon.images[1].bytes, std::vector<uint8_t>(11, 2));
    EXPECT_EQ(WriteIconFile(icon), good);

    struct Case
    {
        const char* what;
        size_t at;
        uint8_t value;
        // Bytes to drop from the end; 0 means patch the byte at the given offset instead.
        size_t cut;
    };
    // The good file has 6 + 2 * 16 + 10 + 11 = 59 bytes. A count of 200 would need 3200 bytes of
    // directory, the size patch adds 4096 and the offset patch adds 1 MiB, so each one points past
    // the end.
    const Case cases[] = {
        {"type 2 (cursor)", 2, 2, 0},
        {"no images", 4, 0, 0},
        {"directory longer than the file", 4, 200, 0},
        {"image size beyond the file", 6 + 8 + 1, 0x10, 0},
        {"image offset beyond the file", 6 + 12 + 2, 0x10, 0},
        {"file cut inside an image", 0, 0, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.cut == 0) bad[c.at] = c.value;
        else bad.resize(bad.size() - c.cut);
        std::string error;
        EXPECT_FALSE(ParseIconFile(bad.data(), bad.size(), icon, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        // The first parse filled icon with two images, so this also shows that a refused file
        // clears the output.
        EXPECT_TRUE(icon.images.empty()) << c.what;
    }
    std::vector<uint8_t> many = good;
    // The count is a 16-bit value, low byte first: 0x0101 is 257, one more than a byte can count
    // to.
    many[4] = 0x01;
    many[5] = 0x01; // 257 images
    EXPECT_FALSE(ParseIconFile(many.data(), many.size(), icon));
}

TEST_F(ResourceTableTest, IconGroupKeepsIdsByPositionAndUsesFreeIdsForMoreImages)
{
    const ResourceName group = ResourceName::Id(110);
    // Replacing needs an existing group. Without one the call fails and leaves the file alone.
    EXPECT_FALSE(ReplaceIconGroup(m_exe.string(), group, kLanguageUserDefault, MakeIcon(1, 1)));
    EXPECT_EQ(ReadAll(m_exe), m_original);

    // The default icon: two images, plus an unrelated image with id 3 that must never be reused.
    ResourceUpdater other;
    ASSERT_TRUE(other.Begin(m_exe.string()));
    // Stored under language 0 while the group uses the user default language: an id counts as
    // taken whatever its language.
    other.Put(kResourceIcon, ResourceName::Id(3), 0, Bytes("other icon"));
    ASSERT_TRUE(other.Commit());
    ASSERT_TRUE(WriteIconGroup(m_exe.string(), group, kLanguageUserDefault, MakeIcon(2, 10)));

    // Reads the file anew on each call, so the ids are those on disk. The same vector is passed
    // every time, which requires ParseIconGroup to replace its content and not append.
    auto groupIds = [&](std::vector<IconGroupEntry>& entries) {
        ResourceTable table;
        EXPECT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kOk);
        EXPECT_TRUE(ParseIconGroup(Load(table, table.Find(kResourceGroupIcon, group, kLanguageUserDefault)), entries));
        std::vector<uint16_t> ids;
        for (const IconGroupEntry& e : entries) ids.push_back(e.id);
        return ids;
    };
    std::vector<IconGroupEntry> entries;
    EXPECT_EQ(groupIds(entries), (std::vector<uint16_t>{1, 2}));

    // Same count: ids kept. More: the extras skip id 3. Fewer: the dropped images are deleted.
    ASSERT_TRUE(ReplaceIconGroup(m_exe.string(), group, kLanguageUserDefault, MakeIcon(2, 20)));
    EXPECT_EQ(groupIds(entries), (std::vector<uint16_t>{1, 2}));
    ASSERT_TRUE(ReplaceIconGroup(m_exe.string(), group, kLanguageUserDefault, MakeIcon(4, 30)));
    EXPECT_EQ(groupIds(entries), (std::vector<uint16_t>{1, 2, 4, 5}));
    // The fourth image made by MakeIcon has 10 + 3 bytes and is 16 * 4 pixels wide.
    EXPECT_EQ(entries[3].bytesInRes, 13u);
    EXPECT_EQ(entries[3].image.width, 64);
    ASSERT_TRUE(ReplaceIconGroup(m_exe.string(), group, kLanguageUserDefault, MakeIcon(1, 40)));
    EXPECT_EQ(groupIds(entries), (std::vector<uint16_t>{1}));

    ResourceTable table;
    ASSERT_EQ(table.Read(m_exe.string()), ResourceTable::Status::kOk);
    EXPECT_EQ(Load(table, table.Find(kResourceIcon, ResourceName::Id(1), kLanguageUserDefault)),
              std::vector<uint8_t>(10, 40));
    // Looked up without a language, so a leftover image under another language would be noticed
    // too.
    for (uint16_t gone : {2, 4, 5}) EXPECT_EQ(table.Find(kResourceIcon, ResourceName::Id(gone)), nullptr) << gone;
    EXPECT_EQ(Load(table, table.Find(kResourceIcon, ResourceName::Id(3), 0)), Bytes("other icon"));
    EXPECT_EQ(std::system(m_exe.string().c_str()), 0);
}
