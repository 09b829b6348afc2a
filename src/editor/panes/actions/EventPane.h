#pragma once
// The "Actions" tab of the action window: the action list of the current page or thread with a toolbar. It
// owns every command that changes the list from here (insert by type from menus or the catalogue, add a
// dialogue line, move, remove, cut, copy, paste, the list's font) and keeps the scene showing what the
// actions up to the selected one would have done, taking that preview back before anything reads or changes
// the scene, the list or the stored project.
#include "editor/app/EditorApp.h"
#include "editor/app/EditorDialogueNotifier.h"
#include "editor/panes/actions/ActionListEdits.h"
#include "editor/panes/actions/ActionPreview.h"
#include "story/actions/tesActionList.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesSceneNotifier.h"
#include "story/model/tesStoryManager.h"

#include <wx/window.h>

#include <string>
#include <vector>

class hcPropertyOwner;
class wxActionListBoxEx;
class wxMenu;
class wxToolBar;

class EventPane : public wxWindow,
                  public hcObserver<tesStoryManager>,
                  public hcObserver<tesSceneManipulator>,
                  public hcObserver<EditorApp>,
                  public hcObserver<EditorDialogueNotifier>,
                  public hcObserver<tesSceneNotifier>,
                  public hcObserver<tesActionNotifier>,
                  public hcObserver<tesActionList>
{
public:
    using InsertMode = action_edits::InsertMode;
    // Command and tool ids; the insert menus use three ranges of 100 ids (after, here, at end).
    enum : int
    {
        kCopy = 23, kCut = 24, kPaste = 25, kChangeFont = 26,
        kAddAction = 40, kMoveUp = 41, kMoveDown = 42, kRemove = 43, kAddDialogue = 44, kToggleCatalogue = 45,
        kInsertAfterBase = 100, kInsertHereBase = 200, kInsertAtEndBase = 300, kInsertRangeSize = 100,
    };
    static constexpr int kListId = 1;

    EventPane(wxWindow* parent, EditorApp* app);
    ~EventPane() override;

    // Creates an action of the type and inserts it; its index, or -1 (nothing changed).
    int InsertActionByType(const std::string& type, InsertMode mode);
    // The action of the first selected row; none without a list, a selection, or with the insert row first.
    tesAction* GetSelectedAction() const;
    // Selects a row (the last one for an index past the end), previews up to it and shows it in the inspector.
    void SelectActionAt(int index, bool clearFirst);
    // The dialogue writer's selection (the event's client data: an action or none): the preview is taken
    // back and, for an action, its row selected alone and the list previewed up to it.
    void SelectActionFromWriter(wxCommandEvent& event);
    void RevertPreview();
    void ApplyPreview(int index, bool plain);
    // The list being edited: the current thread's, else the current page's, else none.
    tesActionList* GetEditedList() const;
    wxActionListBoxEx* GetListBox() const { return m_listBox; }
    wxToolBar* GetToolBar() const { return m_toolBar; }
    const ActionPreview& GetPreview() const { return m_preview; }
    bool IsEditing() const { return m_editing; }
    // The menus as they would pop up; the caller owns them.
    wxMenu* BuildInsertMenu(InsertMode mode);
    wxMenu* BuildRowMenu(int row);
    wxMenu* BuildEmptyAreaMenu();
    wxMenu* BuildInsertRowMenu();

    // Observer hooks.
    void OnPageDeselected(tesPage* page) override;
    void OnPageSelected(tesPage* page) override;
    void OnSelectionChanged() override;
    void OnPlayStarting() override;
    void OnPlayStopped() override;
    void OnProjectSaving() override;
    void OnProjectClosing() override;
    void OnNewDialogueRequested() override;
    void OnInsertActionRequested(const std::string& typeId) override;
    void OnSceneNotification(int code, void* data) override;
    void OnActionChanged(tesAction* action) override;
    void OnCommitEdits() override;
    void OnDialogueLayoutChanged() override;
    void OnActionRemoved(tesAction* action) override;
    void OnActionsChanged() override;
    void OnActionListDestroyed() override;

private:
    struct InsertMenuEntry
    {
        std::string name;
        std::string type;
    };

    int InsertAction(tesAction* action, InsertMode mode);
    void Inspect(hcPropertyOwner* owner);
    // Follows the list being edited as an observer (the scene preview must be taken back before one of its
    // actions goes).
    void WatchList(tesActionList* list);
    void ClearSelection();
    void AddDialogue();
    void Remove();
    void Move(bool up);
    void ToggleCatalogue();
    void ChangeFont();
    void PopUp(wxMenu* menu);
    void OnInsertCommand(wxCommandEvent& event);
    void OnListSelection(wxCommandEvent& event);

    EditorApp* m_app;
    wxActionListBoxEx* m_listBox = nullptr;
    wxToolBar* m_toolBar = nullptr;
    ActionPreview m_preview;
    std::vector<InsertMenuEntry> m_typeTable;
    tesActionList* m_watched = nullptr;
    bool m_editing = true;
    bool m_pasteAtEnd = false;
};
