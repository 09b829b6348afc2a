/*
 * Runs the commands of the screens list and keeps the list, the story and the undo stack in step.
 * A command first commits a rename in progress, then, where it reads or removes a screen, the
 * scene's edits. It changes the story under BusyScope, pushes an undo step and refreshes the list
 * itself. The story hooks return early while m_busy is set, so they serve changes that come from
 * elsewhere. The handlers count on m_app being set, which RunCommand checks before it calls them.
 */
#include "editor/panes/story/ScreenPane.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/StoryUndo.h"
#include "editor/app/UndoStack.h"
#include "editor/frame/PopupMenus.h"
#include "editor/panes/story/OutlineSupport.h"
#include "editor/panes/story/ScreenListBox.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesScene.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesUndoBatch.h"

#include <wx/menu.h>
#include <wx/toolbar.h>

#include <set>
#include <string>

using namespace OutlineSupport;

namespace {
constexpr int kListId = 1;
}

ScreenPane::ScreenPane(wxWindow* parent, EditorApp* app) : OutlinePane(parent, app)
{
    m_toolBar->AddTool(CmdAdd, "Add screen", IconBitmap(110), "Add screen");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(CmdRemove, "Remove", IconBitmap(15), "Remove");
    m_list = new wxScreenListBox(this, kListId, m_app != nullptr ? &m_app->GetStoryManager() : nullptr);
    // Attach realizes the toolbar, so it comes after the AddTool calls. The last braces fill
    // KeyCommands by position: copy, cut, paste, duplicate, remove.
    Attach(m_list,
           {{CmdAdd, [this] { OnAddScreen(); }},
            {CmdRemove, [this] { OnRemoveScreen(); }},
            {CmdRename, [this] { OnRenameScreen(); }},
            {CmdCopy, [this] { OnCopyScreen(); }},
            {CmdCut, [this] { OnCutScreen(); }},
            {CmdPaste, [this] { OnPasteScreen(); }},
            {CmdDuplicate, [this] { OnDuplicateScreen(); }}},
           {CmdCopy, CmdCut, CmdPaste, CmdDuplicate, CmdRemove});
    if (m_app != nullptr) m_list->Reset();
}

// Every subject forgets a destroyed observer by itself (hcObserverBase).
ScreenPane::~ScreenPane() = default;

std::vector<std::string> ScreenPane::OtherNames(const tesScreenPage* except) const
{
    // Screens are told apart by pointer, so another screen with the same name is still listed.
    // Null leaves none out.
    std::vector<std::string> names;
    for (tesScreenPage* screen : Story().GetScreens())
        if (screen != except) names.push_back(screen->GetName());
    return names;
}

void ScreenPane::AddAndShow(tesScreenPage* screen)
{
    // The flag keeps OnScreenAdded from rebuilding the list in the middle of the command; callers
    // update the list once they have pushed their undo step.
    BusyScope busy(m_busy);
    Story().AddScreen(screen);
    Story().SelectPage(screen, nullptr);
}

// ---- Commands -------------------------------------------------------------------------------------------

void ScreenPane::OnAddScreen()
{
    CommitRename();
    // Screens are opened by name: a new one takes the first number no screen has.
    auto* screen = new tesScreenPage();
    // The names are collected before the screen joins the story, so its own name is not among
    // them.
    screen->SetName(StoryClipboard::FirstFreeName("Screen", OtherNames(nullptr)));
    screen->AssignUID();
    AddAndShow(screen);
    UndoStack::Get()->Push(new tesUndoCreateScreen(screen));
    m_list->Update();
    // The row exists only after Update has taken the new screen into the list.
    const int row = m_list->FindScreen(screen);
    m_list->SelectRow(row);
    // The creation is already on the undo stack, so the name typed here becomes a separate undo
    // step.
    m_list->BeginRename(row);
    Inspect(screen);
}

void ScreenPane::OnRemoveScreen()
{
    CommitRename();
    tesScreenPage* screen = m_list->GetSelectedScreen();
    if (screen == nullptr) return;
    if (!Ask(this, "Permanently remove '" + screen->GetName() + "'?", "Remove screen", false)) return;
    // The edits are committed before the scene is unloaded and the undo command is built.
    CommitScene(*m_app);
    // The inspector lets go of the screen before it is taken out of the story.
    Inspect(nullptr);
    screen->GetScene()->Unload();
    // Built while the screen is still in the story, but pushed only if the removal succeeds.
    auto* command = new tesUndoDestroyScreen(screen);
    bool removed = false;
    {
        BusyScope busy(m_busy);
        removed = Story().RemoveScreen(screen, false);
    }
    if (removed) {
        UndoStack::Get()->Push(command);
    } else {
        delete command; // the screen is still in the story: the command must never delete it
        Tell(this, "Screen '" + screen->GetName() + "' could not be removed.", "Remove screen");
    }
    m_list->SelectRow(-1);
    m_list->Update();
}

void ScreenPane::OnRenameScreen() { m_list->BeginRename(-1); }

void ScreenPane::OnRowRenamed(wxCommandEvent& event)
{
    (void)event;
    tesScreenPage* screen = m_list->GetRenamedScreen();
    if (screen == nullptr) return;
    const std::string& old = m_list->GetOldName();
    // The list has already written the new name to the screen, so this handler either records the
    // change or takes it back.
    const std::string name = screen->GetName();
    // An unchanged name leaves no undo step.
    if (name == old) return;
    // The screen itself is left out of the names, or its own new name would count as taken.
    // Renaming "Screen 1" to "Screen 2" beside an existing "Screen 2" shows the message, restores
    // "Screen 1" and pushes nothing.
    if (RefuseTakenName(this, name, OtherNames(screen),
                        "A screen named '" + name + "' already exists; the screen keeps its name '" + old + "'.",
                        "Rename screen")) {
        screen->SetName(old);
        m_list->RefreshAll();
        return;
    }
    auto* batch = new tesUndoBatch("Rename screen");
    batch->Add(new tesUndoRenamePage(screen, old, name));
    UndoStack::Get()->Push(batch);
    RefreshInspector();
}

bool ScreenPane::CopySelection()
{
    tesScreenPage* screen = m_list->GetSelectedScreen();
    // False means either no selection or a clipboard that refused the text. OnCutScreen rules out
    // the first beforehand, so it can blame the clipboard.
    return screen != nullptr && PutText(StoryClipboard::WriteScreen(screen));
}

void ScreenPane::OnCopyScreen()
{
    CommitRename();
    CommitScene(*m_app);
    CopySelection();
}

void ScreenPane::OnCutScreen()
{
    CommitRename();
    CommitScene(*m_app);
    if (m_list->GetSelectedScreen() == nullptr) return;
    // Nothing is removed unless the clipboard holds it.
    if (!CopySelection()) {
        Tell(this, "The screen could not be put on the clipboard; nothing was cut.", "Cut");
        return;
    }
    // This asks for confirmation like a plain removal; after a No the screen stays and its copy is
    // still on the clipboard.
    OnRemoveScreen();
}

void ScreenPane::OnPasteScreen()
{
    CommitRename();
    CommitScene(*m_app);
    std::string text, problem;
    if (!GetText(text, problem)) {
        Tell(this, problem, "Paste");
        return;
    }
    StoryClipboard::Contents contents = StoryClipboard::Read(text, true);
    if (contents.kind == StoryClipboard::Contents::Nothing) {
        Tell(this, contents.problem, "Paste");
        return;
    }
    m_list->SelectRow(-1);
    // Both early returns lie above this line, so the Freeze always meets its Thaw. Freezes nest in
    // wxWidgets, so the Thaw inside Update does not end this one.
    m_list->Freeze();
    auto* batch = new tesUndoBatch("Paste screen");
    std::vector<tesPage*> added;
    // One change however many screens: added in order, the last shown, the list rebuilt once.
    std::vector<std::string> names = OtherNames(nullptr);
    std::set<std::string> taken(names.begin(), names.end());
    {
        BusyScope busy(m_busy);
        for (auto& owned : contents.pages) {
            // Ownership leaves the unique_ptr here, and the raw pointer goes to the story and the
            // undo command.
            auto* screen = static_cast<tesScreenPage*>(owned.release());
            // A copy pasted beside its source keeps the names unique.
            std::string name = screen->GetName();
            // With "Menu" and "Menu 2" taken, a pasted "Menu" becomes "Menu 3". That name joins
            // the taken set, so a second "Menu" in the same paste becomes "Menu 4".
            for (size_t n = 2; taken.count(name) > 0; ++n) name = screen->GetName() + " " + std::to_string(n);
            taken.insert(name);
            screen->SetName(name);
            Story().AddScreen(screen);
            batch->Add(new tesUndoCreateScreen(screen));
            added.push_back(screen);
        }
        if (!added.empty()) Story().SelectPage(static_cast<tesScreenPage*>(added.back()), nullptr);
    }
    // An empty batch would be an undo step that changes nothing.
    if (batch->GetCount() > 0)
        UndoStack::Get()->Push(batch);
    else
        delete batch;
    m_list->Update();
    if (!added.empty()) m_list->SelectRow(m_list->FindScreen(static_cast<tesScreenPage*>(added.back())));
    m_list->Thaw();
    // Called even when no screen was added, since skipped ones still have to be reported. The list
    // is thawed by then, because the message box blocks.
    ReportPaste(this, *m_app, contents, added, "screens");
}

void ScreenPane::OnDuplicateScreen()
{
    CommitRename();
    CommitScene(*m_app);
    tesScreenPage* source = m_list->GetSelectedScreen();
    if (source == nullptr) return;
    std::unique_ptr<tesPage> copy = StoryClipboard::Duplicate(source);
    // Nothing in the story has changed up to this point, so a failed copy needs no cleanup.
    if (copy == nullptr) {
        Tell(this, "Screen '" + source->GetName() + "' could not be duplicated.", "Duplicate");
        return;
    }
    auto* screen = static_cast<tesScreenPage*>(copy.release());
    screen->SetName(StoryClipboard::UniqueName(screen->GetName(), OtherNames(nullptr)));
    AddAndShow(screen);
    auto* batch = new tesUndoBatch("Duplicate page");
    batch->Add(new tesUndoCreateScreen(screen));
    UndoStack::Get()->Push(batch);
    // OnScreenAdded stayed quiet during AddAndShow, so the list learns of the copy here.
    m_list->Update();
    m_list->SelectRow(m_list->FindScreen(screen));
}

// ---- Selection and menu ---------------------------------------------------------------------------------

void ScreenPane::OnRowSelected(wxCommandEvent& event)
{
    (void)event;
    if (m_app == nullptr || m_app->IsPlaying()) return;
    tesScreenPage* screen = m_list->GetSelectedScreen();
    if (screen == nullptr) return;
    // A screen that is already current is not selected again, but the inspector still returns to
    // it.
    if (Story().GetCurrentPage() != screen) Story().SelectPage(screen, nullptr);
    Inspect(screen);
}

void ScreenPane::OnContextMenu(wxCommandEvent& event)
{
    const int row = event.GetInt();
    // The event carries the row; one without a screen gets no menu.
    if (m_list->GetScreen(row) == nullptr) return;
    // The menu's commands act on the selection, so the clicked row must become the selected one
    // first.
    if (row != m_list->GetSelection()) m_list->SelectRow(row);
    wxMenu menu;
    AppendItem(menu, CmdAdd, "New Screen", 103);
    menu.AppendSeparator();
    AppendClipboardItems(menu, true);
    AppendRenameAndDelete(menu, CmdRename);
    PopupMenus::Show(this, &menu);
}

// ---- Observers ------------------------------------------------------------------------------------------

void ScreenPane::OnPlayStarted() { m_list->SetLocked(true); }

void ScreenPane::OnPlayStopped()
{
    // The rename is dropped before Reset replaces the rows, and the list is unlocked only once it
    // is rebuilt.
    m_list->AbandonRename();
    m_list->Reset();
    m_list->SetLocked(false);
    m_list->RefreshAll();
}

void ScreenPane::RebuildList() { m_list->Reset(); }

void ScreenPane::OnScreenAdded(tesScreenPage* screen)
{
    // The pane's own commands refresh the list themselves; this path serves other changes, such as
    // undo and redo.
    if (m_busy) return;
    m_list->Update();
    m_list->SelectRow(m_list->FindScreen(screen));
}

void ScreenPane::OnScreenRemoved(tesScreenPage* screen)
{
    if (m_busy) return;
    // Otherwise the rename would go on with a target that is no longer in the story.
    if (screen == m_list->GetRenamedScreen()) m_list->AbandonRename();
    m_list->Update();
}

void ScreenPane::OnStoryNotification(int code)
{
    // A repaint is enough, because the set and order of the rows do not change with a name.
    if (code == tesStoryNotifier::PageRenamed) m_list->RefreshAll();
}
