/*
 * Checks a settings store that keeps each value as text and converts it on reading, and the
 * workspace views and recent file list read from its keys. Each test starts with an empty store
 * and a staged folder. Values go in through setters or hand-written XML, pass through Save and
 * Load where the file matters, and are compared as text, number and flag. Failed loads and saves
 * must leave the store or the old file as it was.
 */
#include "editor/app/EditorConfig.h"
#include "editor/app/RecentFileList.h"

#include "EditorTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct EditorConfigTest : testing::Test
{
    EditorConfig config;
    editortest::StagedRoot root;
};

TEST_F(EditorConfigTest, BoolSurvivesSaveAndLoadAndReadsAsNumber)
{
    config.SetBool("K", true);
    EXPECT_EQ(config.GetInt("K"), 1);
    ASSERT_TRUE(config.Save(root.Path("Config/a.xml")));
    // A second store, so the value can only have come from the file.
    EditorConfig loaded;
    ASSERT_TRUE(loaded.Load(root.Path("Config/a.xml")));
    EXPECT_TRUE(loaded.GetBool("K"));
    EXPECT_EQ(loaded.GetInt("K"), 1);
    EXPECT_EQ(loaded.GetString("K"), "True");
}

TEST_F(EditorConfigTest, TextsBecomeNumberAndFlag)
{
    struct Case
    {
        const char* text;
        int asInt;
        float asFloat;
        bool asBool;
    };
    // The flag follows the sign of the float, not the integer: "0.5" truncates to 0 yet reads as
    // true, while "-3" reads as false.
    const Case cases[] = {
        {"0.5", 0, 0.5f, true},     {"-3", -3, -3.0f, false},   {"true", 1, 1, true},   {"TRUE", 1, 1, true},
        {"words", 0, 0, false},     {"12abc", 12, 12, true},    {"  7", 7, 7, true},    {"", 0, 0, false},
        // Not finite or beyond a float: no number at all.
        {"nan", 0, 0, false},       {"inf", 0, 0, false},       {"-inf", 0, 0, false},  {"1e40", 0, 0, false},
        // Beyond the integer range: the integer saturates.
        {"3e9", INT_MAX, 3e9f, true}, {"-3e9", INT_MIN, -3e9f, false},
    };
    for (const Case& c : cases) {
        config.Set("K", c.text);
        EXPECT_EQ(config.GetInt("K"), c.asInt) << c.text;
        EXPECT_EQ(config.GetFloat("K"), c.asFloat) << c.text;
        EXPECT_EQ(config.GetBool("K"), c.asBool) << c.text;
        // Reading as a number never rewrites the entry: "12abc" gives 12 and is still "12abc" as
        // text.
        EXPECT_EQ(config.GetString("K"), c.text);
    }
}

TEST_F(EditorConfigTest, DefaultsForAbsentKeysAndRefusedFloats)
{
    EXPECT_EQ(config.GetString("none", "d"), "d");
    EXPECT_EQ(config.GetInt("none", 4), 4);
    EXPECT_TRUE(config.GetBool("none", true));
    config.SetFloat("F", 2.5f);
    // Infinity and NaN are dropped by the setter, so the 2.5 set before them stays.
    config.SetFloat("F", std::numeric_limits<float>::infinity());
    config.SetFloat("F", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(config.GetFloat("F"), 2.5f);
    config.SetInt("I", -1);
    EXPECT_FALSE(config.GetBool("I"));
    EXPECT_EQ(config.GetString("I"), "-1");
    config.Erase("I");
    // Erasing a key that is already gone must do nothing.
    config.Erase("I");
    EXPECT_FALSE(config.Contains("I"));
}

TEST_F(EditorConfigTest, KeysAreWrittenInByteOrderAsCdata)
{
    // Set out of order, so the sorted file can only be the work of Save. Capitals come before
    // small letters in byte order, which puts "apple" last.
    config.SetInt("MRUItem#0", 1);
    config.SetInt("Workspace99Zoom", 1);
    config.SetInt("MRUCount", 1);
    config.SetInt("Workspace3Zoom", 1);
    config.SetInt("apple", 1);
    ASSERT_TRUE(config.Save(root.Path("Config/order.xml")));
    const std::string text = root.Read("Config/order.xml");
    std::vector<size_t> at;
    for (const char* key : {"MRUCount", "MRUItem#0", "Workspace3Zoom", "Workspace99Zoom", "apple"}) {
        at.push_back(text.find(std::string("name=\"") + key + "\""));
        // A missing key has to stop the test here: npos is the largest size_t, so at the end of
        // the list it would still pass as sorted.
        ASSERT_NE(at.back(), std::string::npos) << key;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
    EXPECT_NE(text.find("<![CDATA[1]]>"), std::string::npos) << text;
}

TEST_F(EditorConfigTest, LoadKeepsOtherEntriesAndSkipsNamelessParams)
{
    config.Set("Kept", "x");
    root.Write("Config/c.xml", "<Configuration><Param><![CDATA[lost]]></Param>"
                               "<Param name=\"A\"><![CDATA[2]]></Param><Param name=\"B\">inf</Param></Configuration>");
    LogCapture log;
    ASSERT_TRUE(config.Load(root.Path("Config/c.xml")));
    // Three entries: Kept from before the load, plus A and B. The nameless one adds nothing.
    EXPECT_EQ(config.Count(), 3u);
    EXPECT_EQ(config.GetInt("A"), 2);
    // The default 9 is for absent keys only; B is there but holds no finite number, so it reads as
    // 0.
    EXPECT_EQ(config.GetFloat("B", 9), 0.0f);
    EXPECT_EQ(log.Count("Editor setting B"), 1);
}

TEST_F(EditorConfigTest, FilesThatAreNotSettingsLeaveTheStoreWithALogLine)
{
    config.Set("Kept", "1");
    root.Write("Config/bad.xml", "this is not <xml");
    LogCapture log;
    EXPECT_FALSE(config.Load(root.Path("Config/bad.xml")));
    EXPECT_FALSE(config.Load(root.Path("Config/missing.xml")));
    EXPECT_EQ(config.Count(), 1u);
    // One line for the malformed file and one for the missing file.
    EXPECT_EQ(log.Count("Editor settings not read"), 2);
}

TEST_F(EditorConfigTest, SaveIntoReadOnlyFolderFailsAndKeepsTheOldFile)
{
    config.Set("Old", "1");
    // A folder nobody may create files in, whoever runs the test.
    EXPECT_FALSE(config.Save("/proc/Editor.config.xml"));
    // Permission bits do not hold root back, so the rest would prove nothing there.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_TRUE(config.Save(root.Path("Config/Editor.config.xml")));
    const std::string before = root.Read("Config/Editor.config.xml");
    // Without the write bit no file can be created in the folder or renamed into it, though the
    // old file itself is still writable.
    chmod(root.Path("Config").c_str(), 0555);
    config.Set("New", "2");
    EXPECT_FALSE(config.Save(root.Path("Config/Editor.config.xml")));
    // Restored before the remaining checks so the folder can be cleaned up. The check above is an
    // EXPECT, which lets a failure still reach this line.
    chmod(root.Path("Config").c_str(), 0755);
    EXPECT_EQ(root.Read("Config/Editor.config.xml"), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path("Config")), {}), 1);
}

TEST_F(EditorConfigTest, SaveOverAFolderFailsWithoutLeavingTemporaryFiles)
{
    // A folder already has the target's name, so a finished file cannot be moved over it.
    std::filesystem::create_directories(root.Path("Config/Taken.xml"));
    config.Set("A", "1");
    EXPECT_FALSE(config.Save(root.Path("Config/Taken.xml")));
    // The two entries are the Taken.xml folder and one the staged folder already holds; a leftover
    // temporary file would make three.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(root.Path("Config")), {}), 2);
}

TEST_F(EditorConfigTest, WorkspaceZoomStaysInTheViewsRange)
{
    EXPECT_EQ(ReadWorkspaceView(config, 99).zoom, 1.0f);
    config.Set("Workspace99PanX", "40");
    EXPECT_EQ(ReadWorkspaceView(config, 99).panX, 0.0f) << "the pan is read only with a zoom";
    // The first pair fixes the element type for the plain braces after it. Zooms are clamped to
    // 0.25 through 3: "-2" rises to 0.25, "1e9" drops to 3, and "nan" ends at the lower bound like
    // "0".
    for (auto [text, zoom] : {std::pair{"0", 0.25f}, {"-2", 0.25f}, {"nan", 0.25f}, {"1e9", 3.0f}, {"1.5", 1.5f}}) {
        config.Set("Workspace99Zoom", text);
        EXPECT_EQ(ReadWorkspaceView(config, 99).zoom, zoom) << text;
    }
    // The pan stored earlier counts now that a zoom is present.
    EXPECT_EQ(ReadWorkspaceView(config, 99).panX, 40.0f);
    WriteWorkspaceView(config, 2, {2.0f, -5, 6});
    EXPECT_EQ(config.GetFloat("Workspace2Zoom"), 2.0f);
    EXPECT_EQ(config.GetFloat("Workspace2PanY"), 6.0f);
}

} // namespace

TEST_F(EditorConfigTest, ACorruptRecentFileCountReadsOnlyTheEntriesStored)
{
    // Written by hand or damaged: a count far beyond the entries there are.
    root.Write("Projects/A.tes", "a");
    root.Write("Projects/B.tes", "b");
    // The count only limits how many entries are read: both huge values give the two stored paths,
    // and -5 gives none although the items exist.
    for (int count : {INT_MAX, 2000000000, -5}) {
        config.SetInt("MRUCount", count);
        config.Set("MRUItem#0", root.Path("Projects/A.tes"));
        config.Set("MRUItem#1", root.Path("Projects/B.tes"));
        RecentFileList list;
        list.Load(config);
        const std::vector<std::string> expected =
            count > 0 ? std::vector<std::string>{root.Path("Projects/A.tes"), root.Path("Projects/B.tes")}
                      : std::vector<std::string>{};
        EXPECT_EQ(list.GetPaths(), expected) << count;
    }
}
