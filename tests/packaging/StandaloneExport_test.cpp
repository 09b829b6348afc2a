// The stand-alone export: the program made from the runner with its table (package name, icon, content), the
// package beside it or inside it, names and folders refused, and failures that leave the previous game whole.
#include "packaging/StandaloneExport.h"
#include "platform/exe/IconGroup.h"
#include "platform/exe/ResourceTable.h"
#include "support/FileSizeLimit.h"
#include "support/DesktopEntry.h"
#include "support/LogCapture.h"
#include "support/RunnerDriver.h"
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
namespace exe = platform::exe;

namespace {

// Runs the stand-alone export on a temporary project folder and checks the files it leaves. The
// fixture makes a small shell script the runner, gives it an icon group and fills the settings,
// which the tests vary before they call Export. The package comes from a callback in those
// settings: it records the path, writes packageBytes and returns packageOk, so a test steers
// content and outcome through the fixture's fields. Results are read back from disk, as the
// program's resource table, the values of the desktop entry and the names in the output folder.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An icon of `count` images; the first is a PNG picture (signature and a few bytes) when `png` is set.
exe::IconFile Icon(int count, bool png = false)
{
    exe::IconFile icon;
    for (int i = 0; i < count; ++i) {
        exe::IconImage image;
        // Sizes grow by 16: 16, 32, 48. They are stored in one byte, so 15 images (240) are the
        // most that fit; a sixteenth would wrap to 0.
        image.width = image.height = uint8_t(16 * (i + 1));
        image.planes = 1;
        image.bitCount = 32;
        // Length and filler differ from image to image (40 bytes of 'a', 41 of 'b', 42 of 'c'), so
        // no two hold the same data.
        image.bytes.assign(40 + size_t(i), uint8_t('a' + i));
        // The PNG bytes replace the filler of the last and largest image: Icon(3, true) has them
        // in the one of 48 by 48.
        if (png && i == count - 1) image.bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 1, 2, 3};
        icon.images.push_back(image);
    }
    return icon;
}

// The writePackage callback captures this fixture, so the settings must not be used after the test
// object is gone. SetUp prepares a state in which Export succeeds; a test changes just the field
// it is about.
struct StandaloneExportTest : ::testing::Test
{
    void SetUp() override
    {
        // Process id and test name together keep runs that go on at the same time out of each
        // other's folders.
        root = fs::temp_directory_path() / ("tessivo-export-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached TearDown, and its folder may come up again under the
        // same process id.
        fs::remove_all(root);
        for (const char* folder : {"Assets", "Projects/Templates", "Config", "Temp", "Save"})
            fs::create_directories(root / folder);
        // The staged runner: a program with the default one-image icon group.
        Write(root / "Runner", "#!/bin/sh\necho runner\n");
        // The script has to be there first, because the icon group is written into that same file.
        // The tests look the group up again under id 110.
        ASSERT_TRUE(exe::WriteIconGroup((root / "Runner").string(), exe::ResourceName::Id(110),
                                        exe::kLanguageUserDefault, Icon(1)));
        // The first test expects these lines word for word in README.txt.
        Write(root / "Runner.packages.txt", "libsdl2-2.0-0\nlibc6\n");
        const std::vector<uint8_t> icon = exe::WriteIconFile(Icon(3, true));
        Write(root / "game.ico", std::string(icon.begin(), icon.end()));
        settings.rootFolder = root.string();
        // The output folder lies beside the root, not in it, because the export refuses the
        // project's own folders. It therefore needs a removal of its own in TearDown.
        settings.outputFolder = (root.parent_path() / (root.filename().string() + "-out")).string();
        // The folder is removed and not made again: tests that go straight to Export rely on the
        // export to create it.
        fs::remove_all(settings.outputFolder);
        settings.name = "MyGame";
        settings.iconFile = (root / "game.ico").string();
        // The bytes are written before packageOk is returned, so a writer that reports failure
        // still leaves a file behind. Both fields are read at the time of the call, so a change
        // between two exports takes effect.
        settings.writePackage = [this](const std::string& path) {
            packagesWritten.push_back(path);
            Write(path, packageBytes);
            return packageOk;
        };
    }
    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove_all(settings.outputFolder);
    }
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the next step reads them.
    static void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    fs::path Out(const std::string& name) const { return fs::path(settings.outputFolder) / name; }
    std::vector<std::string> OutputFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(settings.outputFolder)) names.push_back(entry.path().filename());
        // A directory iterator gives no fixed order; sorting lets the tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A missing resource and one that can't be loaded both give "(none)", which is none of the
    // contents the tests store.
    std::string Resource(const exe::ResourceTable& table, const char* name) const
    {
        const exe::ResourceEntry* entry = table.Find(exe::kResourceRawData, name);
        std::vector<uint8_t> bytes;
        if (entry == nullptr || !table.Load(*entry, bytes)) return "(none)";
        return std::string(bytes.begin(), bytes.end());
    }

    fs::path root;
    tesStandaloneExport::Settings settings;
    std::string packageBytes = "PK package bytes";
    bool packageOk = true;
    // One path for each call of the callback; it stays empty as long as the export refuses before
    // it asks for the package.
    std::vector<std::string> packagesWritten;
};

TEST_F(StandaloneExportTest, CompiledContentGoesIntoTheProgramWithNameAndIcon)
{
    settings.compileContent = true;
    fs::create_directories(settings.outputFolder);
    // With compiled content the package goes inside the program, so this file from the earlier
    // kind of export has to disappear.
    Write(Out("MyGame.tsz"), "left by an export without compiling");

    const tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(result.program, Out("MyGame").string());
    EXPECT_EQ(OutputFiles(), (std::vector<std::string>{"MyGame", "MyGame.desktop", "MyGame.png", "README.txt"}))
        << "no package and no temporary file remains";
    // The mask drops everything but the permission bits. The program must be executable for all
    // and writable for its owner alone.
    EXPECT_EQ(fs::status(Out("MyGame")).permissions() & fs::perms::all, fs::perms(0755));

    exe::ResourceTable table;
    ASSERT_EQ(table.Read(Out("MyGame").string()), exe::ResourceTable::Status::kOk) << table.GetError();
    // The stored name ends in a null byte that belongs to the value: seven bytes for "MyGame".
    EXPECT_EQ(Resource(table, "ARCHIVE"), std::string("MyGame") + '\0');
    EXPECT_EQ(Resource(table, "CONTENT"), packageBytes);
    // Besides the separate images of the group, the whole icon file is stored byte for byte.
    EXPECT_EQ(Resource(table, "RAWICON"), ReadText(root / "game.ico"));
    // The one-image group now lists three images: the first keeps its id, the others take fresh ones.
    const exe::ResourceEntry* group = table.Find(exe::kResourceGroupIcon, exe::ResourceName::Id(110));
    ASSERT_NE(group, nullptr);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(table.Load(*group, bytes));
    std::vector<exe::IconGroupEntry> entries;
    ASSERT_TRUE(exe::ParseIconGroup(bytes, entries));
    ASSERT_EQ(entries.size(), 3u);
    // All three pairs are compared, since two entries with one id would point to the same image.
    EXPECT_NE(entries[0].id, entries[1].id);
    EXPECT_NE(entries[1].id, entries[2].id);
    EXPECT_NE(entries[0].id, entries[2].id);
    for (const exe::IconGroupEntry& entry : entries)
        EXPECT_NE(table.Find(exe::kResourceIcon, exe::ResourceName::Id(entry.id)), nullptr);
    // The program body is the runner's, unchanged.
    exe::ResourceTable runner;
    ASSERT_EQ(runner.Read((root / "Runner").string()), exe::ResourceTable::Status::kOk);
    // Only the first GetBodySize() bytes are compared; the resources that follow differ between
    // runner and game.
    EXPECT_EQ(ReadText(Out("MyGame")).substr(0, runner.GetBodySize()), ReadText(root / "Runner").substr(0, runner.GetBodySize()));

    const std::string desktop = ReadText(Out("MyGame.desktop"));
    EXPECT_EQ(testsupport::DesktopEntryValues(desktop, "Icon"), std::vector<std::string>{Out("MyGame.png").string()});
    // A PNG file starts with the byte 0x89 and then these three letters. Only the last image of
    // the icon is a PNG, so that is the one written out.
    EXPECT_EQ(ReadText(Out("MyGame.png")).substr(1, 3), "PNG");
    EXPECT_NE(ReadText(Out("README.txt")).find("libsdl2-2.0-0\nlibc6\n"), std::string::npos);
}

TEST_F(StandaloneExportTest, WithoutCompilingThePackageLiesBesideAndAReExportReplacesAGameInUse)
{
    tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadText(Out("MyGame.tsz")), packageBytes);
    exe::ResourceTable table;
    ASSERT_EQ(table.Read(Out("MyGame").string()), exe::ResourceTable::Status::kOk);
    // The package lies beside the program here, so there is no content inside; the archive name is
    // stored either way.
    EXPECT_EQ(Resource(table, "CONTENT"), "(none)");
    EXPECT_EQ(Resource(table, "ARCHIVE"), std::string("MyGame") + '\0');
    // The comparison is by full path and in order: program, package, entry, picture, README.
    EXPECT_EQ(tesStandaloneExport::FilesReplaced(settings),
              (std::vector<std::string>{Out("MyGame").string(), Out("MyGame.tsz").string(), Out("MyGame.desktop").string(),
                                        Out("MyGame.png").string(), Out("README.txt").string()}));

    // The running game holds its program and package open; the new ones take their places beside them.
    std::ifstream running(Out("MyGame"), std::ios::binary);
    std::ifstream runningPackage(Out("MyGame.tsz"), std::ios::binary);
    // Read through a stream of its own, so that `running` still stands at the first byte.
    const std::string old = ReadText(Out("MyGame"));
    packageBytes = "PK the second package";
    // Switching to compiled content in the same folder puts the second package into the program
    // and takes away the first one beside it.
    settings.compileContent = true;
    result = tesStandaloneExport::Export(settings);
    ASSERT_TRUE(result.ok) << result.error;
    // An open stream keeps reading the file it opened, even after the name has gone to another
    // one. Old bytes here mean that a new file was put in place; writing into the old one would
    // show up.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(running), {}), old);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(runningPackage), {}), "PK package bytes");
    ASSERT_EQ(table.Read(Out("MyGame").string()), exe::ResourceTable::Status::kOk);
    EXPECT_EQ(Resource(table, "CONTENT"), packageBytes);
    EXPECT_FALSE(fs::exists(Out("MyGame.tsz")));
}

// The entry names no folder: started through its command from a copy moved under a name full of quotes,
// field codes and shell words, it runs the program of the folder it lies in, from that folder.
TEST_F(StandaloneExportTest, TheDesktopEntryStartsTheGameWhereverItsFolderIsMoved)
{
    // The new text replaces the whole file, icon group included, so the group is written again
    // below. The exit keeps the shell from running on into the resource data behind the script.
    Write(root / "Runner", "#!/bin/sh\necho \"started in $(pwd) with $*\"\nexit 0\n");
    ASSERT_TRUE(exe::WriteIconGroup((root / "Runner").string(), exe::ResourceName::Id(110), exe::kLanguageUserDefault, Icon(1)));
    settings.name = "My 'Game' $HOME";
    ASSERT_TRUE(tesStandaloneExport::Export(settings).ok);
    const fs::path moved = root / "elsewhere" / "odd \"$x\" 50% `y` 'q' %k";
    // Only the parent is created: the rename needs it, and gives the folder its last part itself.
    fs::create_directories(moved.parent_path());
    fs::rename(settings.outputFolder, moved);

    const fs::path entry = moved / (settings.name + ".desktop");
    const std::vector<std::string> exec = testsupport::DesktopEntryValues(ReadText(entry), "Exec");
    ASSERT_EQ(exec.size(), 1u) << ReadText(entry);
    // The entry's own path goes in with the command, because the entry itself doesn't say where
    // its folder is.
    std::vector<std::string> argv = testsupport::DesktopExecArguments(exec[0], entry.string());
    // An argument added behind the command must reach the game, which prints it through $*.
    argv.push_back("--flag");
    const testsupport::ProgramRun run = testsupport::RunProgram(argv);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, "started in " + moved.string() + " with --flag\n");
}

TEST_F(StandaloneExportTest, ABadIconLeavesTheRunnersOwnAndTheExportSucceeds)
{
    // The length is given because the text starts with null bytes and would otherwise end up
    // empty. Twelve bytes are the six in front and "garbag".
    Write(root / "bad.ico", std::string("\0\0\1\0\xff\0garbage", 12));
    // Both kinds of failure must end alike: a file that is no icon and a path with no file.
    for (const std::string& icon : {(root / "bad.ico").string(), (root / "absent.ico").string()}) {
        // An earlier export with a good icon left its picture.
        settings.iconFile = (root / "game.ico").string();
        ASSERT_TRUE(tesStandaloneExport::Export(settings).ok);
        ASSERT_TRUE(fs::exists(Out("MyGame.png")));
        settings.iconFile = icon;
        // Declared after the good export, so the message looked for below belongs to the second
        // one.
        LogCapture log;
        const tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_EQ(result.warnings.size(), 1u) << icon;
        EXPECT_TRUE(log.Has("Failed to change icon")) << icon;
        exe::ResourceTable table;
        ASSERT_EQ(table.Read(Out("MyGame").string()), exe::ResourceTable::Status::kOk);
        EXPECT_EQ(Resource(table, "RAWICON"), "(none)");
        EXPECT_NE(table.Find(exe::kResourceGroupIcon, exe::ResourceName::Id(110)), nullptr) << "the runner's icon stays";
        // The runner's own icon has no picture that can be shown: no file, and the entry names none.
        EXPECT_FALSE(fs::exists(Out("MyGame.png"))) << icon;
        EXPECT_TRUE(testsupport::DesktopEntryValues(ReadText(Out("MyGame.desktop")), "Icon").empty()) << icon;
    }
}

// Without an icon of the author's the game keeps the runner's, and the entry shows that one's picture.
TEST_F(StandaloneExportTest, WithoutTheAuthorsIconTheEntryShowsTheRunnersOwn)
{
    gfx::Image picture;
    picture.w = picture.h = 24;
    picture.rgba.assign(24 * 24 * 4, 0xC0);
    exe::IconFile icon = Icon(2);
    // Only the second image gets a real PNG. The first keeps its 40 filler bytes, so the width of
    // 24 checked below shows which image was taken.
    icon.images[1].width = icon.images[1].height = 24;
    icon.images[1].bytes = gfx::EncodePng(picture);
    ASSERT_TRUE(exe::WriteIconGroup((root / "Runner").string(), exe::ResourceName::Id(110), exe::kLanguageUserDefault, icon));
    // An empty path means that no icon was chosen. Unlike a path that fails, it gives no warning.
    settings.iconFile.clear();
    const tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(testsupport::DesktopEntryValues(ReadText(Out("MyGame.desktop")), "Icon"),
              std::vector<std::string>{Out("MyGame.png").string()});
    const std::string png = ReadText(Out("MyGame.png"));
    const std::optional<gfx::Image> shown = gfx::DecodeImage(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->w, 24);
    // PNG loses nothing, so all 24 * 24 * 4 = 2304 bytes must come back as they were.
    EXPECT_EQ(shown->rgba, picture.rgba);
}

TEST_F(StandaloneExportTest, NamesAndFoldersThatWouldHarmTheInstallationAreRefused)
{
    for (const std::string& name : {std::string(), std::string("."), std::string(".."), std::string("a/b"),
                                    std::string("a\\b"), std::string("tab\tname"), std::string(300, 'x'), std::string(241, 'x')}) {
        // CheckName returns the reason for a refusal, or an empty string for a good name. Export
        // must refuse the same names without a check by its caller.
        EXPECT_NE(tesStandaloneExport::CheckName(name), "") << name;
        settings.name = name;
        EXPECT_FALSE(tesStandaloneExport::Export(settings).ok) << name;
    }
    EXPECT_EQ(tesStandaloneExport::CheckName("My Game \xC3\xA9"), "");
    // The longest name allowed: 240 characters pass, the 241 in the list above do not.
    EXPECT_EQ(tesStandaloneExport::CheckName(std::string(240, 'x')), "");
    // With this name and the root as output folder the new program would land on the runner
    // itself; the last check of the test makes sure that it's still there.
    settings.name = "Runner";
    // A line break would end a line of the desktop entry and let the name add keys of its own.
    const fs::path out(settings.outputFolder);
    // Assets/Sub and Save/New do not exist, so a refusal can't depend on finding the folder. The
    // last path is Save once its ".." is resolved.
    for (const fs::path& folder : {out / "x\nExec=/bin/evil #", out / "cr\rhere", out / "tab\there", root, root / "Assets", root / "Assets" / "Sub", root / "Projects" / "Templates",
                                   root / "Config", root / "Temp", root / "Save" / "New", root / "Assets" / ".." / "Save"}) {
        EXPECT_NE(tesStandaloneExport::CheckOutputFolder(root.string(), folder.string()), "") << folder;
        settings.outputFolder = folder.string();
        EXPECT_FALSE(tesStandaloneExport::Export(settings).ok) << folder;
    }
    EXPECT_EQ(tesStandaloneExport::CheckOutputFolder(root.string(), (root / "Build").string()), "");
    // Shares its first letters with Assets but is a folder of its own, so names must be compared
    // whole.
    EXPECT_EQ(tesStandaloneExport::CheckOutputFolder(root.string(), (root / "AssetsOld").string()), "");
    EXPECT_TRUE(packagesWritten.empty()) << "nothing is written before the checks pass";
    EXPECT_EQ(ReadText(root / "Runner").substr(0, 9), "#!/bin/sh");
}

TEST_F(StandaloneExportTest, FailuresLeaveThePreviousGameWhole)
{
    // Exported without compiling, so the game to be kept consists of a program and a package
    // beside it.
    ASSERT_TRUE(tesStandaloneExport::Export(settings).ok);
    const std::string program = ReadText(Out("MyGame")), package = ReadText(Out("MyGame.tsz"));
    const std::vector<std::string> files = OutputFiles();

    // The package writer fails; the disk fills while the content goes in; the runner is gone.
    packageOk = false;
    EXPECT_FALSE(tesStandaloneExport::Export(settings).ok);
    packageOk = true;
    // More than the limit of 150000 set below. The callback doesn't look at its stream and still
    // reports success, so the expected error is the one from writing the program.
    packageBytes.assign(200000, 'z');
    settings.compileContent = true;
    {
        // The limit lasts to the end of this block; the last failure below must come from the
        // missing runner alone.
        FileSizeLimit full(150000);
        const tesStandaloneExport::Result result = tesStandaloneExport::Export(settings);
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("Unable to write to executable"), std::string::npos) << result.error;
    }
    fs::remove(root / "Runner");
    EXPECT_NE(tesStandaloneExport::Export(settings).error.find("Couldn't find file"), std::string::npos);

    EXPECT_EQ(ReadText(Out("MyGame")), program);
    EXPECT_EQ(ReadText(Out("MyGame.tsz")), package);
    // The list was taken after the good export, so a file too many fails as well as one too few.
    EXPECT_EQ(OutputFiles(), files) << "no temporary file remains";
}

} // namespace
