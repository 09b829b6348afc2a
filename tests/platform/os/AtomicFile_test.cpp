/*
 * Checks what replacing a file through AtomicFile leaves on disk: the links to it, its permission
 * bits and owner, and the result reported when the folder cannot be flushed. Each test works in a
 * folder of its own, emptied before and removed after. Replace runs Begin, Write and Commit in
 * that order, and the outcome is then read back with ordinary streams and stat, independent of the
 * class under test.
 */
#include "platform/os/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct AtomicFileTest : testing::Test
{
    std::string folder;

    void SetUp() override
    {
        folder = testing::TempDir() + "atomic-" + testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what a run that stopped before TearDown may have left, so that Names sees only
        // this run's files.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code error;
        // Owner rights come back first, because a folder without them cannot be listed or emptied.
        // Errors are dropped, so cleaning up does not fail a test.
        fs::permissions(folder, fs::perms::owner_all, error);
        fs::remove_all(folder, error);
    }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static bool Replace(const std::string& path, const std::string& text)
    {
        platform::os::AtomicFile file;
        // The first step that fails skips the rest, and the AtomicFile is destroyed before the
        // caller looks at the folder.
        return file.Begin(path) && file.Write(text.data(), text.size()) && file.Commit();
    }
    static struct stat Stat(const std::string& path)
    {
        // Zeroed because EXPECT does not leave the function: after a failed stat the caller gets
        // zeros, not random bytes.
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info;
    }
    // The folder holds only these names (no temporary file was left).
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so the names are sorted before they are compared with a
        // fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(AtomicFileTest, SymbolicLinksStayAndTheFileTheyNameIsReplaced)
{
    fs::create_directories(Path("real"));
    Write(Path("real/novel.tes"), "old");
    struct Case
    {
        const char* link;
        std::string to;
    } cases[] = {
        {"relative.tes", "real/novel.tes"},
        {"absolute.tes", Path("real/novel.tes")},
        {"chain.tes", "relative.tes"}, // a link to a link
    };
    // Link texts are stored as given; a relative one is resolved from the folder that holds the
    // link, not from the working directory.
    for (const Case& c : cases) fs::create_symlink(c.to, Path(c.link));
    int round = 0;
    for (const Case& c : cases) {
        // Each round writes its own text, \"new 1\" to \"new 3\", so a write that went astray
        // cannot pass on an earlier round's content.
        const std::string text = "new " + std::to_string(++round);
        ASSERT_TRUE(Replace(Path(c.link), text)) << c.link;
        EXPECT_TRUE(fs::is_symlink(Path(c.link))) << c.link << " was replaced by a plain file";
        EXPECT_EQ(fs::read_symlink(Path(c.link)), c.to) << c.link;
        EXPECT_EQ(Read(Path("real/novel.tes")), text) << c.link;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"absolute.tes", "chain.tes", "real", "relative.tes"}));
    // Names lists only the top folder, so the folder of the link's target is looked at here.
    EXPECT_EQ(fs::directory_iterator(Path("real"))->path().filename(), "novel.tes");

    // A link to a file not made yet makes the file; a loop of links is refused and changes nothing.
    fs::create_symlink("real/later.tes", Path("dangling.tes"));
    ASSERT_TRUE(Replace(Path("dangling.tes"), "made"));
    EXPECT_TRUE(fs::is_symlink(Path("dangling.tes")));
    EXPECT_EQ(Read(Path("real/later.tes")), "made");
    fs::create_symlink("loop-b", Path("loop-a"));
    fs::create_symlink("loop-a", Path("loop-b"));
    EXPECT_FALSE(Replace(Path("loop-a"), "x"));
    EXPECT_TRUE(fs::is_symlink(Path("loop-a")) && fs::is_symlink(Path("loop-b")));
}

TEST_F(AtomicFileTest, AReplacedFileKeepsItsPermissionBitsAndOwner)
{
    // A known umask makes the expected bits exact. 0664 holds a group write bit that 022 would
    // strip, so it shows that the old file's bits are kept, while a new 0666 file ends as 0644.
    const mode_t umaskWas = ::umask(022);
    for (mode_t mode : {mode_t(0600), mode_t(0664), mode_t(0640), mode_t(0755)}) {
        Write(Path("novel.tes"), "old");
        ASSERT_EQ(::chmod(Path("novel.tes").c_str(), mode), 0);
        ASSERT_TRUE(Replace(Path("novel.tes"), "new"));
        EXPECT_EQ(Read(Path("novel.tes")), "new");
        // The mask drops the file type, which st_mode also carries.
        EXPECT_EQ(Stat(Path("novel.tes")).st_mode & 07777, mode) << std::oct << mode;
    }
    // A new file still gets the bits asked for, less the umask.
    platform::os::AtomicFile fresh;
    ASSERT_TRUE(fresh.Begin(Path("fresh.tes"), 0666) && fresh.Commit());
    EXPECT_EQ(Stat(Path("fresh.tes")).st_mode & 07777, mode_t(0644));
    ::umask(umaskWas);

    if (::geteuid() == 0) {
        // Only a privileged process may give a file to another user.
        ASSERT_EQ(::chown(Path("novel.tes").c_str(), 4321, 4322), 0);
        ASSERT_TRUE(Replace(Path("novel.tes"), "again"));
        EXPECT_EQ(Stat(Path("novel.tes")).st_uid, uid_t(4321));
        EXPECT_EQ(Stat(Path("novel.tes")).st_gid, gid_t(4322));
    }
}

TEST_F(AtomicFileTest, AFolderThatCannotBeFlushedAfterTheRenameIsNoFailedWrite)
{
    // A folder that may be written and entered but not listed: the rename works, opening the folder to flush
    // it does not. Done in a child process that is no privileged user, whom the permission bits would not stop.
    const uid_t nobody = 65534;
    fs::create_directories(Path("locked"));
    Write(Path("locked/novel.tes"), "old");
    if (::geteuid() == 0) {
        // The child will run as this user and must own the folder, or the owner bits set below
        // would not be the ones applied to it.
        ASSERT_EQ(::chown(Path("locked").c_str(), nobody, nobody), 0);
        ASSERT_EQ(::chown(Path("locked/novel.tes").c_str(), nobody, nobody), 0);
        // Every folder above must let the child through.
        for (fs::path above = fs::path(folder); above != above.root_path(); above = above.parent_path()) {
            // Only the enter bit for others is added, so 0700 becomes 0701. The walk starts at the
            // test's own folder and stops before the root.
            struct stat info {};
            if (::stat(above.c_str(), &info) == 0 && (info.st_mode & S_IXOTH) == 0)
                ::chmod(above.c_str(), (info.st_mode & 07777) | S_IXOTH);
        }
    }
    // 0300 gives the owner write (2) and enter (1) but not read (4).
    ASSERT_EQ(::chmod(Path("locked").c_str(), 0300), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child reports through its exit code, since a failed assertion in it would not reach the
    // parent. It leaves by _exit so that it neither returns into the test runner nor flushes
    // buffers copied from the parent.
    if (child == 0) {
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
        platform::os::AtomicFile file;
        if (!file.Begin(Path("locked/novel.tes")) || !file.Write("new", 3)) ::_exit(4);
        const bool committed = file.Commit();
        ::_exit(committed ? (file.FolderSynced() ? 1 : 0) : 2);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the folder was flushed after all, 2: Commit reported a failure, "
                                         "3: no unprivileged user, 4: no temporary file";
    // TearDown resets only the outer folder, and this one must be listable to be removed.
    ASSERT_EQ(::chmod(Path("locked").c_str(), 0700), 0);
    EXPECT_EQ(Read(Path("locked/novel.tes")), "new");
}

} // namespace
