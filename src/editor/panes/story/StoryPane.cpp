/*
 * Carries out the story outline's commands: a handler changes the story, brings the list up to
 * date and pushes an undo command for the change. Control also runs the other way, as story and
 * player notifications arrive in the observer members at the end and rebuild or reselect rows.
 * m_busy marks changes the pane makes itself, so that a selection does not echo between list and
 * story. Commands that change the structure finish an open rename first, and removals commit the
 * scene and empty the inspector before the object goes. During play the list is locked and follows
 * the player's page.
 */
#include "editor/panes/story/StoryPane.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/StoryUndo.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/PopupMenus.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/story/StoryListBox.h"
#include "engine/core/hcDebug.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesThread.h"
#include "story/model/tesUndoBatch.h"
#include "story/player/tesStoryPlayer.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

using namespace OutlineSupport;

namespace {

constexpr int kListId = 1;

} // namespace

// The player's page changes reach the pane through this member (the player's play hooks share their names
// with the editor application's, which the pane observes itself).
class StoryPane::PlayerWatch : public hcObserver<tesStoryPlayer>
{
public:
    explicit PlayerWatch(StoryPane* pane) : m_pane(pane) {}
    void OnPageEntered(tesPage* page) override { m_pane->OnPlayerPageEntered(page); }

private:
    // The pane owns this watch through m_playerWatch, so the pointer back to it needs no check.
    StoryPane* m_pane;
};

StoryPane::StoryPane(wxWindow* parent, EditorApp* app)
    : OutlinePane(parent, app), m_playerWatch(std::make_unique<PlayerWatch>(this))
{
    m_toolBar->AddTool(CmdAddChapter, "Add chapter", IconBitmap(34), "Add chapter");
    m_toolBar->AddTool(CmdAddPage, "Add page", IconBitmap(33), "Add page");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(CmdMoveUp, "Move up", IconBitmap(18), "Move up");
    m_toolBar->AddTool(CmdMoveDown, "Move down", IconBitmap(6), "Move down");
    m_toolBar->AddTool(CmdDelete, "Remove", IconBitmap(15), "Remove");
    m_list = new wxStoryListBox(this, kListId);
    // The menu variants of the add commands have ids of their own but run the same handlers as the
    // toolbar's.
    Attach(m_list,
           {{CmdAddChapter, [this] { OnAddChapter(); }},
            {CmdAddChapterMenu, [this] { OnAddChapter(); }},
            {CmdAddPage, [this] { OnAddPage(); }},
            {CmdAddPageMenu, [this] { OnAddPage(); }},
            {CmdAddThread, [this] { OnAddThread(); }},
            {CmdRename, [this] { OnRename(); }},
            {CmdDelete, [this] { OnDelete(); }},
            {CmdMoveUp, [this] { OnMove(true); }},
            {CmdMoveDown, [this] { OnMove(false); }},
            {CmdCopy, [this] { OnCopy(); }},
            {CmdCut, [this] { OnCut(); }},
            {CmdPaste, [this] { OnPaste(); }},
            {CmdDuplicate, [this] { OnDuplicate(); }}},
           {CmdCopy, CmdCut, CmdPaste, CmdDuplicate, CmdDelete});
    // Without an application there is no story to show, so the list stays empty and no player is
    // watched.
    if (m_app != nullptr) {
        if (tesStoryPlayer* player = Story().GetStoryPlayer()) player->AddObserver(m_playerWatch.get());
        RebuildOutline();
    }
}

// Every subject forgets a destroyed observer by itself (hcObserverBase).
StoryPane::~StoryPane() = default;

// ---- Helpers --------------------------------------------------------------------------------------------

void StoryPane::CommitScene() { OutlineSupport::CommitScene(*m_app); }

// Handlers delete a command themselves only when they do not push it; after this call they leave
// it alone.
void StoryPane::Push(tesUndo* command) { UndoStack::Get()->Push(command); }

void StoryPane::MakeCurrent(tesPage* page, tesThread* thread)
{
    // The list sends its selection again on every release: a page already current is not built anew.
    if (page != nullptr && page == Story().GetCurrentPage() && thread == Story().GetCurrentThread()) return;
    // The story may answer SelectPage through OnPageSelected. With m_busy set that answer is
    // ignored; otherwise choosing a thread row would move the selection up to its page's row.
    BusyScope busy(m_busy);
    Story().SelectPage(page, thread);
}

bool StoryPane::Ask(const std::string& text, const std::string& caption)
{
    return OutlineSupport::Ask(this, text, caption, true);
}

void StoryPane::Tell(const std::string& text, const std::string& caption) { OutlineSupport::Tell(this, text, caption); }

// FindPage gives -1 for null and for a page in a closed chapter, so in those cases this clears the
// selection.
void StoryPane::SelectRowOf(tesPage* page) { m_list->SelectRow(m_list->FindPage(page)); }

// The list keeps its own copy of the chapter order, so this is needed whenever chapters are added,
// removed or moved. m_list->Update() is enough for pages and threads, which it reads anew from the
// chapters. This call also clears the selection, so callers select a row afterwards.
void StoryPane::RebuildOutline() { m_list->SetChapters(Story().GetChapters()); }

// ---- Structure commands ---------------------------------------------------------------------------------

void StoryPane::OnAddChapter()
{
    CommitRename();
    // The number is the chapter count plus one: with three chapters the new one is called "Chapter
    // 4".
    const std::string name = "Chapter " + std::to_string(Story().GetChapterCount() + 1);
    // The new chapter follows the selected one only when a chapter row itself is selected; with a
    // page, a thread or nothing selected, AddChapter places it.
    tesChapter* chapter = m_list->IsChapterSelected() ? Story().InsertChapterAfter(name, m_list->GetSelectedChapter())
                                                      : Story().AddChapter(name);
    if (chapter == nullptr) return;
    RebuildOutline();
    const int row = m_list->FindChapter(chapter);
    m_list->SelectRow(row);
    m_list->BeginRename(row);
    // This records the creation alone. The name typed in the editor comes in through OnRowRenamed
    // and becomes an undo step of its own.
    Push(new tesUndoCreateChapter(chapter));
}

void StoryPane::OnAddPage()
{
    CommitRename();
    const int selected = m_list->GetSelection();
    tesChapter* chapter = nullptr;
    tesPage* after = nullptr;
    // A selected chapter takes the page through AddPage, and a selected page has it inserted
    // behind it. A thread row or no selection leaves chapter null, and nothing is created.
    if (m_list->IsChapterRow(selected)) {
        chapter = m_list->GetSelectedChapter();
    } else if (m_list->IsPageRow(selected)) {
        after = m_list->GetSelectedPage();
        chapter = after != nullptr ? after->GetChapter() : nullptr;
    }
    if (chapter == nullptr) return;
    auto* page = new tesPage();
    page->SetName("Page " + std::to_string(chapter->GetPages().size() + 1));
    // The uid is set before the page enters the chapter, because the list uses it to name the
    // page's thumbnail as soon as there is a row.
    page->AssignUID();
    if (after != nullptr)
        chapter->InsertPage(page, after);
    else
        chapter->AddPage(page, false);
    // The significant global layers join the scene before the page is made current, so the page
    // already has them when it is opened.
    for (tesSceneLayer* layer : Story().GetGlobalLayers())
        if (layer->IsSignificant()) page->GetScene()->AddLayer(layer);
    // The command must be built before MakeCurrent: it takes the page that was current until now,
    // and afterwards GetCurrentPage would give the new page itself.
    Push(new tesUndoCreatePage(page, Story().GetCurrentPage()));
    MakeCurrent(page, nullptr);
    Inspect(page);
    m_list->Update();
    const int row = m_list->FindPage(page);
    m_list->SelectRow(row);
    m_list->BeginRename(row);
}

void StoryPane::OnAddThread()
{
    CommitRename();
    const int selected = m_list->GetSelection();
    // A thread row will do as well, since GetSelectedPage then gives its parent page and the new
    // thread joins the selected one there.
    if (!m_list->IsPageRow(selected) && !m_list->IsThreadRow(selected)) return;
    tesPage* page = m_list->GetSelectedPage();
    if (page == nullptr) return;
    std::vector<std::string> taken;
    for (tesThread* thread : page->GetThreads()) taken.push_back(thread->GetName());
    auto* thread = new tesThread(page);
    // The names already on the page are passed in because threads are started by name, so a new
    // one must not share a sibling's.
    thread->SetName(StoryClipboard::FirstFreeName("Thread", taken));
    page->AddThread(thread);
    MakeCurrent(page, thread);
    m_list->Update();
    const int row = m_list->FindThread(thread);
    m_list->SelectRow(row);
    m_list->BeginRename(row);
    Push(new tesUndoCreateThread(thread));
}

void StoryPane::OnRename()
{
    if (m_list->GetSelection() != wxNOT_FOUND) m_list->BeginRename(-1);
}

void StoryPane::OnRowRenamed(wxCommandEvent& event)
{
    (void)event;
    // The new name is already in the object when this event arrives. It is compared with the old
    // one so that an unchanged name leaves no undo step.
    const std::string& old = m_list->GetOldName();
    // Each getter checks the kind of the rename target, so at most one of the three gives an
    // object. If none does, for instance because the thread has vanished, there is nothing to
    // record.
    if (tesChapter* chapter = m_list->GetRenamedChapter()) {
        if (chapter->GetName() != old) Push(new tesUndoRenameChapter(chapter, old, chapter->GetName()));
    } else if (tesPage* page = m_list->GetRenamedPage()) {
        if (page->GetName() != old) Push(new tesUndoRenamePage(page, old, page->GetName()));
    } else if (tesThread* thread = m_list->GetRenamedThread()) {
        const std::string name = thread->GetName();
        if (name == old) return;
        tesPage* owner = thread->GetPage();
        // The thread already carries its new name, so it must be left out here; otherwise it would
        // clash with itself and every rename would be refused.
        std::vector<std::string> siblings;
        for (tesThread* sibling : owner->GetThreads())
            if (sibling != thread) siblings.push_back(sibling->GetName());
        // Threads are started by name: two of one name would make the older one run for both.
        if (RefuseTakenName(this,
                            name, siblings,
                            "Page '" + owner->GetName() + "' already has a thread named '" + name +
                                "'; the thread keeps its name '" + old + "'.",
                            "Rename thread")) {
            // The refused name is taken back directly and no command is pushed, so undo never sees
            // it.
            thread->SetName(old);
            m_list->RefreshAll();
            return;
        }
        Push(new tesUndoRenameThread(thread, old, name));
    } else {
        return;
    }
    m_list->RefreshAll();
    RefreshInspector();
}

bool StoryPane::RemovePage(tesPage* page)
{
    // A page without a chapter is not in the story, so there is nothing to remove.
    if (page == nullptr || page->GetChapter() == nullptr) return false;
    // The latest object edits go into the page's markup (and previews are taken back) before its scene goes.
    CommitScene();
    Inspect(nullptr);
    page->GetScene()->Unload();
    // The command is made while the page still sits in its chapter, and it is pushed only once the
    // removal has worked.
    auto* command = new tesUndoDestroyPage(page);
    if (!Story().RemovePage(page, false)) {
        delete command; // the page is still in the story: the command must never delete it
        LogWarning(hcDebug::Get(), "Outline: page '%s' could not be removed", page->GetName().c_str());
        // The scene was unloaded above, so the page that stays current has to be selected again.
        // MakeCurrent would not do, because it returns early for a page that is already current.
        Story().SelectPage(Story().GetCurrentPage(), Story().GetCurrentThread());
        return false;
    }
    Push(command);
    m_list->Update();
    m_list->SelectRow(-1);
    m_list->RefreshAll();
    return true;
}

void StoryPane::DeleteChapter(tesChapter* chapter)
{
    // The question is asked here, so cutting a chapter asks as well. For pages it is asked in
    // OnDelete, and cutting a page goes ahead without one.
    if (!Ask("Delete '" + chapter->GetName() + "' and all of it's pages?", "Chapter")) return;
    CommitScene();
    Inspect(nullptr);
    auto* command = new tesUndoDestroyChapter(chapter);
    if (!Story().RemoveChapter(chapter, false)) {
        delete command;
        return;
    }
    m_list->SelectRow(-1);
    RebuildOutline();
    Push(command);
}

void StoryPane::OnDelete()
{
    CommitRename();
    const int selected = m_list->GetSelection();
    if (m_list->IsChapterRow(selected)) {
        if (tesChapter* chapter = m_list->GetSelectedChapter()) DeleteChapter(chapter);
    } else if (m_list->IsPageRow(selected)) {
        tesPage* page = m_list->GetSelectedPage();
        if (page != nullptr && Ask("Permanently remove '" + page->GetName() + "'?", "Page")) RemovePage(page);
    } else if (m_list->IsThreadRow(selected)) {
        tesThread* thread = m_list->GetSelectedThread();
        if (thread == nullptr || !Ask("Delete '" + thread->GetName() + "'", "Thread")) return;
        // The page is fetched before the removal because its row is selected once the thread is
        // gone.
        tesPage* page = thread->GetPage();
        CommitScene();
        Inspect(nullptr);
        auto* command = new tesUndoDestroyThread(thread);
        if (!Story().RemoveThread(thread, false)) {
            delete command;
            return;
        }
        m_list->Update();
        {
            // With m_busy set, OnRowSelected ignores any event this selection sends, so the page
            // is neither made current nor inspected by it.
            BusyScope busy(m_busy);
            SelectRowOf(page);
        }
        m_list->RefreshAll();
        Push(command);
    }
}

void StoryPane::OnMove(bool up)
{
    CommitRename();
    const int selected = m_list->GetSelection();
    if (m_list->IsChapterRow(selected)) {
        tesChapter* chapter = m_list->GetSelectedChapter();
        // A move the story turns down returns false, and then neither the rows nor the undo stack
        // change. Thread rows match neither branch, so they cannot be moved.
        if (chapter == nullptr || !(up ? Story().MoveChapterUp(chapter) : Story().MoveChapterDown(chapter))) return;
        RebuildOutline();
        m_list->SelectRow(m_list->FindChapter(chapter));
        // The two commands have different types, so one is cast to tesUndo* to give both arms of
        // the conditional a common type.
        Push(up ? static_cast<tesUndo*>(new tesUndoMoveChapterUp(chapter)) : new tesUndoMoveChapterDown(chapter));
    } else if (m_list->IsPageRow(selected)) {
        tesPage* page = m_list->GetSelectedPage();
        if (page == nullptr || !(up ? Story().MovePageUp(page) : Story().MovePageDown(page))) return;
        RebuildOutline();
        SelectRowOf(page);
        Push(up ? static_cast<tesUndo*>(new tesUndoMovePageUp(page)) : new tesUndoMovePageDown(page));
    }
}

// ---- Selection and menus --------------------------------------------------------------------------------

void StoryPane::OnRowSelected(wxCommandEvent& event)
{
    (void)event;
    // Selections made by the pane itself, and those during play, must not change the current page.
    if (m_busy || m_app == nullptr || m_app->IsPlaying()) return;
    const int row = m_list->GetSelection();
    if (m_list->IsPageRow(row)) {
        tesPage* page = m_list->GetSelectedPage();
        MakeCurrent(page, nullptr);
        Inspect(page);
    } else if (m_list->IsThreadRow(row)) {
        tesThread* thread = m_list->GetSelectedThread();
        // The thread becomes current together with its parent page, but unlike for a page row
        // nothing is inspected here.
        MakeCurrent(m_list->GetSelectedPage(), thread);
    } else if (m_list->IsChapterRow(row)) {
        // A chapter row stands for no page, so the current page is cleared.
        MakeCurrent(nullptr, nullptr);
    }
}

void StoryPane::OnContextMenu(wxCommandEvent& event)
{
    const int row = event.GetInt();
    if (row < 0 || static_cast<size_t>(row) >= m_list->GetRowCount()) return;
    // The menu's commands act on the list's selection and not on the clicked row, so that row is
    // selected first. OnRowSelected is called directly with an event made up here, so that the
    // page or thread is current before the menu opens.
    if (row != m_list->GetSelection()) {
        m_list->SelectRow(row);
        wxCommandEvent selected(wxEVT_LISTBOX, m_list->GetId());
        selected.SetInt(row);
        OnRowSelected(selected);
    }
    wxMenu menu;
    // Chapters and pages: moved, then the clipboard (pages also duplicated), renamed and deleted.
    const auto appendMovesAndClipboard = [&](bool duplicate) {
        menu.AppendSeparator();
        AppendItem(menu, CmdMoveUp, "Move up", 18);
        AppendItem(menu, CmdMoveDown, "Move down", 6);
        menu.AppendSeparator();
        AppendClipboardItems(menu, duplicate);
    };
    if (m_list->IsChapterRow(row)) {
        AppendItem(menu, CmdAddChapterMenu, "Add chapter", 34);
        AppendItem(menu, CmdAddPageMenu, "Add page", 33);
        appendMovesAndClipboard(false);
    } else if (m_list->IsPageRow(row)) {
        AppendItem(menu, CmdAddPageMenu, "Add page", 33, "Create and add a new page to this chapter");
        AppendItem(menu, CmdAddThread, "Add thread", 42, "Create and add a new thread to this page");
        appendMovesAndClipboard(true);
    } else {
        // The row was checked above, so this is a thread. It gets no move or clipboard items
        // because OnMove and CopySelection do nothing for threads.
        AppendItem(menu, CmdAddThread, "Add Thread", 42);
        menu.AppendSeparator();
    }
    AppendRenameAndDelete(menu, CmdRename);
    PopupMenus::Show(this, &menu);
}

// ---- Clipboard ------------------------------------------------------------------------------------------

bool StoryPane::CopySelection()
{
    const int selected = m_list->GetSelection();
    std::string text;
    if (m_list->IsPageRow(selected))
        text = StoryClipboard::WritePage(m_list->GetSelectedPage());
    else if (m_list->IsChapterRow(selected))
        text = StoryClipboard::WriteChapter(m_list->GetSelectedChapter());
    // A thread row or no selection leaves the text empty and counts as a failure, as does a
    // clipboard that refuses the text. OnCut relies on this result before it removes anything.
    return !text.empty() && PutText(text);
}

void StoryPane::OnCopy()
{
    CommitRename();
    // The latest object edits must be in the page's markup before it is written out, or the copy
    // would lack them.
    CommitScene();
    CopySelection();
}

void StoryPane::OnCut()
{
    CommitRename();
    CommitScene();
    const int selected = m_list->GetSelection();
    if (!m_list->IsPageRow(selected) && !m_list->IsChapterRow(selected)) return;
    // Nothing is removed unless the clipboard holds it.
    if (!CopySelection()) {
        Tell("The selection could not be put on the clipboard; nothing was cut.", "Cut");
        return;
    }
    if (m_list->IsPageRow(selected))
        RemovePage(m_list->GetSelectedPage());
    else if (tesChapter* chapter = m_list->GetSelectedChapter())
        DeleteChapter(chapter);
}

void StoryPane::OnPaste()
{
    CommitRename();
    const int selected = m_list->GetSelection();
    tesChapter* chapter = nullptr;
    tesPage* after = nullptr;
    // Pages go behind a selected page, or into a selected chapter with no page to follow. Without
    // either kind of row there is no target, and the clipboard is not read.
    if (m_list->IsPageRow(selected)) {
        after = m_list->GetSelectedPage();
        chapter = after != nullptr ? after->GetChapter() : nullptr;
    } else if (m_list->IsChapterRow(selected)) {
        chapter = m_list->GetSelectedChapter();
    }
    if (chapter == nullptr) return;
    CommitScene();
    std::string text, problem;
    if (!GetText(text, problem)) {
        Tell(problem, "Paste");
        return;
    }
    StoryClipboard::Contents contents = StoryClipboard::Read(text, false);
    if (contents.kind == StoryClipboard::Contents::Nothing) {
        Tell(contents.problem, "Paste");
        return;
    }
    m_list->SelectRow(-1);
    // Freeze calls nest in wxWidgets, so the pairs inside Update do not repaint early. Any way out
    // added between here and Thaw must thaw the list as well.
    m_list->Freeze();
    if (contents.kind == StoryClipboard::Contents::Chapter)
        PasteChapter(contents, chapter);
    else
        PastePages(contents, chapter, after);
    m_list->Thaw();
}

void StoryPane::PasteChapter(StoryClipboard::Contents& contents, tesChapter* after)
{
    tesChapter* chapter = Story().InsertChapterAfter(contents.chapterName, after);
    if (chapter == nullptr) return;
    chapter->SetClosed(contents.chapterClosed);
    // One batch holds the chapter and its pages, so a single undo takes the whole paste back.
    auto* batch = new tesUndoBatch("Paste chapter");
    batch->Add(new tesUndoCreateChapter(chapter));
    const std::vector<tesPage*> added = TakePages(contents);
    int32_t index = int32_t(chapter->InsertPagesAfter(added, nullptr));
    for (tesPage* page : added) batch->Add(new tesUndoCreatePage(page, nullptr, index++));
    Push(batch);
    // This matches what selecting a chapter row does: no page is current.
    MakeCurrent(nullptr, nullptr);
    RebuildOutline();
    m_list->SelectRow(m_list->FindChapter(chapter));
    for (tesPage* page : added) Story().RegisterPageAssets(page);
    ReportPaste(this, *m_app, contents, added, "pages");
}

// Hands the pages over as bare pointers. After release() nothing frees them, so the caller has to
// put them into a chapter straight away. The rest of contents stays usable for the report.
std::vector<tesPage*> StoryPane::TakePages(StoryClipboard::Contents& contents)
{
    std::vector<tesPage*> pages;
    pages.reserve(contents.pages.size());
    for (auto& owned : contents.pages) pages.push_back(owned.release());
    contents.pages.clear();
    return pages;
}

void StoryPane::PastePages(StoryClipboard::Contents& contents, tesChapter* chapter, tesPage* after)
{
    // The pages go in as one change, in the order they were copied, right after the target page (or at the
    // chapter's end); the last becomes current, and the list is rebuilt once.
    const std::vector<tesPage*> added = TakePages(contents);
    // With no pages there is no change to undo, and added.back() below needs at least one element.
    // The report is still given, so the user learns the outcome.
    if (added.empty()) {
        ReportPaste(this, *m_app, contents, added, "pages");
        return;
    }
    auto* batch = new tesUndoBatch("Paste page");
    // Each command records its page's own position, counted up from the index InsertPagesAfter
    // returns: if that is 3, two pages get 3 and 4.
    int32_t index = int32_t(chapter->InsertPagesAfter(added, after));
    for (tesPage* page : added) batch->Add(new tesUndoCreatePage(page, after, index++));
    MakeCurrent(added.back(), nullptr);
    Push(batch);
    m_list->Update();
    SelectRowOf(added.back());
    for (tesPage* page : added) Story().RegisterPageAssets(page);
    ReportPaste(this, *m_app, contents, added, "pages");
}

void StoryPane::OnDuplicate()
{
    CommitRename();
    CommitScene();
    if (!m_list->IsPageSelected()) return;
    tesPage* source = m_list->GetSelectedPage();
    if (source == nullptr || source->GetChapter() == nullptr) return;
    std::unique_ptr<tesPage> copy = StoryClipboard::Duplicate(source);
    if (copy == nullptr) {
        Tell("Page '" + source->GetName() + "' could not be duplicated.", "Duplicate");
        return;
    }
    // The copy is owned by the smart pointer until it is known to exist; from the insertion on,
    // the chapter has it.
    tesPage* page = copy.release();
    source->GetChapter()->InsertPage(page, source);
    MakeCurrent(page, nullptr);
    m_list->Update();
    SelectRowOf(page);
    // A batch of one command gives the undo step its own title, "Duplicate page".
    auto* batch = new tesUndoBatch("Duplicate page");
    batch->Add(new tesUndoCreatePage(page, source));
    Push(batch);
    Story().RegisterPageAssets(page);
}

// ---- Observers ------------------------------------------------------------------------------------------

void StoryPane::OnPlayStarted()
{
    m_list->SetLocked(true);
    // The playing row is an index found once, here for the page current at the start and later by
    // OnPlayerPageEntered. A page in a closed chapter has no row, so no row is marked.
    m_list->SetPlayingRow(m_list->FindPage(Story().GetCurrentPage()));
    m_list->RefreshAll();
}

void StoryPane::OnPlayStopped()
{
    // An open rename is dropped and not committed, as its target may no longer match the story.
    m_list->AbandonRename();
    RebuildOutline();
    m_list->SetLocked(false);
    // Going back to -1 also lets page cards show the selected look again, which RowSlot holds back
    // while a row is playing.
    m_list->SetPlayingRow(-1);
    SelectRowOf(Story().GetCurrentPage());
    m_list->RefreshAll();
}

void StoryPane::OnPlayerPageEntered(tesPage* page)
{
    // The player can report pages while the application is not playing; those must not mark a row.
    if (m_app == nullptr || !m_app->IsPlaying()) return;
    m_list->SetPlayingRow(m_list->FindPage(page));
    m_list->RefreshAll();
}

void StoryPane::OnPageAdded(tesPage* page)
{
    m_list->Update();
    SelectRowOf(page);
}

void StoryPane::OnPageSelected(tesPage* page)
{
    // While MakeCurrent is at work the list already has the selection it wants, perhaps a thread
    // row, so it is left alone.
    if (!m_busy) SelectRowOf(page);
}

void StoryPane::OnPageRemoved(tesPage* page)
{
    (void)page;
    // The rename target may be the page that has just gone, so the rename is abandoned before the
    // rows are rebuilt; committing it would write a name to a removed page.
    m_list->AbandonRename();
    m_list->Update();
    SelectRowOf(Story().GetCurrentPage());
}

void StoryPane::OnThreadRemoved(tesThread* thread)
{
    (void)thread;
    m_list->AbandonRename();
    m_list->Update();
    SelectRowOf(Story().GetCurrentPage());
}

void StoryPane::OnChapterAdded(tesChapter* chapter)
{
    // The list does not know the new chapter until it is given the whole order again, so Update
    // would not show it.
    RebuildOutline();
    m_list->SelectRow(m_list->FindChapter(chapter));
}

void StoryPane::OnChapterRemoved(tesChapter* chapter)
{
    (void)chapter;
    m_list->AbandonRename();
    RebuildOutline();
    SelectRowOf(Story().GetCurrentPage());
}

void StoryPane::OnThreadAdded(tesThread* thread)
{
    m_list->Update();
    m_list->SelectRow(m_list->FindThread(thread));
}

void StoryPane::OnStoryNotification(int code)
{
    // Moves change the order of rows and need a rebuild, which clears the selection, so the
    // current page's row is selected again. Renames need only a repaint, since names are read from
    // the objects while drawing. Other codes are ignored.
    switch (code) {
    case tesStoryNotifier::ChapterMoved:
    case tesStoryNotifier::PageMoved:
        RebuildOutline();
        SelectRowOf(Story().GetCurrentPage());
        break;
    case tesStoryNotifier::ChapterRenamed:
    case tesStoryNotifier::PageRenamed:
    case tesStoryNotifier::ThreadRenamed: m_list->RefreshAll(); break;
    default: break;
    }
}
