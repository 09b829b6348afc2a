/*
 * Edits the action list of the current thread or page through a list box, a tool bar and menus,
 * and previews the chosen action in the scene. Inserting, removing and moving follow one order:
 * revert the preview, change the list, mark the project modified; selecting the result then
 * previews and inspects anew. The preview holds plain action pointers, so notices about removed
 * actions, page changes, play and saving revert it too. While m_editing is false, during play,
 * edits are refused. Insert menu ids are indexes into m_typeTable, which each insert menu fills
 * afresh.
 */
#include "editor/panes/actions/EventPane.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/IconRegistry.h"
#include "editor/frame/MainFrame.h"
#include "editor/panes/actions/ActionListBox.h"
#include "editor/panes/StoredFont.h"
#include "editor/panes/actions/ActionTabPane.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActDialogue.h"
#include "story/model/tesPage.h"
#include "story/model/tesThread.h"

#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include <algorithm>

namespace {

constexpr int kAddIcon = 13;
constexpr int kMoveUpIcon = 18;
constexpr int kMoveDownIcon = 6;
constexpr int kRemoveIcon = 15;
constexpr int kDialogueIcon = 27;
constexpr int kCatalogueShownIcon = 43;
constexpr int kCatalogueHiddenIcon = 44;
const char* const kFontSetting = "ActionListFont";

wxMenuItem* AppendItem(wxMenu* menu, int id, const char* label, int icon = -1)
{
    // The picture is set before the item is appended, because some ports ignore one given to an
    // item already in a menu. An icon of -1 means none.
    auto* item = new wxMenuItem(menu, id, wxString::FromUTF8(label));
    if (icon >= 0)
        if (const wxIcon* picture = IconRegistry::Get()->GetIcon(icon)) item->SetBitmap(wxBitmap(*picture));
    return menu->Append(item);
}

MainFrame* FindMainPanel(wxWindow* window)
{
    // The search starts with the given window itself and gives null when no ancestor is a
    // MainFrame.
    for (; window != nullptr; window = window->GetParent())
        if (auto* panel = dynamic_cast<MainFrame*>(window)) return panel;
    return nullptr;
}

} // namespace

EventPane::EventPane(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 230), 0, "panel"), m_app(app)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_listBox = new wxActionListBoxEx(this, kListId, wxDefaultPosition, wxSize(-1, 230));
    m_toolBar = new wxToolBar(this, 0, wxDefaultPosition, wxSize(-1, 23),
                              wxTB_VERTICAL | wxTB_FLAT | wxTB_NODIVIDER | wxBORDER_NONE, "toolbar");
    m_toolBar->SetToolBitmapSize(wxSize(16, 16));
    m_toolBar->AddTool(kToggleCatalogue, "Toggle action catalog", IconBitmap(kCatalogueShownIcon),
                       "Toggle action catalog");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(kAddAction, "Add action", IconBitmap(kAddIcon), "Add action");
    m_toolBar->AddTool(kAddDialogue, "Add dialogue", IconBitmap(kDialogueIcon), "Add dialogue (Alt+Enter)");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(kMoveUp, "Move up", IconBitmap(kMoveUpIcon), "Move up (earlier)");
    m_toolBar->AddTool(kMoveDown, "Move down", IconBitmap(kMoveDownIcon), "Move down (later)");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(kRemove, "Remove", IconBitmap(kRemoveIcon), "Remove");
    m_toolBar->Realize();
    sizer->Add(m_toolBar, 0, wxEXPAND);
    sizer->Add(2, 2);
    sizer->Add(m_listBox, 1, wxEXPAND);
    SetSizerAndFit(sizer);

    // Every command stops here: the main window uses some of the same ids for its own commands.
    Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
        switch (event.GetId()) {
        // Commands that change the list test m_editing either here or in the method they call;
        // copying and the catalogue button work without it.
        case kAddAction:
            if (m_editing && GetEditedList() != nullptr) PopUp(BuildInsertMenu(InsertMode::After));
            break;
        case kMoveUp: Move(true); break;
        case kMoveDown: Move(false); break;
        case kRemove: Remove(); break;
        case kAddDialogue: AddDialogue(); break;
        case kToggleCatalogue: ToggleCatalogue(); break;
        case kCopy: m_listBox->CopySelection(); break;
        case kCut:
            if (m_editing) m_listBox->CutSelection();
            break;
        case kPaste:
            if (m_editing) m_listBox->Paste(m_pasteAtEnd);
            break;
        case kChangeFont: ChangeFont(); break;
        default: OnInsertCommand(event); break;
        }
    });
    Bind(wxEVT_LISTBOX, &EventPane::OnListSelection, this, kListId);
    Bind(wxEVT_ALB_ROW_MENU, [this](wxCommandEvent& event) {
        if (m_editing) PopUp(BuildRowMenu(event.GetInt()));
    });
    Bind(wxEVT_ALB_EMPTY_MENU, [this](wxCommandEvent&) {
        if (m_editing) PopUp(BuildEmptyAreaMenu());
    });
    Bind(wxEVT_ALB_INSERT_CLICKED, [this](wxCommandEvent&) {
        if (m_editing && GetEditedList() != nullptr) PopUp(BuildInsertRowMenu());
    });
    Bind(wxEVT_ALB_DELETE_KEY, [this](wxCommandEvent&) { Remove(); });
    Bind(wxEVT_ALB_ADD_DIALOGUE_KEY, [this](wxCommandEvent&) { AddDialogue(); });
    Bind(wxEVT_ALB_BEFORE_CUT, [this](wxCommandEvent&) {
        if (!m_editing) return;
        RevertPreview();
        // The cut actions are about to be deleted: the inspector lets go of them first.
        Inspect(nullptr);
    });
    Bind(wxEVT_ALB_BEFORE_PASTE, [this](wxCommandEvent&) {
        if (m_editing) RevertPreview();
    });
    // Keys the list leaves alone travel on to the action window and its parent.
    Bind(wxEVT_KEY_DOWN, [](wxKeyEvent& event) {
        // Key events do not climb to parent windows by default. Two levels are granted here, and
        // the notebook between this pane and the action window uses up the first.
        event.ResumePropagation(2);
        event.Skip();
    });

    // Each registration from here on has its counterpart in the destructor. A subject added here
    // must be removed there as well, or it would go on calling a destroyed pane.
    m_app->hcObservable<EditorApp>::AddObserver(this);
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->AddObserver(this);
    m_app->GetStoryManager().AddObserver(this);
    tesSceneNotifier::Get()->AddObserver(this);
    tesActionNotifier::Get()->AddObserver(this);
    EditorDialogueNotifier::Get()->AddObserver(this);

    wxFont font;
    // If no stored font can be read, the list box keeps the font it started with.
    if (ReadStoredFont(EditorConfig::Get()->GetString(kFontSetting, ""), "action list", font))
        m_listBox->SetListFont(font);
    // A project may already be open when the pane is made.
    m_listBox->SetActionList(GetEditedList());
    WatchList(GetEditedList());
}

EventPane::~EventPane()
{
    // The list box is a child window and still exists here; the base class destroys it after this
    // body.
    EditorConfig::Get()->Set(kFontSetting, m_listBox->GetListFont().GetNativeFontInfoDesc().utf8_string());
    // Reverting calls into the previewed actions, so it comes before the pane lets go of their
    // list.
    RevertPreview();
    // No subject may reach the pane once it is going: each forgets it now.
    WatchList(nullptr);
    m_listBox->SetActionList(nullptr);
    m_app->hcObservable<EditorApp>::RemoveObserver(this);
    if (tesSceneManipulator* manipulator = m_app->GetSceneManipulator()) manipulator->RemoveObserver(this);
    m_app->GetStoryManager().RemoveObserver(this);
    // The scene and action notifiers can be gone before the pane, so both are asked for with
    // Exists first.
    if (tesSceneNotifier::Exists()) tesSceneNotifier::Get()->RemoveObserver(this);
    if (tesActionNotifier::Exists()) tesActionNotifier::Get()->RemoveObserver(this);
    EditorDialogueNotifier::Get()->RemoveObserver(this);
}

tesActionList* EventPane::GetEditedList() const
{
    // The thread is asked first, so its list is the edited one even when there is a current page
    // too. Null means there is nothing to edit, and callers have to test for it.
    tesStoryManager& story = m_app->GetStoryManager();
    if (tesThread* thread = story.GetCurrentThread()) return &thread->GetActions();
    if (tesPage* page = story.GetCurrentPage()) return &page->GetActions();
    return nullptr;
}

void EventPane::WatchList(tesActionList* list)
{
    // The early return avoids leaving and joining the same list again. Otherwise the old list is
    // left before the pointer changes, so the pane observes at most one list through m_watched.
    if (list == m_watched) return;
    if (m_watched != nullptr) m_watched->RemoveObserver(this);
    m_watched = list;
    if (m_watched != nullptr) m_watched->AddObserver(this);
}

void EventPane::Inspect(hcPropertyOwner* owner)
{
    // The pane does not know who shows the properties. It only announces the owner, and null tells
    // the observers to let go of the one they have.
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, owner);
}

void EventPane::ClearSelection()
{
    m_listBox->DeselectAll();
}

// ---- Preview and selection ----

void EventPane::RevertPreview() { m_preview.Revert(); }

void EventPane::ApplyPreview(int index, bool plain) { m_preview.Apply(GetEditedList(), index, plain); }

// Selects a row from code and brings the preview and the inspector in line with it. Without
// clearFirst the row joins the existing selection, so a caller can build up several rows one call
// at a time; as soon as more than one is selected, the preview stays off and the inspector is
// emptied.
void EventPane::SelectActionAt(int index, bool clearFirst)
{
    const int rows = int(m_listBox->GetItemCount());
    // With four rows an index of 7 becomes 3. With no rows it becomes -1, which selects nothing
    // and empties the inspector.
    if (index >= rows) index = rows - 1;
    if (clearFirst) ClearSelection();
    RevertPreview();
    if (index >= 0) m_listBox->SetSelection(index);
    if (m_listBox->GetSelectedCount() > 1 || index < 0) {
        Inspect(nullptr);
        return;
    }
    tesActionList* list = GetEditedList();
    // The list box has rows beyond the actions, such as the insert row. Selecting one leaves the
    // preview off and the inspector as it was.
    if (list == nullptr || size_t(index) >= list->GetCount()) return;
    ApplyPreview(index, false);
    Inspect(list->GetAt(size_t(index)));
}

void EventPane::OnListSelection(wxCommandEvent& event)
{
    (void)event;
    if (!m_editing) return;
    RevertPreview();
    // The scene can be previewed only up to one action, so with no row or several rows selected it
    // stays without a preview.
    const std::vector<int> rows = m_listBox->GetSelectedRows();
    if (rows.size() != 1) {
        Inspect(nullptr);
        return;
    }
    tesActionList* list = GetEditedList();
    // The insert row: the inspector keeps what it showed.
    if (list == nullptr || size_t(rows.front()) >= list->GetCount()) return;
    ApplyPreview(rows.front(), false);
    Inspect(list->GetAt(size_t(rows.front())));
}

void EventPane::SelectActionFromWriter(wxCommandEvent& event)
{
    if (!m_editing) return;
    RevertPreview();
    // The inspector stays empty on this path. When the author returns to the list tab, the action
    // window announces the action itself after this call.
    Inspect(nullptr);
    // The sender must have stored the pointer as a tesAction*, since a cast from void* makes no
    // adjustment for a base or derived class.
    auto* action = static_cast<tesAction*>(event.GetClientData());
    if (action == nullptr) return;
    m_listBox->SelectAction(action);
    tesActionList* list = GetEditedList();
    const int index = list != nullptr ? list->IndexOf(action) : -1;
    // A dialogue is previewed as the selected action; any other type is applied plainly, like the
    // actions before it.
    if (index >= 0) ApplyPreview(index, action->GetTypeName() != "say");
}

tesAction* EventPane::GetSelectedAction() const
{
    tesActionList* list = GetEditedList();
    const std::vector<int> rows = m_listBox->GetSelectedRows();
    if (list == nullptr || rows.empty()) return nullptr;
    // With several rows selected, the first one reported by the list box counts.
    return list->GetAt(size_t(rows.front()));
}

// ---- Inserting ----

int EventPane::InsertAction(tesAction* action, InsertMode mode)
{
    tesActionList* list = GetEditedList();
    // The result -1 stands for a pane that cannot edit as well as for an action the list refused.
    // In both cases the action still belongs to the caller.
    if (!m_editing || list == nullptr || action == nullptr) return -1;
    RevertPreview();
    const int index = action_edits::Insert(*list, action, m_listBox->GetSelectedRows(), mode);
    if (index >= 0) m_app->SetModified(true);
    m_listBox->Update();
    return index;
}

int EventPane::InsertActionByType(const std::string& type, InsertMode mode)
{
    if (!m_editing || type.empty()) return -1;
    tesAction* action = ActionRegistry::Get()->Create(type);
    if (action == nullptr) {
        LogWarning(hcDebug::Get(), "There is no action of the type \"%s\"", type.c_str());
        return -1;
    }
    const int index = InsertAction(action, mode);
    // The list did not take the action, so it is still owned here. The message needs its display
    // name, which is why the delete comes last.
    if (index < 0) {
        tesActionList* list = GetEditedList();
        if (list != nullptr && list->IsScreenList())
            m_app->TellAuthor("\"" + action->GetDisplayName() + "\" cannot be used on a screen", "Insert action");
        delete action;
    }
    return index;
}

void EventPane::OnInsertCommand(wxCommandEvent& event)
{
    const int id = event.GetId();
    // The test takes the After range as the lowest and the AtEnd range as the highest.
    if (id < kInsertAfterBase || id >= kInsertAtEndBase + kInsertRangeSize) return;
    // An insert id is a base plus an index into m_typeTable. If the range size were 100, id 307
    // would split into base 300 and entry 7; this works only while every base is a multiple of the
    // range size.
    const int base = id - id % kInsertRangeSize;
    const size_t entry = size_t(id - base);
    // A range has room for more ids than the table may have entries.
    if (entry >= m_typeTable.size()) return;
    const InsertMode mode = base == kInsertAfterBase  ? InsertMode::After
                            : base == kInsertHereBase ? InsertMode::Here
                                                      : InsertMode::AtEnd;
    const int index = InsertActionByType(m_typeTable[entry].type, mode);
    if (index >= 0) SelectActionAt(index, true);
}

void EventPane::AddDialogue()
{
    if (!m_editing) return;
    const int index = InsertActionByType("say", InsertMode::After);
    if (index < 0) return;
    // The request is up only while SelectActionAt announces the new line to the inspector. It is
    // lowered right after, so that a later ordinary selection does not ask for the focus.
    tesActDialogue::SetFocusPhraseRequest(true);
    SelectActionAt(index, true);
    tesActDialogue::SetFocusPhraseRequest(false);
}

// ---- Remove and move ----

void EventPane::Remove()
{
    tesActionList* list = GetEditedList();
    // The rows are read before the selection is cleared, because the loop and the final scroll
    // still need them.
    const std::vector<int> rows = m_listBox->GetSelectedRows();
    if (!m_editing || list == nullptr || rows.empty()) return;
    RevertPreview();
    ClearSelection();
    // The inspector lets go before the actions are deleted.
    Inspect(nullptr);
    bool removed = false;
    // Runs from the last selected row to the first. With rows {1, 3}, removing row 1 first would
    // shift the action at 3 to row 2, and the next step would hit the wrong one.
    for (size_t i = rows.size(); i-- > 0;) {
        // The insert row can be part of the selection but has no action to remove.
        if (size_t(rows[i]) >= list->GetCount()) continue;
        list->RemoveAt(size_t(rows[i]), true);
        removed = true;
    }
    if (removed) m_app->SetModified(true);
    // The view goes to where the first removed row was, or to the last row if the list is now
    // shorter. The test also keeps the unsigned count - 1 from wrapping when there are no rows.
    if (m_listBox->GetItemCount() > 0)
        m_listBox->ScrollToRow(std::min(size_t(rows.front()), m_listBox->GetItemCount() - 1));
}

void EventPane::Move(bool up)
{
    tesActionList* list = GetEditedList();
    const std::vector<int> rows = m_listBox->GetSelectedRows();
    if (!m_editing || list == nullptr || rows.empty()) return;
    RevertPreview();
    ClearSelection();
    // A copy of the order before the move. The project counts as modified only if the order really
    // changed, which it does not when a block at the very top is moved up.
    const std::vector<tesAction*> before = list->GetActions();
    const std::vector<int> moved = up ? action_edits::MoveUp(*list, rows) : action_edits::MoveDown(*list, rows);
    if (list->GetActions() != before) m_app->SetModified(true);
    // A single moved action gets its preview and the inspector back. With several, the first call
    // shows a preview and the second takes it away again, as more than one row is then selected.
    for (int row : moved) SelectActionAt(row, false);
    m_listBox->Refresh();
}

// ---- Menus ----

void EventPane::PopUp(wxMenu* menu)
{
    // PopupMenu returns once the menu has closed and does not take it over, so it is deleted here.
    PopupMenu(menu);
    delete menu;
}

wxMenu* EventPane::BuildInsertMenu(InsertMode mode)
{
    // The table is rebuilt with every insert menu, so ids from an older menu are looked up in the
    // newest table.
    m_typeTable.clear();
    const int base = mode == InsertMode::After  ? kInsertAfterBase
                     : mode == InsertMode::Here ? kInsertHereBase
                                                : kInsertAtEndBase;
    auto* menu = new wxMenu;
    // Entry 0 is the dialogue, so its id is the base itself. Every further item takes the table
    // size as its offset before its entry is pushed, which keeps ids and entries in step.
    m_typeTable.push_back({"Dialogue / Paragraph", "say"});
    AppendItem(menu, base, "Dialogue / Paragraph", kDialogueIcon);
    menu->AppendSeparator();
    const ActionRegistry* registry = ActionRegistry::Get();
    std::vector<std::string> categories;
    registry->GetCategories(categories);
    for (const std::string& category : categories) {
        auto* submenu = new wxMenu;
        std::vector<std::string> types;
        registry->GetActionsOfCategory(category, types);
        for (const std::string& type : types) {
            // One more entry would get an id outside this range, where it could be read as a
            // different insert mode.
            if (m_typeTable.size() >= size_t(kInsertRangeSize)) break;
            const std::string name = registry->GetInfo(type).name;
            auto* item = new wxMenuItem(submenu, base + int(m_typeTable.size()), wxString::FromUTF8(name));
            if (const wxIcon* icon = IconRegistry::Get()->GetIconByName(type)) item->SetBitmap(wxBitmap(*icon));
            submenu->Append(item);
            m_typeTable.push_back({name, type});
        }
        menu->AppendSubMenu(submenu, wxString::FromUTF8(category));
    }
    return menu;
}

wxMenu* EventPane::BuildRowMenu(int row)
{
    // An unselected row becomes the only selected one. A row that is already selected keeps the
    // whole selection, so the menu's commands apply to all of it.
    if (row >= 0 && size_t(row) < m_listBox->GetItemCount() && !m_listBox->IsSelected(size_t(row)))
        SelectActionAt(row, true);
    // Both insert menus list the same types in the same order, so the table of the second serves both.
    wxMenu* here = BuildInsertMenu(InsertMode::Here);
    wxMenu* after = BuildInsertMenu(InsertMode::After);
    auto* menu = new wxMenu;
    // Each submenu belongs to its item and each item to the menu, so deleting the menu in PopUp
    // frees them all.
    auto* hereItem = new wxMenuItem(menu, wxID_ANY, "Insert here ...", wxEmptyString, wxITEM_NORMAL, here);
    auto* afterItem = new wxMenuItem(menu, wxID_ANY, "Insert after ...", wxEmptyString, wxITEM_NORMAL, after);
    for (wxMenuItem* item : {hereItem, afterItem}) {
        if (const wxIcon* icon = IconRegistry::Get()->GetIcon(kAddIcon)) item->SetBitmap(wxBitmap(*icon));
        menu->Append(item);
    }
    menu->AppendSeparator();
    AppendItem(menu, kMoveUp, "Move up", kMoveUpIcon);
    AppendItem(menu, kMoveDown, "Move down", kMoveDownIcon);
    menu->AppendSeparator();
    AppendItem(menu, kCopy, "Copy\tCtrl+C");
    AppendItem(menu, kCut, "Cut\tCtrl+X");
    AppendItem(menu, kPaste, "Paste\tCtrl+V");
    menu->AppendSeparator();
    AppendItem(menu, kRemove, "Remove\tDelete", kRemoveIcon);
    m_pasteAtEnd = false;
    return menu;
}

wxMenu* EventPane::BuildEmptyAreaMenu()
{
    // Building a menu has a side effect: the Paste command reads this flag later, so the menu
    // built last decides where the paste goes. The row menu clears it, while this one and the
    // insert row's menu set it.
    m_pasteAtEnd = true;
    auto* menu = new wxMenu;
    AppendItem(menu, kPaste, "Paste\tCtrl+V");
    menu->AppendSeparator();
    AppendItem(menu, kChangeFont, "Change font...");
    return menu;
}

wxMenu* EventPane::BuildInsertRowMenu()
{
    m_pasteAtEnd = true;
    wxMenu* menu = BuildInsertMenu(InsertMode::AtEnd);
    menu->AppendSeparator();
    AppendItem(menu, kPaste, "Paste\tCtrl+V");
    return menu;
}

void EventPane::ToggleCatalogue()
{
    MainFrame* panel = FindMainPanel(GetParent());
    if (panel == nullptr) return;
    const bool shown = panel->IsPaneShown(MainFrame::kSlotCatalogue);
    m_toolBar->SetToolNormalBitmap(kToggleCatalogue, IconBitmap(shown ? kCatalogueShownIcon : kCatalogueHiddenIcon));
    m_toolBar->Realize();
    panel->ToggleCatalogue();
}

void EventPane::ChangeFont()
{
    if (!m_editing) return;
    wxFontData data;
    data.SetInitialFont(m_listBox->GetListFont());
    data.EnableEffects(false);
    wxFontDialog dialog(this, data);
    // The font is not stored at this point; the destructor writes whichever font the list has in
    // the end.
    if (dialog.ShowModal() == wxID_OK) m_listBox->SetListFont(dialog.GetFontData().GetChosenFont());
}

// ---- Notifications ----

void EventPane::OnPageDeselected(tesPage* page)
{
    (void)page;
    RevertPreview();
}

void EventPane::OnPageSelected(tesPage* page)
{
    (void)page;
    Freeze();
    // The previewed actions belong to the list that is being left, so they are undone before
    // anything switches to the new one.
    RevertPreview();
    m_listBox->SetActionList(GetEditedList());
    WatchList(GetEditedList());
    // The window can exist without a writer while it is being built or taken down, so both are
    // tested.
    if (ActionTabPane* window = ActionTabPane::Get())
        if (wxDialogueWriter* writer = window->GetWriter()) writer->SetActionList(GetEditedList());
    ClearSelection();
    Thaw();
}

void EventPane::OnSelectionChanged()
{
    // The preview and the rows are dropped, but nothing is announced to the inspector from here.
    RevertPreview();
    ClearSelection();
}

void EventPane::OnPlayStarting()
{
    // Play has to start from the scene as it is stored, without preview results in it.
    RevertPreview();
    ClearSelection();
    m_listBox->Disable();
    // The writer edits the same list: it takes no input during play either.
    if (wxDialogueWriter* writer = ActionTabPane::Get() != nullptr ? ActionTabPane::Get()->GetWriter() : nullptr)
        writer->Disable();
    // Disabling the list box and the writer stops only their own input. This flag also stops the
    // tool bar's edits and requests from outside, such as a new dialogue.
    m_editing = false;
}

void EventPane::OnPlayStopped()
{
    // The list box, the writer and the flag come back, but no row is selected again, so no preview
    // appears until the author picks one.
    m_listBox->Enable();
    if (wxDialogueWriter* writer = ActionTabPane::Get() != nullptr ? ActionTabPane::Get()->GetWriter() : nullptr)
        writer->Enable();
    m_editing = true;
}

void EventPane::OnProjectSaving()
{
    // Without the revert the previewed results would still be in the scene while it is being
    // saved.
    RevertPreview();
    ClearSelection();
}

void EventPane::OnProjectClosing() { RevertPreview(); }

void EventPane::OnNewDialogueRequested() { AddDialogue(); }

void EventPane::OnInsertActionRequested(const std::string& typeId)
{
    if (!m_editing) return;
    const int index = InsertActionByType(typeId, InsertMode::After);
    if (index < 0) return;
    // The focus request is raised for whatever type was asked for, with the same narrow span as in
    // AddDialogue.
    tesActDialogue::SetFocusPhraseRequest(true);
    SelectActionAt(index, true);
    tesActDialogue::SetFocusPhraseRequest(false);
}

void EventPane::OnSceneNotification(int code, void* data)
{
    (void)data;
    // Only these two codes matter here. Both announce a change to the scene, and a preview taken
    // back after it could put old values over the new ones.
    if (code != tesSceneNotifier::UndoStarting && code != tesSceneNotifier::SceneChanging) return;
    RevertPreview();
    ClearSelection();
}

// A changed action can have a longer or shorter summary, and with it a different row height.
void EventPane::OnActionChanged(tesAction* action) { m_listBox->MeasureAction(action); }

void EventPane::OnCommitEdits() { RevertPreview(); }

// Does nothing when no preview is shown. Otherwise everything is undone and applied again up to
// the same index, in the same mode.
void EventPane::OnDialogueLayoutChanged() { m_preview.Reapply(GetEditedList()); }

void EventPane::OnActionRemoved(tesAction* action)
{
    (void)action;
    // The whole preview goes, whichever action was removed: the applied ones are undone newest
    // first, and none may stay behind as a pointer to a deleted action.
    RevertPreview();
}

// A bulk edit may have removed previewed actions, as a single removal may.
void EventPane::OnActionsChanged() { RevertPreview(); }

void EventPane::OnActionListDestroyed()
{
    // This calls into the previewed actions, so the notice has to arrive while they still exist.
    RevertPreview();
    // The pane does not remove itself from a list that is going away. Clearing the pointer keeps
    // the next WatchList from calling a list that no longer exists.
    m_watched = nullptr;
}
