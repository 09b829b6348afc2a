// The story clipboard's documents and name rules, without windows.
#include "story/app/StoryClipboard.h"
#include "engine/core/MarkupWalk.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"

#include <gtest/gtest.h>

namespace {

using StoryClipboard::Contents;

// Gives the clipboard code markup texts and pages built in memory, and checks what it reads,
// writes and names. Read takes a text and a flag telling whether the screens list or the outline
// is asking; it returns a kind, the pages and, if nothing can be pasted, a problem to show. One
// test uses a page nested a million elements deep, which would exhaust the stack of code that
// recursed once per level. The last test covers the name helpers, which work on plain strings.
TEST(StoryClipboard, ReadsOnlyTheDocumentsOfItsOwnListAndSaysWhyNot)
{
    // The line break is written as a character reference because an XML parser turns a literal one
    // in an attribute into a blank, which would leave the flattening untested.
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
    // The page count of the chapter row is that of the pages inside it. A text that breaks off is
    // reported like one without usable content, in words that follow the asking list: "holds no
    // screens" for the screens list. The last row is too long because its blanks alone fill the
    // limit and the tags come on top.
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
        // Failure messages show the first 60 bytes, since one row is as long as the whole limit.
        const std::string shown = c.text.substr(0, 60);
        EXPECT_EQ(read.kind, c.kind) << shown;
        EXPECT_EQ(read.pages.size(), c.pages) << shown;
        // Matches a part of the message, so the words around it can change without breaking the
        // test.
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
    // A page written and read back within one project must not count as foreign.
    EXPECT_FALSE(StoryClipboard::Read(text, false).fromOtherProject);
    const std::string here = std::to_string(tesProjectManager::Get()->GetUID());
    // Adding 1 gives a uid that is sure to differ from the open project's.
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
    // The uid is compared with the original thread's: unlike a pasted screen, which gets a new
    // uid, a thread inside a duplicate keeps its own.
    EXPECT_EQ(copy->GetThreads()[0]->GetUID(), thread->GetUID());
    EXPECT_EQ(copy->GetThreads()[0]->GetName(), "Side");

    tesScreenPage screen;
    screen.SetName("Menu");
    screen.SetExclusive(true);
    const std::unique_ptr<tesPage> screenCopy = StoryClipboard::Duplicate(&screen);
    ASSERT_NE(screenCopy, nullptr);
    // An ASSERT and not an EXPECT, because the cast below is valid just for kind 1, the screen
    // pages.
    ASSERT_EQ(screenCopy->GetKind(), 1);
    EXPECT_TRUE(static_cast<tesScreenPage*>(screenCopy.get())->IsExclusive());
}

// A page from another project whose object nests `depth` elements inside it (an unknown tag, so a build would
// stop at the first), with an action naming a thread the page lacks.
std::string DeepPageText(size_t depth)
{
    std::string text = "<Tessivo project=\"123456\"><Page name=\"Deep\"><Scene><Layer name=\"L\">"
                       "<Image name=\"outer\">";
    // Each level adds 7 bytes, 3 for the opening tag and 4 for the closing one; the 200 leave room
    // for the end of the document. A million levels thus take about 7,000,000 bytes.
    text.reserve(text.size() + depth * 7 + 200);
    for (size_t i = 0; i < depth; ++i) text += "<b>";
    for (size_t i = 0; i < depth; ++i) text += "</b>";
    return text + "</Image></Layer></Scene><Action type=\"thread\" thread=\"Elsewhere\"/></Page></Tessivo>";
}

// How many levels of elements lie below the cursor's element.
size_t Depth(hcXML& xml)
{
    // NextInSubtree moves the cursor and updates depth through its reference. As depth falls again
    // when the walk climbs, the largest value is kept apart. An element with nothing inside gives
    // 0.
    size_t depth = 0, deepest = 0;
    while (NextInSubtree(xml, depth)) deepest = std::max(deepest, depth);
    return deepest;
}

TEST(StoryClipboard, MarkupNestedAMillionDeepIsWalkedWithoutRecursionAndCutWhenPasted)
{
    // Just under the 8 MiB cap.
    const std::string text = DeepPageText(1000000);
    // Checked first, because a text over the limit would be refused as too long and the cutting
    // would not be reached.
    ASSERT_LT(text.size(), StoryClipboard::kMaxTextBytes);
    tesStoryManager story;

    // A page that holds the nesting as it came (read without the clipboard's cut): the check for references of
    // another project walks all of it.
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(text));
        ASSERT_TRUE(xml.EnterChild("Page"));
        tesPage page;
        ASSERT_TRUE(page.Load(&xml));
        const std::vector<std::string> missing = StoryClipboard::UnresolvedReferences(&page, story);
        // The story is empty and the page has no thread called "Elsewhere", so the action's
        // reference is the one thing reported.
        EXPECT_EQ(missing, std::vector<std::string>{"thread 'Elsewhere'"});
    }

    // Pasted, the page keeps no more levels below its object than a scene build loads.
    const Contents read = StoryClipboard::Read(text, false);
    ASSERT_EQ(read.pages.size(), 1u);
    // Nearly a million levels are dropped but the count is 1, so it does not count levels.
    EXPECT_EQ(read.cut, 1);
    tesScene* scene = read.pages[0]->GetScene();
    ASSERT_EQ(scene->GetLayerCount(), 1u);
    ASSERT_EQ(scene->GetLayer(0)->GetObjectCount(), 1u);
    tesObject* outer = scene->GetLayer(0)->GetObject(0);
    hcXML markup(outer->GetMarkup());
    // Equality shows that the cut falls exactly at the limit, neither dropping a level a build
    // would load nor keeping one more.
    EXPECT_EQ(Depth(markup), size_t(hcObject::MarkupNesting::kMaxDepth));
    // The action stands after the deep object in the text, so finding it shows that the cut did
    // not lose what follows.
    EXPECT_EQ(read.pages[0]->GetActions().GetCount(), 1u);

    // Shallower pages arrive whole.
    EXPECT_EQ(StoryClipboard::Read(DeepPageText(200), false).cut, 0);
}

TEST(StoryClipboard, NameRules)
{
    // A "\r\n" pair counts as one break and gives one blank, while a lone "\n" or "\r" gives one
    // each. A tab becomes a blank, the bell character is dropped, and the bytes of a UTF-8 letter
    // pass unchanged.
    const std::pair<std::string, std::string> flattened[] = {
        {"plain", "plain"}, {"a\r\nb", "a b"}, {"a\nb\rc", "a b c"}, {"tab\there", "tab here"},
        {"bell\x07!", "bell!"}, {"caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const auto& [in, out] : flattened) EXPECT_EQ(StoryClipboard::FlattenName(in), out) << in;
    EXPECT_TRUE(StoryClipboard::IsBlankName(""));
    EXPECT_TRUE(StoryClipboard::IsBlankName("   "));
    EXPECT_FALSE(StoryClipboard::IsBlankName(" a "));
    EXPECT_EQ(StoryClipboard::FirstFreeName("Screen", {}), "Screen 1");
    // Counting starts at 1 and takes the first gap, whatever the order of the list: 1, 2 and 4 are
    // taken, so 3 is free.
    EXPECT_EQ(StoryClipboard::FirstFreeName("Screen", {"Screen 2", "Screen 1", "Screen 4"}), "Screen 3");
    // Whole names are compared, so "Thread 10" does not block "Thread 1".
    EXPECT_EQ(StoryClipboard::FirstFreeName("Thread", {"Thread 10", "Other"}), "Thread 1");
    EXPECT_EQ(StoryClipboard::UniqueName("Menu", {"Save"}), "Menu");
    // A free name is returned without a number. A taken one is numbered from 2, and as "Menu 2" is
    // taken as well, the result is "Menu 3".
    EXPECT_EQ(StoryClipboard::UniqueName("Menu", {"Menu", "Menu 2"}), "Menu 3");
}

} // namespace
