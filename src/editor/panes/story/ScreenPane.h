#pragma once
// The "Screens" tab: the story's screens (menus, save and load screens) with a toolbar and a menu to add,
// remove, rename, duplicate, copy, cut and paste them and to choose the one the scene view edits. Every change
// is pushed on the undo stack and marks the project modified; the list follows the story (undo and redo
// included), test play and the page pictures through its observers.
#include "editor/panes/story/OutlinePane.h"

#include <string>
#include <vector>

class tesScreenPage;
class wxScreenListBox;

class ScreenPane : public OutlinePane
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

    void OnAddScreen();
    void OnRemoveScreen();
    void OnRenameScreen();
    void OnCopyScreen();
    void OnCutScreen();
    void OnPasteScreen();
    void OnDuplicateScreen();

    // hcObserver<EditorApp>
    void OnPlayStarted() override;
    void OnPlayStopped() override;
    // hcObserver<tesStoryManager>
    void OnScreenAdded(tesScreenPage* screen) override;
    void OnScreenRemoved(tesScreenPage* screen) override;
    // hcObserver<tesStoryNotifier>
    void OnStoryNotification(int code) override;

protected:
    // The list's selection: the screen becomes the page the scene view edits.
    void OnRowSelected(wxCommandEvent& event) override;
    void OnContextMenu(wxCommandEvent& event) override;
    void OnRowRenamed(wxCommandEvent& event) override;
    void RebuildList() override;

private:
    bool CopySelection();
    // The names of the story's screens but the one given.
    std::vector<std::string> OtherNames(const tesScreenPage* except) const;
    // Adds the screen to the story and makes it current, with the hooks quiet.
    void AddAndShow(tesScreenPage* screen);

    wxScreenListBox* m_list = nullptr;
};
