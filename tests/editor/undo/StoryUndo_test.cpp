// Story undo commands against the model: chapters with their pages and asset uses, pages with the selection,
// moves across chapters, screens, threads and renames.
#include "UndoTestSupport.h"

#include "editor/app/StoryUndo.h"
#include "editor/app/UndoStack.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesThread.h"

#include <gtest/gtest.h>

namespace {

const char* const kUndoStory = R"(
<Chapter name="One"><Page name="A" uid="10" background="wall"/><Page name="B" uid="11"/></Chapter>
<Chapter name="Two"><Page name="C" uid="12" background="wall"/><Page name="D" uid="13" background="sky"><Thread name="Rain" uid="5"/></Page></Chapter>
<Chapter name="Three"><Page name="E" uid="14"/></Chapter>
<Screens><Screen name="Menu" uid="20"/><Screen name="Map" uid="21"/></Screens>)";

struct StoryUndoTest : undotest::StoryTest
{
    UndoStack& stack = *UndoStack::Get();
    void SetUp() override { Read(kUndoStory); }
    tesChapter* Chapter(uint32_t index) { return story->GetChapter(index); }
    tesPage* Page(uint32_t chapter, uint32_t index) { return story->GetChapter(chapter)->GetPage(index); }
    std::vector<std::string> ScreenNames() const
    {
        std::vector<std::string> names;
        for (const tesScreenPage* screen : story->GetScreens()) names.push_back(screen->GetName());
        return names;
    }
};

} // namespace

TEST_F(StoryUndoTest, DeletingAChapterUndoesWithItsPagesAndAssetUses)
{
    ASSERT_EQ(Uses("wall"), 2u);
    ASSERT_EQ(Uses("sky"), 1u);
    tesChapter* two = Chapter(1);
    auto* command = new tesUndoDestroyChapter(two);
    ASSERT_TRUE(story->RemoveChapter(two, false));
    stack.Push(command);
    EXPECT_EQ(stack.GetUndoLabel(), "Undo Delete chapter\tCtrl+Z");
    EXPECT_EQ(Uses("wall"), 1u);
    EXPECT_EQ(Uses("sky"), 0u);

    stack.Undo();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(Uses("wall"), 2u);
    EXPECT_EQ(Uses("sky"), 1u);
    EXPECT_FALSE(command->Owns());
    stack.Redo();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"One", "Three"}));
    EXPECT_EQ(Uses("wall"), 1u);
    EXPECT_EQ(Uses("sky"), 0u);
    EXPECT_TRUE(command->Owns());

    // Undone, then dropped by a new push: the chapter is the story's again and is not deleted.
    stack.Undo();
    auto* rename = new tesUndoRenameChapter(Chapter(0), "One", "First");
    Chapter(0)->SetName("First");
    stack.Push(rename);
    EXPECT_EQ(Chapter(1), two);
    EXPECT_EQ(two->GetPages().size(), 2u);

    // Deleted and never undone: clearing the history deletes it with its pages (checked in the sanitizer
    // build).
    tesChapter* three = Chapter(2);
    auto* deleteThree = new tesUndoDestroyChapter(three);
    story->RemoveChapter(three, false);
    stack.Push(deleteThree);
    stack.Clear();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"First", "Two"}));
}

TEST_F(StoryUndoTest, CreatedChaptersAndPagesReturnWhereTheyWereAtTheUndo)
{
    tesChapter* added = story->InsertChapterAfter("New", Chapter(0));
    stack.Push(new tesUndoCreateChapter(added));
    stack.Undo();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"One", "Two", "Three"}));
    stack.Redo();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"One", "New", "Two", "Three"}));

    // A page added to chapter One while B was current.
    story->SelectPage(Page(0, 1), nullptr);
    auto* page = new tesPage("P");
    ASSERT_TRUE(story->InsertPage(page, Chapter(0), 1));
    story->SelectPage(page, nullptr);
    stack.Push(new tesUndoCreatePage(page, Page(0, 2)));
    story->MovePageDown(Page(0, 0)); // A goes after the new page; the undo reads the page's index again
    stack.Undo();
    EXPECT_EQ(story->GetCurrentPage()->GetName(), "B");
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    stack.Redo();
    EXPECT_EQ(story->GetCurrentPage(), page);
    // Back at the front, where the move had put it, not at the place it was made.
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"P", "A", "B", "C", "D", "E"}));
}

TEST_F(StoryUndoTest, DeletedPagesComeBackSelectedAndMovesCrossChapters)
{
    tesPage* c = Page(1, 0);
    auto* command = new tesUndoDestroyPage(c);
    story->RemovePage(c, false);
    stack.Push(command);
    EXPECT_EQ(Uses("wall"), 1u);
    stack.Undo();
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(story->GetCurrentPage(), c);
    EXPECT_EQ(Uses("wall"), 2u);
    stack.Redo();
    EXPECT_EQ(story->GetCurrentPage(), nullptr);
    EXPECT_EQ(PageNames(), (std::vector<std::string>{"A", "B", "D", "E"}));

    // The last page of chapter One moved down lands at the front of Two; the undo brings it back.
    undotest::Notices notices;
    tesPage* b = Page(0, 1);
    story->MovePageDown(b);
    stack.Push(new tesUndoMovePageDown(b));
    ASSERT_EQ(b->GetChapter(), Chapter(1));
    stack.Undo();
    EXPECT_EQ(b->GetChapter(), Chapter(0));
    EXPECT_EQ(Chapter(0)->GetPageIndex(b), 1);
    stack.Redo();
    EXPECT_EQ(b->GetChapter(), Chapter(1));
    EXPECT_EQ(notices.story, (std::vector<int>{3, 3}));
}

TEST_F(StoryUndoTest, ScreensThreadsAndRenames)
{
    tesScreenPage* menu = story->GetScreens().front();
    auto* deleteMenu = new tesUndoDestroyScreen(menu);
    story->RemoveScreen(menu, false);
    stack.Push(deleteMenu);
    stack.Undo();
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"Map", "Menu"})) << "back at the end of the list";
    EXPECT_EQ(story->GetCurrentPage(), menu);
    stack.Redo();
    EXPECT_EQ(ScreenNames(), (std::vector<std::string>{"Map"}));

    tesPage* d = Page(1, 1);
    tesThread* rain = d->GetThreads().front();
    auto* deleteRain = new tesUndoDestroyThread(rain);
    story->RemoveThread(rain, false);
    stack.Push(deleteRain);
    stack.Undo();
    EXPECT_EQ(d->GetThreads().size(), 1u);
    EXPECT_EQ(story->GetCurrentThread(), rain);
    stack.Redo();
    EXPECT_TRUE(d->GetThreads().empty());

    undotest::Notices notices;
    Chapter(0)->SetName("First");
    stack.Push(new tesUndoRenameChapter(Chapter(0), "One", "First"));
    d->SetName("Dee");
    stack.Push(new tesUndoRenamePage(d, "D", "Dee"));
    stack.Push(new tesUndoMoveChapterUp(Chapter(2)));
    story->MoveChapterUp(Chapter(2));
    for (int i = 0; i < 3; ++i) stack.Undo();
    EXPECT_EQ(ChapterNames(), (std::vector<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(d->GetName(), "D");
    EXPECT_EQ(notices.story, (std::vector<int>{1, 4, 2}));

    // Null pointers make a step do nothing.
    tesUndoDestroyChapter(nullptr).Undo();
    tesUndoCreatePage(nullptr, nullptr).Redo();
    tesUndoRenameThread(nullptr, "a", "b").Undo();
    tesUndoCreateScreen(nullptr).Undo();
}
