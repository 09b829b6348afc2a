// The "Novel" tab in a real editor window: outline commands with undo, in-place renames, the story clipboard,
// and the outline during test play.
#include "EditorFixture.h"
#include "StoryTestSupport.h"
#include "support/LogCapture.h"

#include "editor/app/UndoStack.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/story/StoryListBox.h"
#include "editor/panes/story/StoryPane.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesThread.h"
#include "story/player/tesStoryPlayer.h"

#include <wx/textctrl.h>

#include <algorithm>
#include <fstream>

using storytest::OutlineProject;

namespace {

// Each test calls Open first, since pane and list are null until then. Tests mostly look rows up
// with the Find calls instead of fixed numbers, because adding, pasting and moving shift the rows
// below.
struct StoryPaneTest : EditorFixture
{
    StoryPane* pane = nullptr;
    wxStoryListBox* list = nullptr;

    // The texture library is written before the editor starts, so it is already on disk when the
    // project that uses "wall" is opened. The fatal ASSERT macros return without a value, which is
    // why this helper and Select are void.
    void Open(const std::string& project)
    {
        storytest::WriteWallTexture(root);
        ASSERT_NE(Start(project), nullptr);
        pane = storytest::FindNovelPage(top);
        ASSERT_NE(pane, nullptr);
        list = pane->GetList();
        // Sizes the list now instead of on some later event: the mouse helpers take their
        // positions from row rectangles.
        list->GetParent()->Layout();
    }
    tesStoryManager& Story() { return App().GetStoryManager(); }
    // Takes an int so that tests can pass plain literals; the index must not be negative, as it is
    // cast to unsigned.
    tesChapter* Chapter(int i) { return Story().GetChapter(static_cast<uint32_t>(i)); }
    // Selects through the list's own call without any mouse event; Click sends a real press and
    // release instead.
    void Select(int row)
    {
        list->SelectRow(row);
        ASSERT_EQ(list->GetSelection(), row);
    }
    void Run(int command) { pane->RunCommand(command); }
    // Shows the pending rename editor at once and types into it (each change renames live).
    void Type(const std::string& text) { storytest::TypeIntoRename(list, text); }
    void PressEnter() { storytest::PressEnter(list); }
    void Click(int row) { storytest::ClickRow(list, row); }
};

// Records what the inspector is asked to show.
struct InspectorLog : hcObserver<hcPropertyNotifier>
{
    // Null is recorded as well, so a test can tell "show nothing" from "was not told anything".
    std::vector<hcPropertyOwner*> shown;
    void OnOwnerSelected(hcPropertyOwner* owner) override { shown.push_back(owner); }
};

TEST_F(StoryPaneTest, NewChaptersAndPagesAreNamedRenamedInOneStepAndMarkTheProjectModified)
{
    Open(OutlineProject());
    // Replaces the outline project with a fresh one that has a single chapter. That is why the two
    // chapters added below are numbered 2 and 3.
    App().NewProject();
    ASSERT_EQ(Story().GetChapterCount(), 1u);
    EXPECT_FALSE(App().IsModified());
    UndoStack* undo = UndoStack::Get();

    Run(StoryPane::CmdAddChapter);
    Run(StoryPane::CmdAddChapter);
    ASSERT_EQ(Story().GetChapterCount(), 3u);
    EXPECT_EQ(Chapter(1)->GetName(), "Chapter 2");
    EXPECT_EQ(Chapter(2)->GetName(), "Chapter 3");
    EXPECT_TRUE(App().IsModified());

    Select(list->FindChapter(Chapter(1)));
    Run(StoryPane::CmdAddPage);
    ASSERT_EQ(Chapter(1)->GetPages().size(), 1u);
    tesPage* page = Chapter(1)->GetPage(0);
    EXPECT_EQ(page->GetName(), "Page 1");
    EXPECT_EQ(Story().GetCurrentPage(), page);
    // Counted after the page was added, so only the rename can raise it.
    const size_t steps = undo->GetUndoCount();
    // No BeginRename is needed here: adding the page has already started a rename of the new row,
    // and Type opens its editor if that is still pending.
    Type("Intro");
    EXPECT_EQ(page->GetName(), "Intro"); // live while typing
    PressEnter();
    // The name changed while typing, yet the whole rename is one step, recorded when it ends.
    EXPECT_EQ(undo->GetUndoCount(), steps + 1);
    EXPECT_EQ(undo->PeekUndo()->GetDescription(), "Rename page");
    // Takes back the rename alone; the page added before it stays.
    undo->Undo();
    EXPECT_EQ(page->GetName(), "Page 1");
    EXPECT_EQ(list->GetRenameState(), tesOutlineListBox::RenameIdle);
}

TEST_F(StoryPaneTest, EmptyNamesAreNeverKeptAndThreadNamesStayUnique)
{
    Open(OutlineProject());
    tesPage* source = Chapter(0)->GetPage(0);
    // A click that ends a rename with empty text puts the old name back and records nothing.
    Select(list->FindPage(source));
    const size_t steps = UndoStack::Get()->GetUndoCount();
    // With -1 the rename goes to the row selected just before.
    ASSERT_TRUE(list->BeginRename(-1));
    Type("");
    // The empty text does reach the page while the editor is open; it is replaced only when the
    // rename ends.
    EXPECT_EQ(source->GetName(), "");
    // The click on another row is what ends the rename here, in place of Enter.
    Click(list->FindChapter(Chapter(1)));
    EXPECT_EQ(source->GetName(), "Source");
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    // Line breaks typed or pasted into the editor are flattened.
    Select(list->FindPage(source));
    ASSERT_TRUE(list->BeginRename(-1));
    Type("Two\nlines");
    PressEnter();
    EXPECT_EQ(source->GetName(), "Two lines");

    // New threads take the first free number: after "Thread 1" is deleted the next is "Thread 1" again, not a
    // second "Thread 3".
    Select(list->FindPage(source));
    Run(StoryPane::CmdAddThread);
    Run(StoryPane::CmdAddThread);
    // "Source" starts with the threads "Left" and "Right", so the new ones stand at indexes 2 and
    // 3.
    ASSERT_EQ(source->GetThreads().size(), 4u);
    EXPECT_EQ(source->GetThreads()[2]->GetName(), "Thread 1");
    EXPECT_EQ(source->GetThreads()[3]->GetName(), "Thread 2");
    Select(list->FindThread(source->GetThreads()[2]));
    // Delete asks first, so the command runs inside wxTEST_DIALOG, which answers the modal box
    // that would otherwise wait for a user.
    wxTEST_DIALOG(Run(StoryPane::CmdDelete), AnswerMessage(wxID_YES));
    Select(list->FindPage(source));
    Run(StoryPane::CmdAddThread);
    // The threads are now "Left", "Right", "Thread 2" and the new one: the freed number is used
    // again, but the thread goes to the end and not to the old position.
    EXPECT_EQ(source->GetThreads().back()->GetName(), "Thread 1");

    // Renaming a thread to a sibling's name is refused with a message; the thread keeps its name.
    tesThread* thread = source->GetThreads().back();
    Select(list->FindThread(thread));
    const size_t before = UndoStack::Get()->GetUndoCount();
    ASSERT_TRUE(list->BeginRename(-1));
    // "Left" is the name of the first thread of the same page.
    Type("Left");
    std::string text;
    // The clash is reported when the rename ends, not while typing, so only Enter is wrapped in
    // the dialog check.
    wxTEST_DIALOG(PressEnter(), AnswerMessage(wxID_OK, &text));
    EXPECT_NE(text.find("already has a thread named 'Left'"), std::string::npos) << text;
    EXPECT_EQ(thread->GetName(), "Thread 1");
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), before);
}

TEST_F(StoryPaneTest, ARenameLandsOnItsOwnPageWhenTheListMovesUnderIt)
{
    Open(OutlineProject(5));
    tesChapter* chapter = Chapter(0);
    tesPage* fifth = chapter->GetPage(4);
    tesPage* fourth = chapter->GetPage(3);
    // Row 0 is the chapter and its pages follow, so the page at index 4 is on row 5.
    ASSERT_EQ(list->FindPage(fifth), 5);
    Select(5);
    ASSERT_TRUE(list->BeginRename(-1));
    Type("Renamed");
    // Counted while the rename is still open and unrecorded, so the rename shows up in the
    // difference below.
    const size_t steps = UndoStack::Get()->GetUndoCount();
    // The move swaps "P5" and "P4" while the editor is open on row 5. Were the text applied by row
    // after the move, it would land on "P4"; the checks below make sure it stays with its page.
    Run(StoryPane::CmdMoveUp);
    EXPECT_EQ(chapter->GetPage(3), fifth);
    EXPECT_EQ(fifth->GetName(), "Renamed");
    EXPECT_EQ(fourth->GetName(), "P4");
    EXPECT_EQ(list->GetRenameState(), tesOutlineListBox::RenameIdle);
    // Two steps: the rename of that page, then the move.
    ASSERT_EQ(UndoStack::Get()->GetUndoCount(), steps + 2);
    // Steps come back in reverse order: the first undo puts the page back at index 4, the second
    // restores its name.
    UndoStack::Get()->Undo();
    EXPECT_EQ(chapter->GetPage(4), fifth);
    UndoStack::Get()->Undo();
    EXPECT_EQ(fifth->GetName(), "P5");
    EXPECT_EQ(fourth->GetName(), "P4");

    // A rename still open when Undo is chosen becomes its own step first, and that step is undone.
    Select(list->FindPage(fourth));
    // Leaves a move as the newest step, so that undoing the wrong step below would show in the
    // page's position.
    Run(StoryPane::CmdMoveDown);
    ASSERT_EQ(chapter->GetPage(4), fourth);
    Select(list->FindPage(fourth));
    ASSERT_TRUE(list->BeginRename(-1));
    Type("Typed");
    UndoStack::Get()->Undo();
    EXPECT_EQ(fourth->GetName(), "P4");
    // The page is still at index 4, so the move was not undone along with the rename.
    EXPECT_EQ(chapter->GetPage(4), fourth);
    EXPECT_EQ(list->GetRenameState(), tesOutlineListBox::RenameIdle);
}

TEST_F(StoryPaneTest, PastedPagesGetNewUidsKeepThreadUidsAndCountTheirAssetsInOneUndoStep)
{
    Open(OutlineProject());
    tesPage* source = Chapter(0)->GetPage(0);
    tesProjectManager* project = tesProjectManager::Get();
    // Of the five objects on "Source" only "a" shows the texture, hence one use.
    const uint32_t wallUses = project->GetAssetUseCount("wall", "Texture");
    ASSERT_EQ(wallUses, 1u);
    // Edits are committed before the text is taken, so that the comparison after the undo starts
    // from a story with nothing pending.
    OutlineSupport::CommitScene(App());
    const std::string before = StoryXml(App());
    std::string clipboard;
    // Catches the copied text in a local string; returning true tells the copy that it succeeded.
    OutlineSupport::SetClipboardWriter([&](const std::string& text) {
        clipboard = text;
        return true;
    });

    Select(list->FindPage(source));
    Run(StoryPane::CmdCopy);
    // The writer holds a reference to the local string, so it must be taken out before the test
    // ends. The caught text is then put on the clipboard for the paste.
    OutlineSupport::SetClipboardWriter(nullptr);
    ASSERT_NE(clipboard.find("<Page name=\"Source\""), std::string::npos);
    ASSERT_TRUE(OutlineSupport::PutText(clipboard));

    tesChapter* two = Chapter(1);
    Select(list->FindChapter(two));
    const size_t steps = UndoStack::Get()->GetUndoCount();
    Run(StoryPane::CmdPaste);
    ASSERT_EQ(two->GetPages().size(), 2u);
    tesPage* copy = two->GetPages().back();
    EXPECT_EQ(copy->GetName(), "Source");
    EXPECT_NE(copy->GetUID(), source->GetUID());
    ASSERT_EQ(copy->GetThreads().size(), 2u);
    // Only the page gets a new uid; its threads keep 501 and 502 in the same order.
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(copy->GetThreads()[i]->GetUID(), source->GetThreads()[i]->GetUID());
    EXPECT_NE(copy->GetScene()->FindObject("e"), nullptr);
    // The copy brings its own object "a" with the texture, so the count goes from 1 to 2. Undo has
    // to give that use back.
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), wallUses + 1);
    EXPECT_EQ(Story().GetCurrentPage(), copy);
    EXPECT_EQ(list->GetSelection(), list->FindPage(copy));
    EXPECT_TRUE(App().IsModified());
    ASSERT_EQ(UndoStack::Get()->GetUndoCount(), steps + 1);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Paste page");

    UndoStack::Get()->Undo();
    EXPECT_EQ(two->GetPages().size(), 1u);
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), wallUses);
    // Compares the whole story as text, so anything the paste left behind would show, even outside
    // the target chapter.
    EXPECT_EQ(StoryXml(App()), before);

    // A duplicate sits right after its source, named "... copy", with its own uid.
    Select(list->FindPage(source));
    Run(StoryPane::CmdDuplicate);
    // "Source" is at index 0, so its duplicate takes index 1 and "Other" moves on to 2.
    tesPage* duplicate = Chapter(0)->GetPage(1);
    EXPECT_EQ(duplicate->GetName(), "Source copy");
    EXPECT_NE(duplicate->GetUID(), source->GetUID());
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), wallUses + 1);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Duplicate page");
    UndoStack::Get()->Undo();
    // The duplicate was the page worked on; with it gone, the source is current again.
    EXPECT_EQ(Story().GetCurrentPage(), source);
    EXPECT_EQ(project->GetAssetUseCount("wall", "Texture"), wallUses);
}

TEST_F(StoryPaneTest, ACopiedChapterPastesAfterTheSelectedOneWithItsPagesAndClosedFlag)
{
    Open(OutlineProject());
    tesChapter* one = Chapter(0);
    one->SetClosed(true);
    // The flag was set on the chapter directly, so the outline is rebuilt to pick it up before
    // rows are looked up.
    pane->RebuildOutline();
    const size_t pages = one->GetPages().size();
    Select(list->FindChapter(one));
    Run(StoryPane::CmdCopy);
    Run(StoryPane::CmdPaste);
    ASSERT_EQ(Story().GetChapterCount(), 3u);
    // The paste follows the selected chapter at index 0, so the copy is at 1 and "Two" moves to 2.
    tesChapter* pasted = Chapter(1);
    EXPECT_EQ(pasted->GetName(), "One");
    EXPECT_TRUE(pasted->IsClosed());
    ASSERT_EQ(pasted->GetPages().size(), pages);
    EXPECT_NE(pasted->GetPage(0)->GetUID(), one->GetPage(0)->GetUID());
    // A selected chapter row leaves no page current, even though the pasted chapter has pages.
    EXPECT_EQ(Story().GetCurrentPage(), nullptr);
    EXPECT_EQ(list->GetSelection(), list->FindChapter(pasted));
    UndoStack::Get()->Undo();
    EXPECT_EQ(Story().GetChapterCount(), 2u);
}

TEST_F(StoryPaneTest, SeveralPastedPagesKeepTheirCopiedOrderAfterTheTargetInOneUndoStep)
{
    Open(OutlineProject());
    tesChapter* one = Chapter(0);
    // Reads the chapter anew on each call, so the same lambda serves before the paste, after it
    // and after the redo.
    auto names = [one] {
        std::vector<std::string> out;
        for (tesPage* page : one->GetPages()) out.push_back(page->GetName());
        return out;
    };
    ASSERT_EQ(names(), (std::vector<std::string>{"Source", "Other"}));
    OutlineSupport::CommitScene(App());
    const std::string before = StoryXml(App());
    ASSERT_TRUE(OutlineSupport::PutText("<Tessivo><Page name=\"A\"/><Page name=\"B\"/><Page name=\"C\"/></Tessivo>"));
    Select(list->FindPage(one->GetPage(0)));
    // The target is at index 0, so "A", "B" and "C" take 1, 2 and 3 and "Other" moves from 1 to 4.
    // Inserting each page straight after the target would have given C, B, A.
    Run(StoryPane::CmdPaste);
    EXPECT_EQ(names(), (std::vector<std::string>{"Source", "A", "B", "C", "Other"}));
    // Index 3 is "C": the last page pasted becomes the current and selected one.
    EXPECT_EQ(Story().GetCurrentPage(), one->GetPage(3));
    EXPECT_EQ(list->GetSelection(), list->FindPage(one->GetPage(3)));
    // On a chapter row they go to its end, in the same order.
    Select(list->FindChapter(Chapter(1)));
    Run(StoryPane::CmdPaste);
    std::vector<std::string> two;
    for (tesPage* page : Chapter(1)->GetPages()) two.push_back(page->GetName());
    EXPECT_EQ(two, (std::vector<std::string>{"Last", "A", "B", "C"}));

    // One undo for each paste, although each paste added three pages.
    UndoStack::Get()->Undo();
    UndoStack::Get()->Undo();
    EXPECT_EQ(StoryXml(App()), before);
    // Brings back only the first paste, the one into "One".
    UndoStack::Get()->Redo();
    EXPECT_EQ(names(), (std::vector<std::string>{"Source", "A", "B", "C", "Other"}));
}

TEST_F(StoryPaneTest, APastedChapterNestingThousandsDeepIsCutAndSavesInASizeLikeItsText)
{
    Open(OutlineProject());
    // 3,000 levels inside one object: about 21 KB of text.
    std::string nest;
    for (int i = 0; i < 3000; ++i) nest += "<b>";
    for (int i = 0; i < 3000; ++i) nest += "</b>";
    const std::string text = "<Tessivo project=\"4242\"><Chapter name=\"Deep\"><Page name=\"D\" uid=\"10\"><Scene>"
                             "<Layer name=\"L\" uid=\"5\"><Image name=\"outer\">" + nest +
                             "</Image></Layer></Scene></Page></Chapter></Tessivo>";
    ASSERT_TRUE(OutlineSupport::PutText(text));
    Select(list->FindChapter(Chapter(0)));
    std::string message;
    // The paste still goes through: the message tells what was cut, and the chapter is there
    // afterwards.
    wxTEST_DIALOG(Run(StoryPane::CmdPaste), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("deeper levels were left out"), std::string::npos) << message;
    ASSERT_EQ(Story().GetChapterCount(), 3u);
    ASSERT_EQ(Chapter(1)->GetPages().size(), 1u);

    // The pasted page is never built; its markup goes into the file as it is.
    const std::string path = root.Path("Projects/Saved.tes");
    ASSERT_TRUE(App().SaveProject(path));
    // Opened at its end, so the read position is the file size.
    std::ifstream saved(path, std::ios::binary | std::ios::ate);
    ASSERT_TRUE(saved.good());
    // The limit leaves room for the rest of the project but not for growth with depth. Indenting
    // 3,000 nested levels by even one character per level would add about 9 million characters,
    // counting opening and closing tags.
    EXPECT_LT(size_t(saved.tellg()), 100000u);
}

// Stands in for the action window's preview: it changes an object of the shown scene and takes the change
// back when edits are committed.
struct FakePreview : hcObserver<tesActionNotifier>
{
    // Set only while a preview is showing; null means there is nothing to take back.
    hcObject* object = nullptr;
    void Show(hcObject* target)
    {
        object = target;
        object->SetPositionXY(99, 99);
    }
    void OnCommitEdits() override
    {
        // 1 differs from both the loaded 6 and the previewed 99, so the test can tell that this
        // restore ran before the scene was written.
        if (object != nullptr) object->SetPositionXY(1, 1);
        // Cleared so that a later commit does not touch an object that may be gone by then.
        object = nullptr;
    }
};

TEST_F(StoryPaneTest, DeletingThePageShownCommitsItsEditsWithoutThePreviewAndLeavesTheInspector)
{
    Open(OutlineProject());
    tesPage* source = Chapter(0)->GetPage(0);
    // A real click, so that the page is shown as for a user and its objects have engine objects to
    // edit.
    Click(list->FindPage(source));
    ASSERT_EQ(Story().GetCurrentPage(), source);
    tesObject* edited = source->GetScene()->FindObject("a");
    tesObject* previewed = source->GetScene()->FindObject("b");
    ASSERT_TRUE(edited != nullptr && previewed != nullptr && edited->GetEngineObject() != nullptr);
    // Moves the engine object directly, without an undo step. The new position reaches the page's
    // markup only if the delete commits the scene first.
    edited->GetEngineObject()->SetPositionXY(40, 41);
    FakePreview preview;
    tesActionNotifier::Get()->AddObserver(&preview);
    preview.Show(previewed->GetEngineObject());
    InspectorLog inspector;
    // Added after the click, so the log holds only what the delete and later steps send.
    hcPropertyNotifier::Get()->AddObserver(&inspector);

    wxTEST_DIALOG(Run(StoryPane::CmdDelete), AnswerMessage(wxID_YES));
    EXPECT_EQ(Chapter(0)->GetPageIndex(source), -1);
    ASSERT_FALSE(inspector.shown.empty());
    // The last request is for nothing, so the inspector no longer shows an object of the deleted
    // page.
    EXPECT_EQ(inspector.shown.back(), nullptr);
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Delete page");

    UndoStack::Get()->Undo();
    ASSERT_EQ(Story().GetCurrentPage(), source);
    // Looked up again, not taken from the pointers above, because the page has been removed and
    // shown anew in between.
    tesObject* back = source->GetScene()->FindObject("a");
    tesObject* other = source->GetScene()->FindObject("b");
    ASSERT_TRUE(back != nullptr && back->GetEngineObject() != nullptr && other->GetEngineObject() != nullptr);
    EXPECT_EQ(back->GetEngineObject()->GetPosition().x, 40);
    EXPECT_EQ(other->GetEngineObject()->GetPosition().x, 1); // the preview's 99 never reached the markup
    // Both observers are locals, so they are taken off the notifiers before they go out of scope.
    tesActionNotifier::Get()->RemoveObserver(&preview);
    hcPropertyNotifier::Get()->RemoveObserver(&inspector);
}

// Answers the delete question after taking the page out of the story behind the pane's back.
class RemoveWhileAsked : public wxExpectModal<wxMessageDialog>
{
public:
    RemoveWhileAsked(tesStoryManager& story, tesPage* page)
        : wxExpectModal<wxMessageDialog>(wxID_YES), m_story(story), m_page(page)
    {
    }

protected:
    // Runs in the middle of the delete command, while it waits for its answer. The page was there
    // when the question was asked and is gone when Yes comes back, so the command's own removal
    // finds nothing. The page object itself lives on; the test deletes it.
    int OnInvoked(wxMessageDialog*) const override
    {
        m_story.RemovePage(m_page, false);
        return wxID_YES;
    }

private:
    tesStoryManager& m_story;
    tesPage* m_page;
};

TEST_F(StoryPaneTest, RemovalsThatFailRecordNothingAndCutNeedsACopyFirst)
{
    Open(OutlineProject());
    tesPage* other = Chapter(0)->GetPage(1);
    Select(list->FindPage(other));
    const size_t steps = UndoStack::Get()->GetUndoCount();
    LogCapture log;
    wxTEST_DIALOG(Run(StoryPane::CmdDelete), RemoveWhileAsked(Story(), other));
    // The question was answered with Yes, but with nothing removed there must be no step that
    // would bring a page back.
    EXPECT_EQ(UndoStack::Get()->GetUndoCount(), steps);
    EXPECT_TRUE(log.Has("could not be removed"));
    // No undo step holds the page: clearing the history leaves it to its owner (here the test).
    UndoStack::Get()->Clear();
    delete other;
    // The page was taken out without the pane knowing, so the outline is rebuilt before rows are
    // used again.
    pane->RebuildOutline();

    // A copy the clipboard refuses cuts nothing.
    tesPage* source = Chapter(0)->GetPage(0);
    Select(list->FindPage(source));
    // Stands for a clipboard that cannot be written.
    OutlineSupport::SetClipboardWriter([](const std::string&) { return false; });
    std::string text;
    wxTEST_DIALOG(Run(StoryPane::CmdCut), AnswerMessage(wxID_OK, &text));
    // Must be cleared before the next cut, which needs a copy that works.
    OutlineSupport::SetClipboardWriter(nullptr);
    EXPECT_NE(text.find("nothing was cut"), std::string::npos);
    EXPECT_EQ(Chapter(0)->GetPageIndex(source), 0);

    // A cut that copied removes the page with one undo step that brings it back at its place.
    Run(StoryPane::CmdCut);
    // "Source" is still selected from above. Unlike Delete, the cut asks no question, so no dialog
    // is expected.
    EXPECT_EQ(Chapter(0)->GetPageIndex(source), -1);
    UndoStack::Get()->Undo();
    EXPECT_EQ(Chapter(0)->GetPageIndex(source), 0);
}

TEST_F(StoryPaneTest, PastesOfForeignOrBadClipboardTextsAreToldAndChangeNothingThatIsNotTheirs)
{
    Open(OutlineProject());
    tesChapter* two = Chapter(1);
    Select(list->FindChapter(two));
    OutlineSupport::CommitScene(App());
    const std::string before = StoryXml(App());
    struct Case
    {
        std::string text;
        const char* message;
    };
    // The first text is no markup at all, the second is markup without anything to paste, and the
    // third holds something known that belongs elsewhere and so gets its own message.
    const Case cases[] = {
        {"just words", "holds no pages or chapters"},
        {"<Tessivo><Nothing/></Tessivo>", "holds no pages or chapters"},
        {"<Tessivo><Screen name=\"Menu\"/></Tessivo>", "cannot be pasted into the story outline"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(OutlineSupport::PutText(c.text));
        std::string text;
        wxTEST_DIALOG(Run(StoryPane::CmdPaste), AnswerMessage(wxID_OK, &text));
        EXPECT_NE(text.find(c.message), std::string::npos) << c.text << " gave " << text;
        // Checked after each text, so a failure names the one that changed the story.
        EXPECT_EQ(StoryXml(App()), before) << c.text;
    }

    // A page copied in another project: pasted with its actions, and one warning lists what does not resolve.
    const std::string foreign =
        "<Tessivo project=\"123456\"><Page name=\"Stranger\" uid=\"10\">"
        "<Scene><Layer name=\"Scene layer\" uid=\"5\"/></Scene>"
        "<Action type=\"thread\" thread=\"Elsewhere\"/><Action type=\"goto\" page-uid=\"99\"/>"
        "</Page></Tessivo>";
    // Nothing here matches the open project: its uid is 77 and not 123456, it has no thread
    // "Elsewhere" and no page with uid 99. The page's own uid 10 is already taken by "Source".
    ASSERT_TRUE(OutlineSupport::PutText(foreign));
    std::string text;
    wxTEST_DIALOG(Run(StoryPane::CmdPaste), AnswerMessage(wxID_OK, &text));
    ASSERT_EQ(two->GetPages().size(), 2u);
    EXPECT_EQ(two->GetPages().back()->GetName(), "Stranger");
    // Both actions are kept although their targets do not resolve; the user is told instead of
    // losing them.
    EXPECT_EQ(two->GetPages().back()->GetActions().GetCount(), 2u);
    EXPECT_NE(text.find("another project"), std::string::npos) << text;
    EXPECT_NE(text.find("thread 'Elsewhere'"), std::string::npos) << text;
    EXPECT_NE(text.find("page uid 99"), std::string::npos) << text;
}

TEST_F(StoryPaneTest, ARightClickSelectsTheRowAndOpensTheMenuOfItsKind)
{
    Open(OutlineProject());
    tesPage* source = Chapter(0)->GetPage(0);
    struct Case
    {
        int row;
        // The page expected to be current after the click: for a thread row the page that owns it,
        // for a chapter row none.
        tesPage* current;
        std::vector<std::string> labels; // "-" for a separator
    };
    // The rows are looked up once, before any click, which works because right-clicking does not
    // change the outline.
    const Case cases[] = {
        {list->FindPage(source), source,
         {"Add page", "Add thread", "-", "Move up", "Move down", "-", "Duplicate\tCtrl+D", "Copy\tCtrl+C",
          "Cut\tCtrl+X", "Paste\tCtrl+V", "-", "Rename...\tF2", "Delete"}},
        {list->FindThread(source->GetThreads()[1]), source, {"Add Thread", "-", "Rename...\tF2", "Delete"}},
        {list->FindChapter(Chapter(1)), nullptr,
         {"Add chapter", "Add page", "-", "Move up", "Move down", "-", "Copy\tCtrl+C", "Cut\tCtrl+X",
          "Paste\tCtrl+V", "-", "Rename...\tF2", "Delete"}},
    };
    // Must exist before the first right click, so that the menus are recorded and not shown.
    storytest::MenuRecorder menus;
    for (const Case& c : cases) {
        storytest::RightClickRow(list, c.row);
        EXPECT_EQ(list->GetSelection(), c.row);
        EXPECT_EQ(Story().GetCurrentPage(), c.current) << c.labels.front();
        EXPECT_EQ(menus.labels, c.labels);
    }
    // Below the last row: no menu.
    menus.labels.clear();
    wxMouseEvent below(wxEVT_RIGHT_DOWN);
    // Two pixels above the bottom edge of the list; the project's seven rows end higher up.
    below.SetPosition(wxPoint(30, list->GetClientSize().y - 2));
    list->ProcessWindowEvent(below);
    EXPECT_TRUE(menus.labels.empty());
}

TEST_F(StoryPaneTest, DuringPlayTheOutlineIgnoresInputAndMarksThePagePlayed)
{
    // The endless wait keeps the player on its page, so during play the page changes only when the
    // test says so.
    Open(OutlineProject(3, "<Action type=\"wait\" infinite=\"true\"/>"));
    tesChapter* chapter = Chapter(0);
    Click(list->FindPage(chapter->GetPage(0)));
    ASSERT_TRUE(App().PlayFromStart());
    App().IdleFrame();
    ASSERT_TRUE(App().IsPlaying());
    EXPECT_TRUE(list->IsLocked());
    // Play starts at the first page, which is on row 1.
    EXPECT_EQ(list->GetPlayingRow(), list->FindPage(chapter->GetPage(0)));

    // Clicks, keys and commands change nothing.
    const int selected = list->GetSelection();
    Click(list->FindPage(chapter->GetPage(2)));
    // No dialog is expected: a delete question appearing here would mean that the key got through
    // the lock.
    storytest::PressKey(list, WXK_DELETE);
    Run(StoryPane::CmdAddChapter);
    EXPECT_EQ(list->GetSelection(), selected);
    EXPECT_EQ(Story().GetChapterCount(), 2u);

    tesStoryPlayer* player = Story().GetStoryPlayer();
    for (int i : {1, 2}) {
        // The mark has to follow at once, without another idle frame: first to row 2, then to row
        // 3.
        player->ChangePage(chapter->GetPage(static_cast<uint32_t>(i)), false);
        EXPECT_EQ(list->GetPlayingRow(), list->FindPage(chapter->GetPage(static_cast<uint32_t>(i))));
    }
    player->Stop();
    EXPECT_FALSE(list->IsLocked());
    EXPECT_EQ(list->GetPlayingRow(), -1);
    // Rebuilt from the restored story.
    EXPECT_EQ(list->GetChapter(0), Chapter(0));
    // Row 0 is the chapter and row 1 its first page. The story is asked again for both, as the
    // pointer fetched before play may no longer be the current chapter.
    EXPECT_EQ(list->GetPage(1), Chapter(0)->GetPage(0));
}

} // namespace
