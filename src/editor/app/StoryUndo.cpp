/*
 * Undoes and redoes structural edits of the story: chapters, pages, threads and screens are taken
 * out of and put back into the story manager, moved or renamed. The creating and destroying
 * commands share one rule: m_owns is true while the element is out of the story and false while it
 * is in, so that exactly one side is responsible for deleting it. Positions of chapters and pages
 * are read again just before each removal, since the next insertion depends on them. Moves and
 * renames own nothing and send their own notification.
 */
#include "editor/app/StoryUndo.h"

#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesStoryNotifier.h"
#include "story/model/tesThread.h"

// Instantiated here because the owning base deletes its object, which needs the complete types
// included above.
template class tesOwningUndo<tesChapter>;
template class tesOwningUndo<tesPage>;
template class tesOwningUndo<tesThread>;
template class tesOwningUndo<tesScreenPage>;

namespace {

tesStoryManager* Story() { return tesStoryManager::Get(); }

void Announce(int code) { tesStoryNotifier::Get()->Notify(code); }

// An index kept by a command as the story manager's insert wants it (past the end appends).
uint32_t Slot(int32_t index) { return index < 0 ? UINT32_MAX : static_cast<uint32_t>(index); }

// A null page, or one outside a chapter, gives -1, which Slot later turns into an append.
int32_t PageIndex(const tesPage* page)
{
    return page != nullptr && page->GetChapter() != nullptr ? page->GetChapter()->GetPageIndex(page) : -1;
}

// Inserting a chapter counts nothing: its pages' asset uses are counted here, page by page.
void InsertChapter(tesStoryManager* story, tesChapter* chapter, int32_t index)
{
    story->InsertChapter(chapter, Slot(index));
    // Removal releases these uses, so without this loop a chapter taken out and put back would
    // leave its assets counted too low.
    for (tesPage* page : chapter->GetPages()) story->RegisterPageAssets(page);
}

} // namespace

// ---- Chapters -----------------------------------------------------------------------------------------------

tesUndoCreateChapter::tesUndoCreateChapter(tesChapter* chapter)
    : tesOwningUndo(chapter, false), m_index(Story() != nullptr ? Story()->GetChapterIndex(chapter) : -1)
{
}

void tesUndoCreateChapter::Undo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    // Read again: a redo puts the chapter back where it was at the moment of the undo.
    m_index = story->GetChapterIndex(m_object);
    // The chapter has to survive this call, since Redo inserts the same object again; from here on
    // the command holds it.
    story->RemoveChapter(m_object, false);
    m_owns = true;
}

void tesUndoCreateChapter::Redo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    // Given up before the insertion: once the chapter is back in the story, discarding this
    // command must not delete it.
    m_owns = false;
    InsertChapter(story, m_object, m_index);
}

// Reads the index from the story, so it must be built while the chapter is still in it. After the
// removal use the constructor below with the index the chapter had; a negative one makes Undo
// append.
tesUndoDestroyChapter::tesUndoDestroyChapter(tesChapter* chapter)
    : tesUndoDestroyChapter(chapter, Story() != nullptr ? Story()->GetChapterIndex(chapter) : -1)
{
}

tesUndoDestroyChapter::tesUndoDestroyChapter(tesChapter* chapter, int32_t index)
    : tesOwningUndo(chapter, true), m_index(index)
{
}

void tesUndoDestroyChapter::Undo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    m_owns = false;
    InsertChapter(story, m_object, m_index);
}

void tesUndoDestroyChapter::Redo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    // Must come before the removal, after which the story no longer has a position to report.
    m_index = story->GetChapterIndex(m_object);
    // The story manager releases the asset uses of its pages.
    story->RemoveChapter(m_object, false);
    m_owns = true;
}

// No index is kept: the command relies on one step up taking back one step down. Without a chapter
// or a story nothing is announced.
void tesUndoMoveChapterDown::Move(bool down)
{
    tesStoryManager* story = Story();
    if (m_chapter == nullptr || story == nullptr) return;
    if (down)
        story->MoveChapterDown(m_chapter);
    else
        story->MoveChapterUp(m_chapter);
    Announce(tesStoryNotifier::ChapterMoved);
}

// Announced after the name is set, so that an observer reading the chapter finds the new name. The
// story manager is not needed here.
void tesUndoRenameChapter::Rename(const std::string& name)
{
    if (m_chapter == nullptr) return;
    m_chapter->SetName(name);
    Announce(tesStoryNotifier::ChapterRenamed);
}

// ---- Pages --------------------------------------------------------------------------------------------------

tesUndoCreatePage::tesUndoCreatePage(tesPage* page, tesPage* previous) : tesUndoCreatePage(page, previous, PageIndex(page))
{
}

// The chapter is remembered now because Redo inserts into it while the page is out of the story. A
// page without a chapter makes both Undo and Redo do nothing.
tesUndoCreatePage::tesUndoCreatePage(tesPage* page, tesPage* previous, int32_t index)
    : tesOwningUndo(page, false), m_previous(previous), m_chapter(page != nullptr ? page->GetChapter() : nullptr),
      m_index(index)
{
}

// The selection changes last, once the page is out. An open thread also forces the call, even when
// the previous page is already current, because the selection has to end on the page itself.
void tesUndoCreatePage::Undo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_chapter == nullptr || story == nullptr) return;
    m_owns = true;
    m_index = m_chapter->GetPageIndex(m_object);
    // The story manager releases the page's asset uses.
    story->RemovePage(m_object, false);
    // Undoing a paste of many pages selects the same page after each: it is built once.
    if (story->GetCurrentPage() != m_previous || story->GetCurrentThread() != nullptr) story->SelectPage(m_previous, nullptr);
}

void tesUndoCreatePage::Redo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_chapter == nullptr || story == nullptr) return;
    m_owns = false;
    // Goes to the index read by the last Undo: a page that stood at 3 returns to 3.
    story->InsertPage(m_object, m_chapter, Slot(m_index));
    story->SelectPage(m_object, nullptr);
}

tesUndoDestroyPage::tesUndoDestroyPage(tesPage* page)
    : tesUndoDestroyPage(page, page != nullptr ? page->GetChapter() : nullptr, PageIndex(page))
{
}

// Takes the chapter and index from the caller, for a page that has already left. Without a chapter
// the index is meaningless and is set to -1.
tesUndoDestroyPage::tesUndoDestroyPage(tesPage* page, tesChapter* chapter, int32_t index)
    : tesOwningUndo(page, true), m_chapter(chapter), m_index(chapter != nullptr ? index : -1)
{
}

void tesUndoDestroyPage::Undo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_chapter == nullptr || story == nullptr) return;
    m_owns = false;
    story->InsertPage(m_object, m_chapter, Slot(m_index));
    // The restored page is shown, whatever was selected before the undo.
    story->SelectPage(m_object, nullptr);
}

void tesUndoDestroyPage::Redo()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_chapter == nullptr || story == nullptr) return;
    m_owns = true;
    m_index = m_chapter->GetPageIndex(m_object);
    story->RemovePage(m_object, false);
    // This command keeps no earlier page to return to, unlike tesUndoCreatePage, so the selection
    // is cleared.
    story->SelectPage(nullptr, nullptr);
}

// Works like the chapter move: one step each way, with no stored index and no change of selection.
void tesUndoMovePageDown::Move(bool down)
{
    tesStoryManager* story = Story();
    if (m_page == nullptr || story == nullptr) return;
    if (down)
        story->MovePageDown(m_page);
    else
        story->MovePageUp(m_page);
    Announce(tesStoryNotifier::PageMoved);
}

void tesUndoRenamePage::Rename(const std::string& name)
{
    if (m_page == nullptr) return;
    m_page->SetName(name);
    Announce(tesStoryNotifier::PageRenamed);
}

// ---- Threads ------------------------------------------------------------------------------------------------

tesUndoCreateThread::tesUndoCreateThread(tesThread* thread) : tesUndoCreateThread(thread, false) {}

// Serves both directions: owns is false for a thread just created, which lies in its page, and
// true for one just deleted, which the command holds.
tesUndoCreateThread::tesUndoCreateThread(tesThread* thread, bool owns)
    : tesOwningUndo(thread, owns), m_page(thread != nullptr ? thread->GetPage() : nullptr)
{
}

// Only the page is needed to bring a thread back, so no index is read before the removal.
void tesUndoCreateThread::TakeOut()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_page == nullptr || story == nullptr) return;
    m_owns = true;
    story->RemoveThread(m_object, false);
}

void tesUndoCreateThread::PutBack()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || m_page == nullptr || story == nullptr) return;
    m_owns = false;
    story->AddThread(m_object, m_page);
}

tesUndoDestroyThread::tesUndoDestroyThread(tesThread* thread) : tesUndoCreateThread(thread, true) {}

tesUndoDestroyThread::tesUndoDestroyThread(tesThread* thread, tesPage* page) : tesUndoCreateThread(thread, true)
{
    // Replaces the page the base constructor read from the thread, which may no longer name one
    // once the thread is out. It is assigned in the body because a base class member cannot be set
    // in this initialiser list.
    m_page = page;
}

void tesUndoRenameThread::Rename(const std::string& name)
{
    if (m_thread == nullptr) return;
    m_thread->SetName(name);
    Announce(tesStoryNotifier::ThreadRenamed);
}

// ---- Screens ------------------------------------------------------------------------------------------------

// Defined here, where the screen type is complete, so that the owning base deletes a whole screen page.
tesUndoCreateScreen::tesUndoCreateScreen(tesScreenPage* screen) : tesOwningUndo(screen, false) {}
// Lets tesUndoDestroyScreen start out owning its screen.
tesUndoCreateScreen::tesUndoCreateScreen(tesScreenPage* screen, bool owns) : tesOwningUndo(screen, owns) {}
void tesUndoCreateScreen::Undo() { TakeOut(); }
void tesUndoCreateScreen::Redo() { PutBack(); }

tesUndoDestroyScreen::tesUndoDestroyScreen(tesScreenPage* screen) : tesUndoCreateScreen(screen, true) {}
// Deletion is creation run backwards, so the two share TakeOut and PutBack with the roles swapped.
void tesUndoDestroyScreen::Undo() { PutBack(); }
void tesUndoDestroyScreen::Redo() { TakeOut(); }

void tesUndoCreateScreen::TakeOut()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    m_owns = true;
    story->RemoveScreen(m_object, false);
}

// Screens are put back without an index. The restored screen is selected through SelectPage just
// as a page is, whereas TakeOut leaves the selection to the story manager.
void tesUndoCreateScreen::PutBack()
{
    tesStoryManager* story = Story();
    if (m_object == nullptr || story == nullptr) return;
    m_owns = false;
    story->AddScreen(m_object);
    story->SelectPage(m_object, nullptr);
}
