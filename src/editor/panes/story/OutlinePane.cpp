/*
 * Turns the events of a pane's list, menus and toolbar into commands looked up by id. A derived
 * pane builds its tools and its list, then calls Attach, which stores the command table and
 * subscribes to the list and the observed subjects. Menu events and the list's delete request both
 * end in RunCommand, which holds commands back during test play. Project, play and undo
 * notifications finish or drop a rename before the list changes under it.
 */
#include "editor/panes/story/OutlinePane.h"

#include "editor/panes/story/OutlineListBox.h"
#include "editor/panes/story/OutlineSupport.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

OutlinePane::OutlinePane(wxWindow* parent, EditorApp* app) : wxPanel(parent, wxID_ANY), m_app(app)
{
    m_toolBar = OutlineSupport::NewToolBar(this);
}

void OutlinePane::Attach(tesOutlineListBox* list, Commands commands, const KeyCommands& keys)
{
    m_outline = list;
    m_commands = std::move(commands);
    m_keys = keys;
    OutlineSupport::StackToolBarAndList(this, m_toolBar, list);

    Bind(wxEVT_MENU, &OutlinePane::OnMenu, this);
    list->Bind(wxEVT_LISTBOX, &OutlinePane::OnRowSelected, this);
    list->Bind(tesEVT_OUTLINE_MENU, &OutlinePane::OnContextMenu, this);
    list->Bind(tesEVT_OUTLINE_RENAMED, &OutlinePane::OnRowRenamed, this);
    // The id is captured by value because `keys` is a reference that may be gone by the time the
    // event arrives.
    list->Bind(tesEVT_OUTLINE_DELETE, [this, remove = keys.remove](wxCommandEvent&) { RunCommand(remove); });
    list->SetClipboardCommands(keys.copy, keys.cut, keys.paste, keys.duplicate);

    if (m_app != nullptr) {
        m_app->hcObservable<EditorApp>::AddObserver(this);
        Story().AddObserver(this);
    }
    ThumbnailManager::Get()->AddObserver(this);
    tesStoryNotifier::Get()->AddObserver(this);
    tesSceneNotifier::Get()->AddObserver(this);
}

const std::function<void()>* OutlinePane::FindCommand(int id) const
{
    // The pointer handed out points into m_commands, which Attach alone fills.
    for (const auto& [commandId, run] : m_commands)
        if (commandId == id) return &run;
    return nullptr;
}

void OutlinePane::RunCommand(int id)
{
    // The null test also covers the command handlers, which dereference m_app without a check of
    // their own.
    if (m_app == nullptr || m_app->IsPlaying()) return;
    if (const std::function<void()>* run = FindCommand(id)) (*run)();
}

void OutlinePane::OnMenu(wxCommandEvent& event)
{
    // A known id is consumed even when RunCommand declines it during test play; an unknown id is
    // skipped on to other handlers.
    if (FindCommand(event.GetId()) != nullptr)
        RunCommand(event.GetId());
    else
        event.Skip();
}

void OutlinePane::AppendClipboardItems(wxMenu& menu, bool duplicate) const
{
    if (duplicate) OutlineSupport::AppendItem(menu, m_keys.duplicate, "Duplicate\tCtrl+D");
    OutlineSupport::AppendItem(menu, m_keys.copy, "Copy\tCtrl+C");
    OutlineSupport::AppendItem(menu, m_keys.cut, "Cut\tCtrl+X");
    OutlineSupport::AppendItem(menu, m_keys.paste, "Paste\tCtrl+V");
    menu.AppendSeparator();
}

void OutlinePane::AppendRenameAndDelete(wxMenu& menu, int rename) const
{
    OutlineSupport::AppendItem(menu, rename, "Rename...\tF2");
    OutlineSupport::AppendItem(menu, m_keys.remove, "Delete", 15);
}

void OutlinePane::CommitRename() { m_outline->EndRename(true); }

void OutlinePane::OnProjectCreated()
{
    // The rename is dropped first, while the rows it refers to are still the ones in the list.
    m_outline->AbandonRename();
    m_outline->ForgetThumbnails();
    RebuildList();
}

void OutlinePane::OnThumbnailsChanged()
{
    m_outline->ForgetThumbnails();
    m_outline->RefreshAll();
}

void OutlinePane::OnSceneNotification(int code, void* data)
{
    (void)data;
    // An undo or redo is about to run: a rename in progress becomes its own step first.
    if (code == tesSceneNotifier::UndoStarting) CommitRename();
}
