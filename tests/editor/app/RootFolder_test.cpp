/*
 * Verifies how the editor picks its installation folder and builds paths from it. FindRootFolder
 * gets the working folder, the program's path and the file argument, and the tests make the
 * earlier candidates fail to reach the later ones. Two staged folders serve as the places to
 * search, one of them stripped of its "Assets". The last tests cover plain string work on paths,
 * which needs no files.
 */
#include "editor/app/RootFolder.h"

#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct RootFolderTest : testing::Test
{
    editortest::StagedRoot install{"Install Dir"};
    editortest::StagedRoot elsewhere{"Elsewhere"};
    void SetUp() override
    {
        // "elsewhere" holds no "Assets/".
        fs::remove_all(elsewhere.Path("Assets"));
        // The program file is empty: its presence under this name is what the search by argument
        // depends on.
        install.Write("tessivo", "");
    }
};

TEST_F(RootFolderTest, WorkingFolderWithAssetsIsTheRoot)
{
    const RootFound found = FindRootFolder({install.folder, elsewhere.Path("tessivo"), ""});
    EXPECT_EQ(found.root, install.folder);
    // An empty changeFolder means the process can stay where it is.
    EXPECT_EQ(found.changeFolder, "");
}

TEST_F(RootFolderTest, ProgramFolderWithAssetsBecomesTheWorkingFolder)
{
    const RootFound found = FindRootFolder({elsewhere.folder, install.Path("tessivo"), ""});
    EXPECT_EQ(found.root, install.folder);
    EXPECT_EQ(found.changeFolder, install.folder);
}

TEST_F(RootFolderTest, ArgumentBelowAnAssetsFolderFindsTheInstallationWithItsCaseKept)
{
    // The folder is "ASSETS" on a case-sensitive file system: the root is cut from the path as written.
    fs::create_directories(install.Path("ASSETS/Stories"));
    install.Write("ASSETS/Stories/story.tes", "<Project/>");
    // Neither the working folder nor the program's folder has "Assets" here, which leaves the
    // argument as the only lead.
    const RootSearch search{elsewhere.folder, elsewhere.Path("bin/tessivo"), install.Path("ASSETS/Stories/story.tes")};
    // The installation holds no program of that name yet: nothing is found.
    fs::remove(install.Path("tessivo"));
    EXPECT_EQ(FindRootFolder(search).root, "");
    install.Write("tessivo", "");
    const RootFound found = FindRootFolder(search);
    EXPECT_EQ(found.root, install.folder);
    EXPECT_EQ(found.changeFolder, install.folder);
    EXPECT_TRUE(fs::is_directory(found.changeFolder));
}

TEST_F(RootFolderTest, ArgumentOutsideAnAssetsFolderFindsNothing)
{
    // "MyAssets" only ends in the wanted name; a folder counts when its whole name matches.
    install.Write("MyAssets/story.tes", "<Project/>");
    EXPECT_EQ(FindRootFolder({elsewhere.folder, elsewhere.Path("tessivo"), install.Path("MyAssets/story.tes")}).root, "");
    EXPECT_EQ(FindRootFolder({elsewhere.folder, elsewhere.Path("tessivo"), install.Path("missing.tes")}).root, "");
}

TEST_F(RootFolderTest, RelativeArgumentsAreMadeAbsoluteAgainstTheStartingFolder)
{
    EXPECT_EQ(AbsoluteArgument("story.tes", "/home/a/novels"), "/home/a/novels/story.tes");
    // The joined path "/home/a/novels/../b/./story.tes" is also normalised: ".." removes "novels"
    // and "." disappears.
    EXPECT_EQ(AbsoluteArgument("../b/./story.tes", "/home/a/novels/"), "/home/a/b/story.tes");
    EXPECT_EQ(AbsoluteArgument("/abs/story.tes", "/home/a"), "/abs/story.tes");
    EXPECT_EQ(AbsoluteArgument("", "/home/a"), "");
}

TEST(RootPathTest, PathsAreBuiltFromTheRoot)
{
    SetRootFolder("/opt/tessivo");
    // The closing slash is added when the root is set, so RootPath can simply put the relative
    // path behind it.
    EXPECT_EQ(GetRootFolder(), "/opt/tessivo/");
    EXPECT_EQ(RootPath("Config/Editor.config.xml"), "/opt/tessivo/Config/Editor.config.xml");
    // An empty root stays empty instead of becoming "/", which keeps paths relative. It also
    // clears the root set above, which outlives this test.
    SetRootFolder("");
    EXPECT_EQ(RootPath("Help/"), "Help/");
}

} // namespace
