// How the runner finds what to play: the argument, its own "CONTENT", the package its "ARCHIVE" names, or
// the package named after itself, beside it.
#include "engine/core/hcDebug.h"
#include "platform/exe/ResourceTable.h"
#include "runner/GameLocator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
namespace exe = platform::exe;

namespace {

// Collects log messages for as long as it lives, so it has to be made before the call whose
// messages are wanted. The destructor takes it off the list again, or the log would go on calling
// a dead object.
class LogTap : public hcObserver<hcDebug>
{
public:
    LogTap() { hcDebug::Get()->AddObserver(this); }
    ~LogTap() override { hcDebug::Get()->RemoveObserver(this); }
    void OnLogMessage(const std::string& message, int) override { text += message + "\n"; }
    std::string text;
};

// Gives each test an empty folder of its own, where small files play the parts of programs,
// packages and projects.
class GameLocatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time apart.
        folder = fs::temp_directory_path() / ("tessivo-locator-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes or replaces a file and returns its full path. The stream is a temporary, so the file
    // is closed before the path is handed out. Subfolders must exist already.
    std::string Touch(const std::string& name, const std::string& text = "zip bytes")
    {
        std::ofstream((folder / name).string(), std::ios::binary) << text;
        return (folder / name).string();
    }
    // A stand-in for an exported copy of the runner: some program bytes with the given raw resources.
    std::string Program(const std::string& name, const std::vector<std::pair<std::string, std::string>>& resources)
    {
        // The plain file has to be there first, since the updater adds the resources to an
        // existing program.
        const std::string path = Touch(name, "program bytes");
        exe::ResourceUpdater updater;
        EXPECT_TRUE(updater.Begin(path));
        for (const auto& [resource, data] : resources)
            updater.Put(exe::kResourceRawData, resource.c_str(), exe::kLanguageNeutral,
                        std::vector<uint8_t>(data.begin(), data.end()));
        EXPECT_TRUE(updater.Commit()) << updater.GetError();
        return path;
    }

    fs::path folder;
};

TEST_F(GameLocatorTest, AnArgumentIsPlayedOrRefusedWithoutFallingBack)
{
    // The length is given because the string would otherwise end before its zero byte.
    const std::string program = Program("MyGame", {{"ARCHIVE", std::string("MyGame\0", 7)}});
    // A package the search would find by itself, so a missing argument that fell back to it would
    // be noticed.
    Touch("MyGame.tsz");
    const std::string package = Touch("other.tsz");
    GameLocation location;
    std::string error;
    ASSERT_TRUE(LocateGame(package, program, location, error)) << error;
    EXPECT_EQ(location.kind, GameLocation::Kind::Package);
    EXPECT_EQ(location.path, package);
    // Zero for a package that is a file of its own; one inside a program reports its length.
    EXPECT_EQ(location.size, 0u);

    EXPECT_FALSE(LocateGame((folder / "missing.tsz").string(), program, location, error));
    EXPECT_NE(error.find("missing.tsz"), std::string::npos);
}

TEST_F(GameLocatorTest, AProjectFileIsPlayedFromTheFolderThatHoldsAssets)
{
    fs::create_directories(folder / "own");
    fs::create_directories(folder / "novel" / "Assets");
    fs::create_directories(folder / "loose");
    const std::string program = Touch("own/Runner", "program");
    const std::string withAssets = Touch("novel/Story.tes", "<Project/>");
    const std::string loose = Touch("loose/Story.xml", "<Project/>");
    GameLocation location;
    std::string error;
    ASSERT_TRUE(LocateGame(withAssets, program, location, error));
    EXPECT_EQ(location.kind, GameLocation::Kind::Project);
    EXPECT_EQ(location.rootFolder, (folder / "novel").string());
    ASSERT_TRUE(LocateGame(loose, program, location, error));
    EXPECT_EQ(location.kind, GameLocation::Kind::Project);
    // There is no Assets folder beside the loose project, so the root is the program's folder
    // instead.
    EXPECT_EQ(location.rootFolder, (folder / "own").string());
}

TEST_F(GameLocatorTest, OwnResourcesComeBeforeThePackageNamedAfterTheProgram)
{
    GameLocation location;
    std::string error;

    // CONTENT is played in place, from the program's own file.
    const std::string embedded = Program("Embedded", {{"CONTENT", "PK package"}, {"ARCHIVE", "Other"}});
    // The program now has CONTENT, ARCHIVE and a package of its own name, and CONTENT must win.
    Touch("Embedded.tsz");
    ASSERT_TRUE(LocateGame("", embedded, location, error)) << error;
    EXPECT_EQ(location.path, embedded);
    // The length of "PK package".
    EXPECT_EQ(location.size, 10u);
    std::ifstream file(embedded, std::ios::binary);
    // Reading at the reported offset shows that it points at the data itself and not at a header
    // before it.
    file.seekg(std::streamoff(location.offset));
    std::string head(10, ' ');
    file.read(head.data(), 10);
    EXPECT_EQ(head, "PK package");

    // ARCHIVE names the package beside the program.
    const std::string named = Program("MyGame", {{"ARCHIVE", std::string("Story\0", 6)}});
    const std::string story = Touch("Story.tsz");
    // A second candidate, named after the program, which must lose to the one ARCHIVE names.
    Touch("MyGame.tsz");
    ASSERT_TRUE(LocateGame("", named, location, error)) << error;
    EXPECT_EQ(location.path, story);
    EXPECT_EQ(location.rootFolder, folder.string());

    // Without resources the program's whole name is used, dots and all.
    const std::string dotted = Touch("My.Game", "program");
    // Treating ".Game" as an extension would lead to My.tsz, which does not exist here.
    const std::string dottedPackage = Touch("My.Game.tsz");
    ASSERT_TRUE(LocateGame("", dotted, location, error)) << error;
    EXPECT_EQ(location.path, dottedPackage);

    const std::string lonely = Touch("Lonely", "program");
    EXPECT_FALSE(LocateGame("", lonely, location, error));
    // The message has to name the file that was looked for.
    EXPECT_NE(error.find("Lonely.tsz"), std::string::npos) << error;
}

TEST_F(GameLocatorTest, AnArchiveNameThatLeavesTheFolderIsIgnored)
{
    for (const char* name : {"../Story", "/tmp/Story", "sub\\Story", "..", ""}) {
        // The same program file is written afresh each round, so no resource from the round before
        // remains.
        const std::string program = Program("Game", {{"ARCHIVE", std::string(name) + '\0'}});
        const std::string own = Touch("Game.tsz");
        // Made inside the loop, so the text holds messages about this name alone.
        LogTap log;
        GameLocation location;
        std::string error;
        ASSERT_TRUE(LocateGame("", program, location, error)) << name;
        EXPECT_EQ(location.path, own) << name;
        // The refused name must leave a trace in the log, although the game still starts from its
        // own package.
        EXPECT_NE(log.text.find("ARCHIVE"), std::string::npos) << name;
    }
    // The name ends at the first zero byte, and what follows is dropped.
    EXPECT_EQ(ArchiveNameFromResource({'S', 't', 'o', 'r', 'y', 0, 'x'}), "Story");
}

TEST_F(GameLocatorTest, ADamagedTableIsLoggedAndThePackageNamedAfterTheProgramPlays)
{
    // A footer whose directory offset lies past the end of the file.
    std::string bytes = "program bytes";
    // Appends a number lowest byte first: put(1, 4) gives 01 00 00 00.
    auto put = [&bytes](uint64_t value, int width) {
        for (int i = 0; i < width; ++i) bytes += char((value >> (8 * i)) & 0xFF);
    };
    bytes += "TESRTAB1";
    put(1, 4);
    put(0, 4);
    // 1u << 30 is 1073741824, while the whole file has 45 bytes: 13 of program and 32 of footer.
    put(1u << 30, 8);
    put(32, 8);
    const std::string program = Touch("Broken", bytes);
    const std::string own = Touch("Broken.tsz");
    LogTap log;
    GameLocation location;
    std::string error;
    // A damaged table does not stop the search, which goes on to the package of the same name.
    ASSERT_TRUE(LocateGame("", program, location, error)) << error;
    EXPECT_EQ(location.path, own);
    EXPECT_NE(log.text.find("damaged resource table"), std::string::npos) << log.text;
}

} // namespace
