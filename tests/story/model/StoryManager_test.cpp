// The story manager: page uids and references, structural changes with their hooks, global layers, screens,
// the edit position, and reading and writing the "Story" element.
#include "engine/core/hcXML.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesPageUID.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesThread.h"
#include "StoryTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Records every hook as "Hook(name)".
struct HookLog : hcObserver<tesStoryManager>
{
    // Kept in the order of arrival. Tests clear it after their setup and then compare the whole
    // list, so an extra or reordered hook fails them just as a missing one does.
    std::vector<std::string> calls;
    // The selection hooks also report having no current page, which arrives here as null, so null
    // needs a text of its own instead of a GetName call.
    static std::string Name(tesPage* page) { return page != nullptr ? page->GetName() : "none"; }
    void OnPageAdded(tesPage* p) override { calls.push_back("PageAdded(" + Name(p) + ")"); }
    void OnPageRemoving(tesPage* p) override { calls.push_back("PageRemoving(" + Name(p) + ")"); }
    void OnPageRemoved(tesPage* p) override { calls.push_back("PageRemoved(" + Name(p) + ")"); }
    void OnPageDeselected(tesPage* p) override { calls.push_back("PageDeselected(" + Name(p) + ")"); }
    void OnPageSelected(tesPage* p) override { calls.push_back("PageSelected(" + Name(p) + ")"); }
    void OnChapterAdded(tesChapter* c) override { calls.push_back("ChapterAdded(" + c->GetName() + ")"); }
    void OnChapterRemoved(tesChapter* c) override { calls.push_back("ChapterRemoved(" + c->GetName() + ")"); }
    void OnThreadAdded(tesThread* t) override { calls.push_back("ThreadAdded(" + t->GetName() + ")"); }
    void OnThreadRemoved(tesThread* t) override { calls.push_back("ThreadRemoved(" + t->GetName() + ")"); }
    void OnScreenAdded(tesScreenPage* s) override { calls.push_back("ScreenAdded(" + s->GetName() + ")"); }
    void OnScreenRemoved(tesScreenPage* s) override { calls.push_back("ScreenRemoved(" + s->GetName() + ")"); }
};

// The order of the members matters: story is bound to the manager inside scope, so scope has to be
// constructed first. Members are destroyed in reverse, which leaves the manager alive until hooks
// is gone.
struct Story : ::testing::Test
{
    StoryScope scope;
    tesStoryManager& story = scope.Story();
    HookLog hooks;

    Story() { story.AddObserver(&hooks); }
    // This body runs before the members are destroyed, so the manager and the observer both still
    // exist when they are separated.
    ~Story() override { story.RemoveObserver(&hooks); }

    // Replaces the story with one parsed from body, which is the content of the "Story" element
    // without the element itself. A failed ASSERT_TRUE returns from this helper alone: the test is
    // marked as failed, but its next lines still run against the story as it was.
    void ReadStory(const std::string& body)
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse("<Story>" + body + "</Story>"));
        story.Read(&xml);
    }
    std::string WrittenStory()
    {
        hcXML xml("Story");
        story.Write(&xml);
        return xml.ToString();
    }
    // A chapter with pages named after the given names.
    tesChapter* Chapter(const std::string& name, std::initializer_list<const char*> pages)
    {
        tesChapter* chapter = story.AddChapter(name);
        for (const char* page : pages) chapter->AddPage(new tesPage(page), false);
        return chapter;
    }
};

} // namespace

// The counter follows the highest stored uid. 12 and 40 are kept, so the page without a uid gets
// 41 and the next one would be 42. Clearing the story puts the counter back to 10, which a page
// constructed on its own then takes, without being added to a chapter.
TEST_F(Story, PageUidsRiseOverWhatTheFileStores)
{
    ReadStory(R"(<Chapter name="c"><Page name="a" uid="12"/><Page name="b" uid="40"/><Page name="c"/></Chapter>)");
    tesChapter* chapter = story.GetChapter(0);
    ASSERT_NE(chapter, nullptr);
    EXPECT_EQ(chapter->GetPage(0)->GetUID(), 12u);
    EXPECT_EQ(chapter->GetPage(1)->GetUID(), 40u);
    EXPECT_EQ(chapter->GetPage(2)->GetUID(), 41u);
    EXPECT_EQ(story.PeekPageUID(), 42u);
    story.Clear();
    tesPage page("new");
    EXPECT_EQ(page.GetUID(), 10u);
}

// The page without a uid stands in front of the chapter that stores 10, 11 and 12. Numbering it as
// soon as it is read would give it 10, the same as the next page, so the stored uids of the whole
// file have to count before a new one is issued.
TEST_F(Story, AStoredUidIsNeverHandedOutAgain)
{
    ReadStory(R"(<Chapter><Page name="p"/></Chapter><Chapter><Page uid="10"/><Page uid="11"/><Page uid="12"/></Chapter>)");
    std::vector<tesPage*> pages;
    story.CollectPages(pages);
    ASSERT_EQ(pages.size(), 4u);
    // Starts at 1 because page 0 is the one that was given a uid; it is compared with the three
    // stored ones.
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_NE(pages[0]->GetUID(), pages[i]->GetUID());
}

// A stored uid is replaced when it is -1, the highest unsigned value, or when it is as low as 2,
// which is a relative reference. The highest uid kept is 30, so pages a and b become 31 and 32 and
// the counter stands at 33.
TEST_F(Story, ReservedOrWrappingUidsAreReplaced)
{
    ReadStory(R"(<Chapter><Page name="a" uid="-1"/><Page name="b" uid="2"/><Page name="c" uid="30"/><Page name="d" uid="30"/></Chapter>)");
    tesChapter* chapter = story.GetChapter(0);
    EXPECT_EQ(chapter->GetPage(0)->GetUID(), 31u);
    EXPECT_EQ(chapter->GetPage(1)->GetUID(), 32u);
    EXPECT_EQ(story.PeekPageUID(), 33u);
    // Duplicates are kept: the first page answers, and the reader is warned.
    EXPECT_EQ(story.GetPageByUID(30), chapter->GetPage(2));
    // The total fits one warning for each of the two replaced uids and one for the second page
    // stored as 30.
    EXPECT_EQ(scope.Warnings().size(), 3u);

    // A uid at the top of the range leaves the counter nowhere to go: new uids start over above the references.
    ReadStory(R"(<Chapter><Page uid="-2"/></Chapter><Chapter><Page name="x"/><Page name="y"/></Chapter>)");
    // Index 1 is the chapter of x and y, because reading replaces the story read before. -2 is
    // 4294967294 in 32 unsigned bits: the next value is 4294967295, which is reserved, and the one
    // after wraps to 0, which is a reference.
    for (tesPage* page : story.GetChapter(1)->GetPages()) {
        EXPECT_GE(page->GetUID(), tesStoryManager::kFirstPageUID);
        EXPECT_NE(page->GetUID(), UINT32_MAX);
    }
    EXPECT_NE(story.GetChapter(1)->GetPage(0)->GetUID(), story.GetChapter(1)->GetPage(1)->GetUID());
}

TEST_F(Story, AUidAtTheTopOfTheRangeNeverLeadsToADuplicate)
{
    // Both decimal forms of one stored uid; the counter then has nowhere to go and starts again at 10, which
    // is taken. The page without a uid must get a free one, and the page stored as 10 must keep answering.
    for (const char* top : {"4294967294", "-2"}) {
        // The two texts name the same 32 bits: 4294967296 - 2 = 4294967294. The second round reads
        // over the story of the first, so it also shows that nothing of the old uids is left
        // behind.
        ReadStory(std::string(R"(<Chapter><Page name="ten" uid="10"/><Page name="top" uid=")") + top +
                  R"("/><Page name="new"/></Chapter><Screens><Screen name="s" uid="11"/></Screens>)");
        tesChapter* chapter = story.GetChapter(0);
        tesPage* ten = chapter->GetPage(0);
        tesPage* high = chapter->GetPage(1);
        tesPage* fresh = chapter->GetPage(2);
        EXPECT_EQ(high->GetUID(), 4294967294u) << top;
        EXPECT_TRUE(tesPageUID::IsUsable(fresh->GetUID())) << top;
        // 11 belongs to the screen. Screens and chapter pages share one range of uids, so a search
        // for a free one that looked at chapters alone could hand out 11.
        for (uint32_t taken : {10u, 11u, 4294967294u}) EXPECT_NE(fresh->GetUID(), taken) << top;
        EXPECT_EQ(story.GetPageByUID(10), ten) << top;
        // References are signed, so a uid in the upper half of the range has to be converted
        // before the lookup: 4294967294 is looked up as -2.
        EXPECT_EQ(story.GetPageByUID(tesPageUID::ToReference(4294967294u)), high) << top;
        // Uids issued later in the editor are free too, and the file keeps the stored form.
        tesPage later("later");
        for (tesPage* page : {ten, high, fresh}) EXPECT_NE(later.GetUID(), page->GetUID()) << top;
        EXPECT_NE(later.GetUID(), 11u) << top;
        // The signed form is written whichever of the two forms was read.
        EXPECT_NE(WrittenStory().find(R"(name="top" uid="-2")"), std::string::npos) << top;
    }
}

// Small numbers are references relative to the current page: 1 is the next page of the same
// chapter and 2 the first page of the next chapter. They have to be resolved again after each
// selection, as the same number then means another page.
TEST_F(Story, PageReferences)
{
    tesChapter* one = Chapter("one", {"a", "b"});
    tesChapter* two = Chapter("two", {"c"});
    story.SelectPage(one->GetPage(0), nullptr);
    EXPECT_EQ(story.GetPageByUID(0), nullptr);
    EXPECT_EQ(story.GetPageByUID(1), one->GetPage(1));
    EXPECT_EQ(story.GetPageByUID(2), two->GetPage(0));
    EXPECT_EQ(story.GetPageByUID(3), nullptr); // only while playing
    story.SelectPage(one->GetPage(1), nullptr);
    EXPECT_EQ(story.GetPageByUID(1), nullptr); // the chapter's last page
    story.SelectPage(two->GetPage(0), nullptr);
    EXPECT_EQ(story.GetPageByUID(2), nullptr); // the last chapter
    // Numbers above the references are looked up as uids, independent of the page that is
    // selected.
    EXPECT_EQ(story.GetPageByUID(static_cast<int32_t>(one->GetPage(1)->GetUID())), one->GetPage(1));

    story.AddChapter("empty");
    tesChapter* four = Chapter("four", {"d"});
    // Unlike reference 1, these two go on past the end of a chapter, and they skip the chapter
    // that has no pages. They give null at the two ends of the story.
    EXPECT_EQ(story.GetNextPage(two->GetPage(0)), four->GetPage(0));
    EXPECT_EQ(story.GetPreviousPage(four->GetPage(0)), two->GetPage(0));
    EXPECT_EQ(story.GetPreviousPage(one->GetPage(0)), nullptr);
    EXPECT_EQ(story.GetNextPage(four->GetPage(0)), nullptr);
}

// The two removals announce the loss of the current page differently. Removing the page itself
// sends PageRemoving first and no PageDeselected. Removing its chapter deselects the page but
// sends no removal hook for it, so an observer that keeps page pointers has to handle
// ChapterRemoved too. In both cases the selection is already empty when the final hook arrives.
TEST_F(Story, RemovingTheCurrentPageOrItsChapterDeselectsIt)
{
    tesChapter* one = Chapter("one", {"a", "b"});
    tesChapter* two = Chapter("two", {"c"});
    story.SelectPage(one->GetPage(0), nullptr);
    hooks.calls.clear();
    EXPECT_TRUE(story.RemovePage(one->GetPage(0), true));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageRemoving(a)", "PageSelected(none)", "PageRemoved(a)"}));
    EXPECT_EQ(story.GetCurrentPage(), nullptr);

    story.SelectPage(two->GetPage(0), nullptr);
    hooks.calls.clear();
    EXPECT_TRUE(story.RemoveChapter(two, true));
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageDeselected(c)", "PageSelected(none)", "ChapterRemoved(two)"}));
    // The chapter is no longer in the story, so a second removal is refused and the call returns
    // false, as it does for a null page.
    EXPECT_FALSE(story.RemoveChapter(two, false));
    EXPECT_FALSE(story.RemovePage(nullptr, false));
}

TEST_F(Story, InsertingSelectingAndThreads)
{
    tesChapter* one = Chapter("one", {"a"});
    hooks.calls.clear();
    auto* page = new tesPage("b");
    EXPECT_TRUE(story.InsertPage(page, one, 0));
    EXPECT_EQ(one->GetPage(0), page);
    auto* thread = new tesThread(page);
    thread->SetName("t");
    EXPECT_TRUE(story.AddThread(thread, page));
    EXPECT_EQ(story.GetCurrentThread(), thread);
    EXPECT_TRUE(story.RemoveThread(thread, true));
    EXPECT_EQ(story.GetCurrentThread(), nullptr);
    // Page b becomes current before ThreadAdded is sent. Removing the current thread then
    // deselects and selects b again although the page stays the same, so observers must cope with
    // both hooks naming one page. ThreadRemoved comes last, after the selection has let go of the
    // thread.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageAdded(b)", "PageDeselected(none)", "PageSelected(b)",
                                                     "ThreadAdded(t)", "PageDeselected(b)", "PageSelected(b)",
                                                     "ThreadRemoved(t)"}));
}

TEST_F(Story, ChaptersAndPageMovesAcrossThem)
{
    tesChapter* one = Chapter("one", {"a", "b"});
    tesChapter* two = Chapter("two", {"c", "d"});
    // Without a chapter to insert after there is no position, so no chapter is made; the index
    // checked below would otherwise be off.
    EXPECT_EQ(story.InsertChapterAfter("x", nullptr), nullptr);
    // The new chapter takes index 1 and pushes "two" to index 2, which gives the page moves below
    // an empty chapter to pass through.
    tesChapter* middle = story.InsertChapterAfter("middle", one);
    ASSERT_EQ(story.GetChapterIndex(middle), 1);
    EXPECT_FALSE(middle->IsClosed());

    tesPage* c = two->GetPage(0);
    hooks.calls.clear();
    // Up from the first page of a chapter: into the previous chapter, even an empty one.
    EXPECT_TRUE(story.MovePageUp(c));
    EXPECT_EQ(c->GetChapter(), middle);
    EXPECT_TRUE(story.MovePageUp(c));
    EXPECT_EQ(one->GetPages().back(), c);
    EXPECT_EQ(c->GetChapter(), one);
    // Moving a page, even into another chapter, sends no hooks, so code that shows the order of
    // pages has to refresh itself after a move.
    EXPECT_TRUE(hooks.calls.empty());
    tesPage* last = two->GetPages().back();
    // The last page of the last chapter has nowhere to go, and a refused move leaves it in its
    // chapter.
    EXPECT_FALSE(story.MovePageDown(last));
    EXPECT_EQ(last->GetChapter(), two);

    // The order is one, middle, two. The first chapter cannot go up and the last cannot go down;
    // moving "one" down gives middle, one, two.
    EXPECT_FALSE(story.MoveChapterUp(one));
    EXPECT_TRUE(story.MoveChapterDown(one));
    EXPECT_EQ(story.GetChapter(1), one);
    EXPECT_FALSE(story.MoveChapterDown(two));
}

TEST_F(Story, ChapterPageOperations)
{
    tesChapter chapter("c");
    EXPECT_EQ(chapter.GetPageAfter(nullptr), nullptr);
    auto* a = new tesPage("a");
    auto* b = new tesPage("b");
    auto* c = new tesPage("c");
    chapter.AddPage(a, false);
    // The second argument is the page to insert after, which gives a, c. Inserting b at index 1
    // then makes it a, b, c, the order the checks below rely on.
    chapter.InsertPage(c, a);
    chapter.InsertPageAt(b, 1);
    // With null as the page, both directions answer with the first page, whereas the empty chapter
    // above had none to give.
    EXPECT_EQ(chapter.GetPageAfter(nullptr), a);
    EXPECT_EQ(chapter.GetPageBefore(nullptr), a);
    EXPECT_EQ(chapter.GetPageAfter(a), b);
    EXPECT_EQ(chapter.GetPageBefore(a), nullptr);
    // The call returns true although c is already last and stays at index 2, unlike the story's
    // own MovePageDown, which returns false at the end of the story.
    EXPECT_TRUE(chapter.MovePageDown(c));
    EXPECT_EQ(chapter.GetPageIndex(c), 2);
    // The index is the one the page has after the move: a goes from 0 to 2, leaving b, c, a.
    chapter.MovePageTo(a, 2);
    EXPECT_EQ(chapter.GetPageIndex(a), 2);
    // With three pages, index 3 is one past the end and gives null.
    EXPECT_EQ(chapter.GetPage(3), nullptr);
    EXPECT_EQ(b->GetChapter(), &chapter);
}

TEST_F(Story, ScreensFromEveryScreensElementAreWrittenAsOne)
{
    ReadStory(R"(<Screens><Screen name="s1"/></Screens><Chapter name="c"/><Screens><Screen name="s2"/><Screen name="s3"/></Screens>)");
    EXPECT_EQ(story.GetScreens().size(), 3u);
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"ScreenAdded(s1)", "ScreenAdded(s2)", "ScreenAdded(s3)"}));
    const std::string text = WrittenStory();
    // The first and the last occurrence being the same means there is no second one. Two failed
    // searches would be equal as well, which is why the next check is needed.
    EXPECT_EQ(text.find("<Screens>"), text.rfind("<Screens>"));
    EXPECT_NE(text.find("<Screens>"), std::string::npos);

    tesScreenPage* s2 = *std::next(story.GetScreens().begin());
    story.SelectPage(s2, nullptr);
    tesEditPosition position = story.GetEditPosition();
    EXPECT_TRUE(position.isScreen);
    // For a screen the key is its uid, while for a chapter page it is the index in the chapter, so
    // isScreen has to be read before the key.
    EXPECT_EQ(position.pageKey, static_cast<int32_t>(s2->GetUID()));
    story.SelectPage(nullptr, nullptr);
    story.RestoreEditPosition(position);
    EXPECT_EQ(story.GetCurrentPage(), s2);

    hooks.calls.clear();
    EXPECT_TRUE(story.RemoveScreen(s2, true));
    // A screen that is current goes through the page hooks first and ends with ScreenRemoved in
    // place of PageRemoved.
    EXPECT_EQ(hooks.calls, (std::vector<std::string>{"PageRemoving(s2)", "PageSelected(none)", "ScreenRemoved(s2)"}));
}

TEST_F(Story, EditPositionOfAChapterPage)
{
    tesChapter* one = Chapter("one", {"a"});
    Chapter("two", {"b", "c"});
    // With nothing selected the chapter index is -1, so a position can be taken at any time.
    EXPECT_EQ(story.GetEditPosition().chapterIndex, -1);
    story.SelectPage(story.GetChapter(1)->GetPage(1), nullptr);
    const tesEditPosition position = story.GetEditPosition();
    EXPECT_EQ(position.chapterName, "two");
    EXPECT_EQ(position.pageName, "c");
    EXPECT_EQ(position.chapterIndex, 1);
    EXPECT_EQ(position.pageKey, 1);
    story.SelectPage(one->GetPage(0), nullptr);
    story.RestoreEditPosition(position);
    EXPECT_EQ(story.GetCurrentPage()->GetName(), "c");
    // There is no chapter 5, and no name to find one by, so restoring clears the selection instead
    // of leaving page c current.
    story.RestoreEditPosition(tesEditPosition{"", "", 5, 0, false});
    EXPECT_EQ(story.GetCurrentPage(), nullptr);
}

// Scenes refer to a global layer by name through an import. Making it local needs one scene to
// keep the content; the other scenes and screens lose their import.
TEST_F(Story, GlobalLayers)
{
    ReadStory(R"(<Global><Layer name="hud" uid="5"><Image name="i" texture="t"/></Layer></Global>)"
              R"(<Chapter><Page name="a"><Scene><Layer name="hud" import="true"/><Layer name="own" uid="1"/></Scene></Page>)"
              R"(<Page name="b"><Scene><Layer name="hud" import="true"/></Scene></Page></Chapter>)"
              R"(<Screens><Screen name="s"><Scene><Layer name="hud" import="true"/></Scene></Screen></Screens>)");
    tesSceneLayer* hud = story.FindGlobalLayer("hud");
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->IsGlobal());
    tesSceneLayer unnamed;
    // Adding gives 0 on success, 1 for a layer without a name and -1 for one that is global
    // already.
    EXPECT_EQ(story.AddGlobalLayer(&unnamed), 1);
    EXPECT_EQ(story.AddGlobalLayer(hud), -1);

    tesPage* a = story.GetChapter(0)->GetPage(0);
    tesPage* b = story.GetChapter(0)->GetPage(1);
    tesScreenPage* screen = story.GetScreens().front();
    // Without a scene to take it over, the layer stays global and nothing changes.
    EXPECT_EQ(story.RemoveGlobalLayer(hud, nullptr), -1);
    EXPECT_EQ(story.RemoveGlobalLayer(hud, a->GetScene()), 0);
    EXPECT_FALSE(hud->IsGlobal());
    EXPECT_EQ(story.FindGlobalLayer("hud"), nullptr);
    EXPECT_FALSE(b->GetScene()->ImportsLayer("hud"));
    EXPECT_FALSE(screen->GetScene()->ImportsLayer("hud"));
    // The kept scene now holds the layer's content itself.
    hcXML page("Page");
    a->Save(&page);
    const std::string text = page.ToString();
    // The image is now written inside the page, and no import may remain, since there is no global
    // layer left for it to find.
    EXPECT_NE(text.find("<Image name=\"i\" texture=\"t\" uid="), std::string::npos);
    EXPECT_EQ(text.find("import"), std::string::npos);
    EXPECT_EQ(WrittenStory().find("<Global>"), std::string::npos);

    // And it can become global again.
    EXPECT_EQ(story.AddGlobalLayer(hud), 0);
    // The scene that had kept the layer goes back to importing it, so the content is not held
    // twice.
    EXPECT_TRUE(a->GetScene()->ImportsLayer("hud"));
    EXPECT_NE(WrittenStory().find("<Global>"), std::string::npos);
}

// Layers can share a name, so taking one out of the scenes has to go by the layer itself. Going by
// the name "hud" would also remove the second layer from page b, although it is still global.
TEST_F(Story, MakingAGlobalLayerLocalLeavesOtherLayersOfTheSameName)
{
    ReadStory(R"(<Global><Layer name="hud" uid="1"/><Layer name="hud" uid="2"/></Global>)"
              R"(<Chapter><Page name="a"><Scene><Layer name="own" uid="3"/></Scene></Page>)"
              R"(<Page name="b"><Scene><Layer name="hud" import="true"/></Scene></Page></Chapter>)");
    ASSERT_EQ(story.GetGlobalLayers().size(), 2u);
    tesSceneLayer* first = story.GetGlobalLayers().front();
    tesSceneLayer* second = story.GetGlobalLayers().back();
    tesPage* a = story.GetChapter(0)->GetPage(0);
    tesPage* b = story.GetChapter(0)->GetPage(1);
    // Page b shows both layers of that name: the one read by name and the second, added by reference.
    b->GetScene()->AddLayer(second);
    ASSERT_EQ(b->GetScene()->GetLayerCount(), 2u);

    EXPECT_EQ(story.RemoveGlobalLayer(first, a->GetScene()), 0);
    ASSERT_EQ(b->GetScene()->GetLayerCount(), 1u);
    EXPECT_EQ(b->GetScene()->GetLayer(0), second);
    EXPECT_TRUE(second->IsGlobal());
    // The lookup by name found the first of the two before; with that one gone it reaches the
    // second.
    EXPECT_EQ(story.FindGlobalLayer("hud"), second);
}

namespace {
struct CommitCounter : hcObserver<tesActionNotifier>
{
    int commits = 0;
    void OnCommitEdits() override { ++commits; }
};
} // namespace

TEST_F(Story, LeavingAPageCommitsTheEditsOnIt)
{
    tesChapter* one = Chapter("one", {"a", "b"});
    CommitCounter counter;
    tesActionNotifier::Get()->AddObserver(&counter);
    story.SelectPage(one->GetPage(0), nullptr);
    // No page was selected before, so there was nothing to commit. Going from a to b commits once.
    EXPECT_EQ(counter.commits, 0);
    story.SelectPage(one->GetPage(1), nullptr);
    EXPECT_EQ(counter.commits, 1);
    // The notifier is shared and outlives this test's local counter, so the counter has to be
    // taken off before it goes out of scope.
    tesActionNotifier::Get()->RemoveObserver(&counter);
}

// Get() answers with the manager constructed last, and falls back to the earlier one when that is
// destroyed. Pages are constructed without being told their manager, so this decides which counter
// their uid comes from.
TEST_F(Story, TheLatestLiveStoryIssuesPageUids)
{
    EXPECT_EQ(tesStoryManager::Get(), &story);
    {
        tesStoryManager second;
        EXPECT_EQ(tesStoryManager::Get(), &second);
    }
    EXPECT_EQ(tesStoryManager::Get(), &story);
}
