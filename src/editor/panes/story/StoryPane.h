#pragma once
// The "Novel" tab: the outline of chapters, pages and threads with its toolbar and menus. The author adds,
// deletes, moves and renames chapters, pages and threads, picks the page (and thread) the editor works on,
// and copies, cuts, pastes and duplicates pages and chapters. Every structural edit is pushed on the undo
// stack and marks the project modified; the outline follows the story (undo and redo included), test play and
// the page pictures through its observers.
#include "editor/panes/story/OutlinePane.h"

#include <memory>
#include <string>
#include <vector>

class tesChapter;
class tesPage;
class tesThread;
class tesUndo;
class wxStoryListBox;
namespace StoryClipboard { struct Contents; }

class StoryPane : public OutlinePane
{
public:
    // Command ids of the toolbar and the menus.
    enum Command {
        CmdAddPageMenu = 1,
        CmdAddChapterMenu = 2,
        CmdMoveUp = 4,
        CmdMoveDown = 5,
        CmdDelete = 6,
        CmdRename = 7,
        CmdAddThread = 8,
        CmdCopy = 9,
        CmdCut = 10,
        CmdPaste = 11,
        CmdDuplicate = 12,
        CmdAddChapter = 30,
        CmdAddPage = 31,
    };

    StoryPane(wxWindow* parent, EditorApp* app);
    ~StoryPane() override;

    wxStoryListBox* GetList() const { return m_list; }
    void RebuildOutline();

    void OnAddChapter();
    void OnAddPage();
    void OnAddThread();
    void OnRename();
    void OnDelete();
    void OnMove(bool up);
    void OnCopy();
    void OnCut();
    void OnPaste();
    void OnDuplicate();

    // hcObserver<EditorApp>
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    // hcObserver<tesStoryManager>
    void OnPageAdded(tesPage* page) override;
    void OnPageSelected(tesPage* page) override;
    void OnPageRemoved(tesPage* page) override;
    void OnThreadRemoved(tesThread* thread) override;
    void OnChapterAdded(tesChapter* chapter) override;
    void OnChapterRemoved(tesChapter* chapter) override;
    void OnThreadAdded(tesThread* thread) override;
    // hcObserver<tesStoryNotifier>
    void OnStoryNotification(int code) override;

    // The player moved to a page during test play.
    void OnPlayerPageEntered(tesPage* page);

protected:
    void OnRowSelected(wxCommandEvent& event) override;
    void OnContextMenu(wxCommandEvent& event) override;
    void OnRowRenamed(wxCommandEvent& event) override;
    void RebuildList() override { RebuildOutline(); }

private:
    class PlayerWatch;

    void SelectRowOf(tesPage* page);

    // Takes back action previews and writes the edited scene into its markup.
    void CommitScene();
    void Push(tesUndo* command);
    void MakeCurrent(tesPage* page, tesThread* thread);
    bool Ask(const std::string& text, const std::string& caption);
    void Tell(const std::string& text, const std::string& caption);
    bool CopySelection();
    // Takes the page out of the story with an undo step; false (nothing changed) when it could not.
    bool RemovePage(tesPage* page);
    void DeleteChapter(tesChapter* chapter);
    void PasteChapter(StoryClipboard::Contents& contents, tesChapter* after);
    void PastePages(StoryClipboard::Contents& contents, tesChapter* chapter, tesPage* after);
    // The read pages, handed over from the clipboard contents.
    static std::vector<tesPage*> TakePages(StoryClipboard::Contents& contents);

    wxStoryListBox* m_list = nullptr;
    std::unique_ptr<PlayerWatch> m_playerWatch;
};
