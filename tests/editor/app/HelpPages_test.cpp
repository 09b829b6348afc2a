/*
 * Checks how a help page name becomes a URL and reaches the browser. A replaced launcher records
 * URLs instead of starting a browser, and message boxes are answered by test hooks. Names are
 * vetted first, then the page is looked for under the root folder, and a missing page leads to a
 * question about the online copy.
 */
#include "editor/app/HelpPages.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/RootFolder.h"
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

#include <vector>

namespace {

struct HelpPagesTest : testing::Test
{
    std::vector<std::string> opened;
    void SetUp() override
    {
        SetBrowserLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    void TearDown() override
    {
        // The launcher holds a pointer to this fixture, so it must be cleared before the fixture
        // is destroyed. The root folder and the settings instance are shared too and would carry
        // over into the next test.
        SetBrowserLauncher({});
        SetRootFolder("");
        EditorConfig::DestroyInstance();
    }
};

TEST_F(HelpPagesTest, PageWithAnchorOpensAsEscapedFileUrl)
{
    SetRootFolder("/tmp/my root/");
    EXPECT_EQ(HelpPageUrl(GetRootFolder(), "index.html#intro"), "file:///tmp/my%20root/Help/index.html#intro");
    // A "#" in a folder name becomes %23, so only the one before an anchor stays a separator.
    EXPECT_EQ(HelpPageUrl("/r/#50%/\xC3\xA9/", "a.html"), "file:///r/%2350%25/%c3%a9/Help/a.html");
}

TEST_F(HelpPagesTest, ExistingPageIsOpenedInTheBrowser)
{
    editortest::StagedRoot root("my root");
    SetRootFolder(root.folder);
    EXPECT_TRUE(OpenHelpPage("index.html#intro"));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("file:///", 0), 0u);
    EXPECT_NE(opened[0].find("/my%20root%20"), std::string::npos) << opened[0];
    // 21 is the length of "Help/index.html#intro".
    EXPECT_EQ(opened[0].substr(opened[0].size() - 21), "Help/index.html#intro") << opened[0];
}

TEST_F(HelpPagesTest, NamesThatLeaveTheHelpFolderOpenNothing)
{
    editortest::StagedRoot root;
    SetRootFolder(root.folder);
    for (const char* page : {"../x", "../../etc/passwd", "/etc/passwd", "a/../b.html", "a//b.html", "a/", "..", ".hidden", "", "#", "x#a/b",
                             "index.html#a b", "in dex.html"}) {
        EXPECT_FALSE(IsHelpPageName(page)) << page;
        // No dialog is expected here: a refused name must return before the online question a
        // missing page brings up.
        EXPECT_FALSE(OpenHelpPage(page)) << page;
    }
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(IsHelpPageName("hint_noaudio.html"));
    EXPECT_TRUE(IsHelpPageName("tes_actor.html#states-2"));
    EXPECT_TRUE(IsHelpPageName("angel_docs/doc_datatypes.html#int"));
}

TEST_F(HelpPagesTest, MissingPageOffersTheOnlineVersion)
{
    editortest::StagedRoot root;
    SetRootFolder(root.folder);
    EditorConfig::Get()->Set(kOnlineHelpSetting, "https://help.example/");
    wxTEST_DIALOG(EXPECT_FALSE(OpenHelpPage("missing.html#top")), wxExpectModal<wxMessageDialog>(wxNO));
    // Checked between the two answers, because the list keeps growing within a test.
    EXPECT_TRUE(opened.empty());
    wxTEST_DIALOG(EXPECT_TRUE(OpenHelpPage("missing.html#top")), wxExpectModal<wxMessageDialog>(wxYES));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://help.example/missing.html#top");
}

TEST_F(HelpPagesTest, BrowserThatDoesNotStartIsReported)
{
    editortest::StagedRoot root;
    SetRootFolder(root.folder);
    SetBrowserLauncher([](const std::string&) { return false; });
    // The page exists in the staged folder, so the message comes from the launcher's false result.
    wxTEST_DIALOG(EXPECT_FALSE(OpenHelpPage("index.html")), wxExpectModal<wxMessageDialog>(wxOK));
}

} // namespace
