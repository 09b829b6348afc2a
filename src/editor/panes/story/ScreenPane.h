#pragma once
// The "Screens" tab: the story's screens (menus, save and load screens) with a toolbar and a menu to add,
// remove, rename, duplicate, copy, cut and paste them and to choose the one the scene view edits. Every change
// is pushed on the undo stack and marks the project modified; the list follows the story (undo and redo
// included), test play and the page pictures through its observers.
#include "editor/app/EditorApp.h"
#include "editor/app/ThumbnailManager.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesStoryNotifier.h"

#include <wx/panel.h>

#include <string>
#include <vector>

class tesScreenPage;
class wxScreenListBox;
class wxToolBar;

class ScreenPane : public wxPanel,
                   public hcObserver<EditorApp>,
                   public hcObserver<tesStoryManager>,
                   public hcObserver<ThumbnailManager>,
                   public hcObserver<tesStoryNotifier>,
                   public hcObserver<tesSceneNotifier>
{
public:
    enum Command {
        CmdAdd = 10,
        CmdRemove = 13,
        CmdRename = 14,
        CmdCopy = 15,
        CmdCut = 16,
        CmdPaste = 17,
        CmdDuplicate = 18,
    };

    ScreenPane(wxWindow* parent, EditorApp* app);
    ~ScreenPane() override;

    wxScreenListBox* GetList() const { return m_list; }
    wxToolBar* GetToolBar() const { return m_toolBar; }
    void RunCommand(int id);

    void OnAddScreen();
    void OnRemoveScreen();
    void OnRenameScreen();
    void OnCopyScreen();
    void OnCutScreen();
    void OnPasteScreen();
    void OnDuplicateScreen();

    // hcObserver<EditorApp>
    void OnPlayStarting() override;
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    void OnProjectCreated() override;
    void OnProjectLoaded() override;
    void OnProjectClosing() override;
    // hcObserver<tesStoryManager>
    void OnScreenAdded(tesScreenPage* screen) override;
    void OnScreenRemoved(tesScreenPage* screen) override;
    // hcObserver<ThumbnailManager>
    void OnThumbnailsChanged() override;
    // hcObserver<tesStoryNotifier>
    void OnStoryNotification(int code) override;
    // hcObserver<tesSceneNotifier>
    void OnSceneNotification(int code, void* data) override;

private:
    void OnMenu(wxCommandEvent& event);
    void OnScreenSelected(wxCommandEvent& event);
    void OnContextMenu(wxCommandEvent& event);
    void OnScreenRenamed(wxCommandEvent& event);

    tesStoryManager& Story() const { return m_app->GetStoryManager(); }
    void CommitRename();
    bool CopySelection();
    // The names of the story's screens but the one given.
    std::vector<std::string> OtherNames(const tesScreenPage* except) const;
    // Adds the screen to the story and makes it current, with the hooks quiet.
    void AddAndShow(tesScreenPage* screen);

    EditorApp* m_app;
    wxToolBar* m_toolBar = nullptr;
    wxScreenListBox* m_list = nullptr;
    bool m_busy = false;
};
