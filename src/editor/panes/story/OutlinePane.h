#pragma once
// What the story outline pane and the screens pane share: the tool row above their list, the commands of the
// toolbar, the menus and the clipboard keys dispatched by id (none while test play runs or without a project),
// an in-place rename recorded before anything else changes the story, and the observers both keep with the
// reactions that are the same for both.
#include "editor/app/EditorApp.h"
#include "editor/app/ThumbnailManager.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesStoryNotifier.h"

#include <wx/panel.h>

#include <functional>
#include <utility>
#include <vector>

class tesOutlineListBox;
class wxMenu;
class wxToolBar;

class OutlinePane : public wxPanel,
                    public hcObserver<EditorApp>,
                    public hcObserver<tesStoryManager>,
                    public hcObserver<ThumbnailManager>,
                    public hcObserver<tesStoryNotifier>,
                    public hcObserver<tesSceneNotifier>
{
public:
    // The clipboard commands the list's Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+D run, and the one its Delete key runs.
    struct KeyCommands
    {
        int copy, cut, paste, duplicate, remove;
    };
    using Commands = std::vector<std::pair<int, std::function<void()>>>;

    wxToolBar* GetToolBar() const { return m_toolBar; }
    // Runs a command as its tool or menu item does.
    void RunCommand(int id);

    // hcObserver<EditorApp>
    void OnPlayStarting() override { CommitRename(); }
    // A new story: nothing of the old one is drawn or renamed any more.
    void OnProjectCreated() override;
    void OnProjectLoaded() override { OnProjectCreated(); }
    void OnProjectClosing() override { CommitRename(); }
    // hcObserver<ThumbnailManager>
    void OnThumbnailsChanged() override;
    // hcObserver<tesSceneNotifier>
    void OnSceneNotification(int code, void* data) override;

protected:
    OutlinePane(wxWindow* parent, EditorApp* app);

    // Lays the list out below the tool row (whose tools are added by then), routes the list's requests and the
    // pane's menu commands, and joins the subjects the pane observes.
    void Attach(tesOutlineListBox* list, Commands commands, const KeyCommands& keys);
    // The list's requests: a row chosen, a context menu for a row, a rename finished.
    virtual void OnRowSelected(wxCommandEvent& event) = 0;
    virtual void OnContextMenu(wxCommandEvent& event) = 0;
    virtual void OnRowRenamed(wxCommandEvent& event) = 0;
    // Fills the list anew from the story.
    virtual void RebuildList() = 0;

    // The end both panes' row menus share: Duplicate (when asked for), Copy, Cut and Paste with the commands
    // of the clipboard keys, a separator; then Rename (with the pane's rename command) and Delete.
    void AppendClipboardItems(wxMenu& menu, bool duplicate) const;
    void AppendRenameAndDelete(wxMenu& menu, int rename) const;

    // A rename in progress is recorded (as its own undo step) before anything else changes the list.
    void CommitRename();
    tesStoryManager& Story() const { return m_app->GetStoryManager(); }

    EditorApp* m_app;
    wxToolBar* m_toolBar = nullptr;
    bool m_busy = false; // the pane's own changes, which its story-manager hooks ignore

private:
    // The pane's command of that id, null for none.
    const std::function<void()>* FindCommand(int id) const;
    void OnMenu(wxCommandEvent& event);

    tesOutlineListBox* m_outline = nullptr;
    Commands m_commands;
    KeyCommands m_keys{};
};
