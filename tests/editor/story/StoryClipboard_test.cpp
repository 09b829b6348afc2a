// The story clipboard's documents and name rules, without windows.
#include "story/app/StoryClipboard.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesThread.h"

#include <gtest/gtest.h>

namespace {

using StoryClipboard::Contents;

TEST(StoryClipboard, ReadsOnlyTheDocumentsOfItsOwnListAndSaysWhyNot)
{
    const std::string page = "<Tessivo><Page name=\"A\"/><Page name=\"B&#10;C\"/></Tessivo>";
    const std::string screens = "<Tessivo><Screen name=\"Menu\"/><Screen name=\"Save\"/></Tessivo>";
    const std::string chapter = "<Tessivo><Chapter name=\"Act\" closed=\"true\"><Page name=\"A\"/></Chapter></Tessivo>";
    struct Case
    {
        std::string text;
        bool screens;
        Contents::Kind kind;
        size_t pages;
        const char* problem;
    };
    const Case cases[] = {
        {page, false, Contents::Pages, 2, ""},
        {chapter, false, Contents::Chapter, 1, ""},
        {screens, true, Contents::Screens, 2, ""},
        {screens, false, Contents::Nothing, 0, "cannot be pasted into the story outline"},
        {page, true, Contents::Nothing, 0, "cannot be pasted into the screens list"},
        {"<Tessivo/>", false, Contents::Nothing, 0, "holds no pages or chapters"},
        {"<Other><Page/></Other>", false, Contents::Nothing, 0, "holds no pages or chapters"},
        {"<Tessivo><Page", true, Contents::Nothing, 0, "holds no screens"},
        {"<!DOCTYPE Tessivo [<!ENTITY e \"x\">]><Tessivo><Page name=\"&e;\"/></Tessivo>", false, Contents::Nothing, 0,
         "declares a document type"},
        {"<Tessivo>" + std::string(StoryClipboard::kMaxTextBytes, ' ') + "</Tessivo>", false, Contents::Nothing, 0,
         "too long"},
    };
    for (const Case& c : cases) {
        const Contents read = StoryClipboard::Read(c.text, c.screens);
        const std::string shown = c.text.substr(0, 60);
        EXPECT_EQ(read.kind, c.kind) << shown;
        EXPECT_EQ(read.pages.size(), c.pages) << shown;
        EXPECT_NE(read.problem.find(c.problem), std::string::npos) << shown << ": " << read.problem;
        if (c.kind == Contents::Screens) {
            for (const auto& p : read.pages) EXPECT_EQ(p->GetKind(), 1);
        }
    }
    const Contents chapterRead = StoryClipboard::Read(chapter, false);
    EXPECT_EQ(chapterRead.chapterName, "Act");
    EXPECT_TRUE(chapterRead.chapterClosed);
    // A name with a line break arrives flattened.
    EXPECT_EQ(StoryClipboard::Read(page, false).pages[1]->GetName(), "B C");
}

TEST(StoryClipboard, NamesTheProjectItCameFromAsTheActionListDoes)
{
    tesPage page("Here");
    const std::string text = StoryClipboard::WritePage(&page);
    EXPECT_FALSE(StoryClipboard::Read(text, false).fromOtherProject);
    const std::string here = std::to_string(tesProjectManager::Get()->GetUID());
    const std::string other = std::to_string(tesProjectManager::Get()->GetUID() + 1);
    EXPECT_NE(text.find("project-uid=\"" + here + "\""), std::string::npos) << text;
    // Texts copied before the attribute had its present name are still read.
    const std::pair<std::string, bool> roots[] = {
        {"<Tessivo project-uid=\"" + other + "\">", true},
        {"<Tessivo project=\"" + other + "\">", true},
        {"<Tessivo project=\"" + here + "\">", false},
        {"<Tessivo>", false},
    };
    for (const auto& [root, foreign] : roots)
        EXPECT_EQ(StoryClipboard::Read(root + "<Page name=\"A\"/></Tessivo>", false).fromOtherProject, foreign) << root;
}

TEST(StoryClipboard, ADuplicateKeepsThreadUidsAndKindAndAddsCopyToTheName)
{
    tesPage page("Intro");
    auto* thread = new tesThread(&page);
    thread->SetName("Side");
    page.AddThread(thread);
    const std::unique_ptr<tesPage> copy = StoryClipboard::Duplicate(&page);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Intro copy");
    ASSERT_EQ(copy->GetThreads().size(), 1u);
    EXPECT_EQ(copy->GetThreads()[0]->GetUID(), thread->GetUID());
    EXPECT_EQ(copy->GetThreads()[0]->GetName(), "Side");

    tesScreenPage screen;
    screen.SetName("Menu");
    screen.SetExclusive(true);
    const std::unique_ptr<tesPage> screenCopy = StoryClipboard::Duplicate(&screen);
    ASSERT_NE(screenCopy, nullptr);
    ASSERT_EQ(screenCopy->GetKind(), 1);
    EXPECT_TRUE(static_cast<tesScreenPage*>(screenCopy.get())->IsExclusive());
}

TEST(StoryClipboard, NameRules)
{
    const std::pair<std::string, std::string> flattened[] = {
        {"plain", "plain"}, {"a\r\nb", "a b"}, {"a\nb\rc", "a b c"}, {"tab\there", "tab here"},
        {"bell\x07!", "bell!"}, {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [in, out] : flattened) EXPECT_EQ(StoryClipboard::FlattenName(in), out) << in;
    EXPECT_TRUE(StoryClipboard::IsBlankName(""));
    EXPECT_TRUE(StoryClipboard::IsBlankName("   "));
    EXPECT_FALSE(StoryClipboard::IsBlankName(" a "));
    EXPECT_EQ(StoryClipboard::FirstFreeName("Screen", {}), "Screen 1");
    EXPECT_EQ(StoryClipboard::FirstFreeName("Screen", {"Screen 2", "Screen 1", "Screen 4"}), "Screen 3");
    EXPECT_EQ(StoryClipboard::FirstFreeName("Thread", {"Thread 10", "Other"}), "Thread 1");
    EXPECT_EQ(StoryClipboard::UniqueName("Menu", {"Save"}), "Menu");
    EXPECT_EQ(StoryClipboard::UniqueName("Menu", {"Menu", "Menu 2"}), "Menu 3");
}

} // namespace
