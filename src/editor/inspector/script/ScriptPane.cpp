/*
 * Runs the script panel: a tree of the engine's modules beside a notebook of editor pages, with
 * commands to add, import, build, rename, delete and export scripts. Tree entries and pages hold
 * plain pointers to the modules, so both are taken away when the engine announces a removal. Typed
 * text stays in its page until it is written into the module, which building, saving and exporting
 * do first. m_treeChanging keeps the pane's own tree changes from opening pages, and
 * m_addingOrRenaming keeps its own engine changes from rebuilding the tree. Handlers that need the
 * engine return early when there is none.
 */
#include "editor/inspector/script/ScriptPane.h"

#include "editor/app/HelpPages.h"
#include "editor/app/IconRegistry.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/PopupMenus.h"
#include "editor/inspector/script/ScriptPage.h"
#include "editor/inspector/script/ScriptText.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"
#include "packaging/SavedScripts.h"
#include "platform/os/AtomicFile.h"
#include "platform/os/ReadFile.h"

#include <wx/aui/auibook.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/treectrl.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kFolderIcon = 8;
constexpr int kScriptIcon = 45;
// Each page gets this same id, so the handlers for the pages' notices are bound without an id.
constexpr int kPageId = 300;
const char kScriptFilter[] = "Angelscript files (*.as)|*.as|Text files (*.txt)|*.txt|All files (*.*)|*.*";

wxMenuItem* MenuItem(wxMenu& menu, int id, const char* text, const char* help, int icon = -1)
{
    auto* item = new wxMenuItem(&menu, id, text, help);
    // The bitmap goes in before the item is appended: setting one afterwards is not guaranteed to
    // show. The menu owns the item once it is appended.
    if (icon >= 0) item->SetBitmap(IconBitmap(icon));
    return menu.Append(item);
}

// A tree label as a module name: control characters and line breaks taken out, blanks trimmed.
std::string CleanName(const wxString& label)
{
    // Control characters go first and blanks after, so a blank that stood behind a tab at the
    // start is trimmed too. The result can be empty; OnEndLabelEdit refuses such a name.
    wxString name;
    for (wxUniChar c : label)
        if (c >= 0x20 && c != 0x7F) name += c;
    name.Trim(true).Trim(false);
    return name.utf8_string();
}

std::string AssetFolder() { return RootPath("Assets"); }

} // namespace

// Ties a tree entry to its module. The tree owns this object and deletes it with the entry, but
// the module is not owned: the entry must be gone before the module is freed. ModuleOf accepts
// only kind 1.
class ScriptPane::ItemData : public wxTreeItemData
{
public:
    explicit ItemData(hcScriptModule* module) : module(module) {}
    int kind = 1;
    hcScriptModule* module;
};

ScriptPane::ScriptPane(wxWindow* parent, EditorApp* app)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(400, 300), wxTAB_TRAVERSAL, "panel"), m_app(app),
      m_engineLink(this)
{
    BuildToolBar();
    m_tree = new wxTreeCtrl(this, 1, wxDefaultPosition, wxSize(150, 250),
                            wxBORDER_STATIC | wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_EDIT_LABELS |
                                wxTR_FULL_ROW_HIGHLIGHT | wxTR_HIDE_ROOT);
    // The tree names images by the order in which they were added: 0 is the folder, 1 the script,
    // as RebuildTree and AppendEntry pass them. AssignImageList hands the list to the tree, which
    // deletes it.
    auto* images = new wxImageList(16, 16, true, 2);
    images->Add(IconBitmap(kFolderIcon));
    images->Add(IconBitmap(kScriptIcon));
    m_tree->AssignImageList(images);
    m_notebook = new wxAuiNotebook(this, 4, wxDefaultPosition, wxDefaultSize,
                                   wxAUI_NB_TOP | wxAUI_NB_TAB_MOVE | wxAUI_NB_TAB_SPLIT | wxAUI_NB_SCROLL_BUTTONS |
                                       wxAUI_NB_CLOSE_ON_ACTIVE_TAB | wxAUI_NB_MIDDLE_CLICK_CLOSE | wxBORDER_NONE);
    // The notebook and the grey placeholder share one place in the row, and only one of them is
    // shown. It starts with the placeholder, as no page is open yet.
    m_notebook->Hide();
    m_placeholder = new wxPanel(this, wxID_ANY);
    m_placeholder->SetBackgroundColour(wxColour(128, 128, 128));
    m_status = new wxStatusBar(this, wxID_ANY, 0);
    const int widths[3] = {-1, 75, 75};
    m_status->SetFieldsCount(3, widths);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(m_toolBar, 0, wxEXPAND);
    row->Add(m_tree, 0, wxEXPAND);
    row->Add(2, 2);
    row->Add(m_notebook, 1, wxEXPAND);
    row->Add(m_placeholder, 1, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(m_status, 0, wxEXPAND);
    SetSizer(column);

    Bind(wxEVT_MENU, &ScriptPane::OnToggleTree, this, kToggleTreeTool);
    Bind(wxEVT_MENU, &ScriptPane::OnBuild, this, kBuildTool);
    Bind(wxEVT_MENU, &ScriptPane::OnNewScript, this, kNewScriptTool);
    Bind(wxEVT_MENU, &ScriptPane::OnNewScript, this, kNewScriptItem);
    Bind(wxEVT_MENU, &ScriptPane::OnSaveAll, this, kSaveAllTool);
    Bind(wxEVT_MENU, &ScriptPane::OnLoadFromFile, this, kLoadFromFileTool);
    Bind(wxEVT_MENU, &ScriptPane::OnSaveAsMenu, this, kSaveAsTool);
    Bind(wxEVT_MENU, &ScriptPane::OnSaveAsFile, this, kSaveAsFileItem);
    Bind(wxEVT_MENU, &ScriptPane::OnSaveToLibrary, this, kSaveToLibraryItem);
    Bind(wxEVT_MENU, &ScriptPane::OnRename, this, kRenameItem);
    Bind(wxEVT_MENU, &ScriptPane::OnDeleteScript, this, kDeleteItem);
    Bind(wxEVT_MENU, &ScriptPane::OnDeleteAllScripts, this, kDeleteAllItem);
    m_tree->Bind(wxEVT_TREE_ITEM_MENU, &ScriptPane::OnTreeMenu, this);
    m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &ScriptPane::OnTreeSelect, this);
    m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &ScriptPane::OnTreeSelect, this);
    m_tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &ScriptPane::OnBeginLabelEdit, this);
    m_tree->Bind(wxEVT_TREE_END_LABEL_EDIT, &ScriptPane::OnEndLabelEdit, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &ScriptPane::OnPageClose, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &ScriptPane::OnPageClosed, this);
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ScriptPane::OnPageChanged, this);
    // The pages raise these as command events, which climb from the page through the notebook to
    // this pane, so one binding here serves all the tabs.
    Bind(PageModifiedNotification, &ScriptPane::OnPageModified, this);
    Bind(HelpRequestNotification, &ScriptPane::OnHelpRequest, this);

    Engine();
    // The pane starts to observe the application only now, because the project notices use the
    // tree and the notebook.
    if (m_app != nullptr) m_app->AddObserver(this);
    RebuildTree();
}

ScriptPane::~ScriptPane()
{
    if (m_app != nullptr) m_app->RemoveObserver(this);
    // The child windows go after this object: what they report while they are destroyed reaches nothing here.
    m_treeChanging = true;
    m_tree->Unbind(wxEVT_TREE_SEL_CHANGED, &ScriptPane::OnTreeSelect, this);
    m_tree->Unbind(wxEVT_TREE_ITEM_ACTIVATED, &ScriptPane::OnTreeSelect, this);
    m_tree->Unbind(wxEVT_TREE_END_LABEL_EDIT, &ScriptPane::OnEndLabelEdit, this);
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &ScriptPane::OnPageClose, this);
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSED, &ScriptPane::OnPageClosed, this);
    m_notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ScriptPane::OnPageChanged, this);
}

void ScriptPane::BuildToolBar()
{
    m_toolBar = new wxToolBar(this, 0, wxDefaultPosition, wxDefaultSize, wxTB_VERTICAL | wxTB_FLAT | wxTB_NODIVIDER);
    m_toolBar->AddTool(kToggleTreeTool, "", IconBitmap(44), "Toggle script tree");
    m_toolBar->AddTool(kBuildTool, "", IconBitmap(47), "Build scripts");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(kNewScriptTool, "", IconBitmap(97), "New script");
    m_toolBar->AddTool(kSaveAllTool, "", IconBitmap(39), "Save all");
    m_toolBar->AddSeparator();
    m_toolBar->AddTool(kLoadFromFileTool, "", IconBitmap(38), "Load from file...");
    m_toolBar->AddTool(kSaveAsTool, "", IconBitmap(96), "Save as...");
    // Both tools start disabled, as there is nothing to save yet. OnPageModified enables "Save
    // all" and SaveAllPages disables it again; "Save as" depends on an open page.
    m_toolBar->EnableTool(kSaveAllTool, false);
    m_toolBar->EnableTool(kSaveAsTool, false);
    m_toolBar->Realize();
}

// All three fields are written each time, so the row and column of an earlier build error cannot
// stay beside a new message.
void ScriptPane::SetStatus(const wxString& first, const wxString& second, const wxString& third)
{
    m_status->SetStatusText(first, 0);
    m_status->SetStatusText(second, 1);
    m_status->SetStatusText(third, 2);
}

bool ScriptPane::IsNotebookShown() const { return m_notebook->IsShown(); }

// Swaps the notebook and the placeholder. Layout is needed because a sizer gives hidden windows no
// room and does not notice the change by itself. The "Save as" tool is left to the callers.
void ScriptPane::ShowNotebook(bool show)
{
    if (m_notebook->IsShown() == show) return;
    m_notebook->Show(show);
    m_placeholder->Show(!show);
    Layout();
}

void ScriptPane::MarkModified()
{
    if (m_app != nullptr) m_app->MarkProjectModified();
}

// Fills the tree anew from the engine's modules; without an engine the old tree stays. All item
// ids held from before are invalid afterwards, so m_scriptsFolder is set again.
void ScriptPane::RebuildTree()
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr) return;
    // Deleting and adding items can report selection changes. OnTreeSelect ignores them while this
    // flag is set; otherwise a rebuild could open pages nobody asked for.
    m_treeChanging = true;
    m_tree->Freeze();
    m_tree->DeleteAllItems();
    const wxTreeItemId root = m_tree->AddRoot("Root");
    m_scriptsFolder = m_tree->AppendItem(root, "Scripts", 0);
    for (const auto& entry : engine->GetModules()) AppendEntry(entry.second);
    m_tree->Expand(m_scriptsFolder);
    m_tree->Thaw();
    m_treeChanging = false;
}

// The entry goes to the end of the folder, wherever the engine's own order would put it; the next
// RebuildTree lists the modules in that order.
wxTreeItemId ScriptPane::AppendEntry(hcScriptModule* module)
{
    return m_tree->AppendItem(m_scriptsFolder, wxString::FromUTF8(module->GetName()), 1, -1, new ItemData(module));
}

hcScriptModule* ScriptPane::ModuleOf(const wxTreeItemId& item) const
{
    if (!item.IsOk()) return nullptr;
    auto* data = static_cast<ItemData*>(m_tree->GetItemData(item));
    // The "Scripts" folder carries no data, so it gives null just as an invalid item does. The
    // menu and the label editing use this to tell a script from the folder.
    return data != nullptr && data->kind == 1 ? data->module : nullptr;
}

// Entries are matched by pointer, not by label, so a renamed module is still found. The result is
// an invalid item when the module has no entry, so callers test it with IsOk.
wxTreeItemId ScriptPane::FindEntry(const hcScriptModule* module) const
{
    if (!m_scriptsFolder.IsOk()) return wxTreeItemId();
    wxTreeItemIdValue cookie;
    for (wxTreeItemId item = m_tree->GetFirstChild(m_scriptsFolder, cookie); item.IsOk();
         item = m_tree->GetNextChild(m_scriptsFolder, cookie))
        if (ModuleOf(item) == module) return item;
    return wxTreeItemId();
}

wxScriptPage* ScriptPane::FindPage(const hcScriptModule* module) const
{
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        // The cast relies on the notebook holding nothing but wxScriptPage windows; OpenScript is
        // where they are added.
        auto* page = static_cast<wxScriptPage*>(m_notebook->GetPage(i));
        if (page->GetModule() == module) return page;
    }
    return nullptr;
}

wxScriptPage* ScriptPane::SelectedPage() const
{
    const int selection = m_notebook->GetSelection();
    // A hidden notebook counts as having no selected page, so the "Save as" commands do nothing
    // then.
    if (!m_notebook->IsShown() || selection < 0) return nullptr;
    return static_cast<wxScriptPage*>(m_notebook->GetPage(size_t(selection)));
}

// Keeps at most one page for a module: an open one is selected and returned as it is, not loaded
// again, so unsaved typing in it survives. Null means that there was no module or that the page
// could not be made.
wxScriptPage* ScriptPane::OpenScript(hcScriptModule* module)
{
    if (module == nullptr) return nullptr;
    if (wxScriptPage* page = FindPage(module)) {
        m_notebook->SetSelection(size_t(m_notebook->GetPageIndex(page)));
        return page;
    }
    auto* page = new wxScriptPage(m_notebook, kPageId);
    page->SetModule(module);
    if (!page->LoadFromModule()) {
        page->Destroy();
        return nullptr;
    }
    if (!m_notebook->AddPage(page, wxString::FromUTF8(module->GetName()), true, IconBitmap(kScriptIcon))) {
        page->Destroy();
        return nullptr;
    }
    // For the first page, OnPageChanged may have run while the notebook was still hidden and left
    // "Save as" disabled. It is therefore enabled here, after the notebook is shown.
    if (!m_notebook->IsShown()) {
        ShowNotebook(true);
        m_toolBar->EnableTool(kSaveAsTool, true);
    }
    return page;
}

void ScriptPane::SaveAllPages()
{
    bool wrote = false;
    for (size_t i = 0; i < m_notebook->GetPageCount(); ++i) {
        auto* page = static_cast<wxScriptPage*>(m_notebook->GetPage(i));
        // SaveToModule stands on the left of || so that it runs for each modified page. The other
        // way round, the first success would stop the later pages from being written.
        if (page->IsModified()) wrote = page->SaveToModule() || wrote;
    }
    if (wrote) MarkModified();
    m_toolBar->EnableTool(kSaveAllTool, false);
}

// Nothing is written back here: text not yet saved into its module goes with the page. Callers
// that want to keep it run SaveAllPages first.
void ScriptPane::CloseAllPages()
{
    // Closed without questions, last first; the closing events are not asked.
    m_notebook->Freeze();
    while (m_notebook->GetPageCount() > 0) m_notebook->DeletePage(m_notebook->GetPageCount() - 1);
    m_notebook->Thaw();
    ShowNotebook(false);
}

void ScriptPane::OnProjectCreated()
{
    // The pages point at modules, so they go before the tree is filled from the modules the engine
    // holds now.
    CloseAllPages();
    RebuildTree();
}

void ScriptPane::OnProjectLoaded()
{
    CloseAllPages();
    RebuildTree();
}

void ScriptPane::OnProjectSaving() { SaveAllPages(); }

void ScriptPane::OnModuleAdded(hcScriptModule* module)
{
    (void)module;
    // AddScript appends its own entry, so a rebuild during its call would show the module twice.
    // During a rename, a rebuild would delete the very item whose label is being edited.
    if (!m_addingOrRenaming) RebuildTree();
}

// Takes the module's page and entry away while the pointer can still be compared. The page closes
// without a question, and unsaved text in it is dropped.
void ScriptPane::OnModuleRemoved(hcScriptModule* module)
{
    if (wxScriptPage* page = FindPage(module)) {
        m_notebook->DeletePage(size_t(m_notebook->GetPageIndex(page)));
    }
    if (const wxTreeItemId entry = FindEntry(module); entry.IsOk()) {
        // Deleting the selected entry can move the selection to a neighbour, and without the flag
        // OnTreeSelect would open that script.
        m_treeChanging = true;
        m_tree->Delete(entry);
        m_treeChanging = false;
    }
    // DeletePage does not go through OnPageClosed, so the empty notebook is hidden here.
    if (m_notebook->IsShown() && m_notebook->GetPageCount() == 0) ShowNotebook(false);
}

void ScriptPane::OnToggleTree(wxCommandEvent&)
{
    m_treeShown = !m_treeShown;
    m_tree->Show(m_treeShown);
    m_toolBar->SetToolNormalBitmap(kToggleTreeTool, IconBitmap(m_treeShown ? 44 : 43));
    m_toolBar->Realize();
    Layout();
}

void ScriptPane::OnBuild(wxCommandEvent&)
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr) return;
    // The engine builds the modules' bodies, so typed text must be in them first; otherwise an
    // older text would be built.
    SaveAllPages();
    if (engine->BuildAll()) {
        SetStatus("Scripts successfully built.");
        return;
    }
    const hcScriptMessage message = engine->GetLastMessage();
    SetStatus(wxString::FromUTF8("Error: " + message.section + ": " + message.text),
              wxString::Format("Row: %d", message.row), wxString::Format("Col: %d", message.column));
    if (message.section.empty()) return;
    // Only a section that is one of the modules, on a page that opened, moves a caret.
    wxScriptPage* page = OpenScript(engine->FindModule(message.section));
    if (page == nullptr) return;
    m_notebook->SetSelection(size_t(m_notebook->GetPageIndex(page)));
    // Messages count rows and columns from 1 and the page counts from 0: row 5, column 3 becomes 4
    // and 2. A row or column of 0 is raised to 1 first and so lands at the start.
    page->GotoPosition(std::max(message.row, 1) - 1, std::max(message.column, 1) - 1);
}

void ScriptPane::OnNewScript(wxCommandEvent&)
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr) return;
    hcScriptModule* module = AddScript(*engine, scripttext::NewScriptName(*engine), std::string());
    // The script exists under its generated name before the label is opened, so cancelling the
    // edit keeps it under that name. A typed name goes through OnEndLabelEdit like any other
    // rename.
    if (module != nullptr) m_tree->EditLabel(FindEntry(module));
}

// Makes a module, gives it to the engine and shows it in the tree and on a page. The engine keeps
// the module once AddModule succeeds; if it refuses, the module is deleted here and the result is
// null.
hcScriptModule* ScriptPane::AddScript(hcScriptEngine& engine, const std::string& name, const std::string& body)
{
    auto* module = new hcScriptModule();
    module->SetName(name);
    module->SetBody(body);
    m_addingOrRenaming = true;
    const bool added = engine.AddModule(module, false);
    m_addingOrRenaming = false;
    if (!added) {
        delete module;
        return nullptr;
    }
    MarkModified();
    // Selecting the entry can already open the page through OnTreeSelect. The OpenScript call
    // below then finds that page and makes no second one.
    m_tree->SelectItem(AppendEntry(module));
    OpenScript(module);
    return module;
}

void ScriptPane::OnSaveAll(wxCommandEvent&)
{
    SaveAllPages();
    SetStatus("Script saved.");
}

void ScriptPane::OnLoadFromFile(wxCommandEvent&)
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr) return;
    wxFileDialog dialog(this, "Import script file(s)", wxString::FromUTF8(AssetFolder()), "", kScriptFilter,
                        wxFD_OPEN | wxFD_MULTIPLE | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    wxArrayString paths;
    dialog.GetPaths(paths);
    // A dialog answered without its window (the toolkit's chooser never shown) reports the path it was given.
    if (paths.empty()) dialog.wxFileDialogBase::GetPaths(paths);
    // A file that is missing or cannot be read is reported and skipped, and the others are still
    // imported. A module refused by the engine ends the import at once, without the build.
    for (const wxString& path : paths) {
        const wxFileName file(path);
        const std::string fullName = file.GetFullName().utf8_string();
        if (!file.FileExists()) {
            wxMessageBox(wxString::FromUTF8("Unable to access " + fullName), "Error", wxOK, this);
            continue;
        }
        std::string bytes;
        const platform::os::ReadStatus status =
            platform::os::ReadWholeFile(path.utf8_string(), scripttext::kMaxImportBytes, bytes);
        if (status != platform::os::ReadStatus::Ok) {
            // The 16 MB is written out in the message, so it must be changed together with
            // kMaxImportBytes.
            const std::string why = status == platform::os::ReadStatus::TooLarge
                                        ? ": a script file may hold at most 16 MB"
                                        : "";
            LogError(hcDebug::Get(), "Unable to read %s%s", path.utf8_string().c_str(), why.c_str());
            wxMessageBox(wxString::FromUTF8("Unable to read " + fullName + why), "Error", wxOK | wxICON_ERROR, this);
            continue;
        }
        const scripttext::CleanText clean = scripttext::CleanScriptText(bytes);
        wxString warning;
        if (clean.cutAtZero) {
            LogWarning(hcDebug::Get(), "%s holds a zero byte: only the text before it was imported", fullName.c_str());
            warning = wxString::FromUTF8(fullName + " holds a zero byte: only the text before it was imported.");
        }
        if (clean.fromLatin1) {
            LogWarning(hcDebug::Get(), "%s is not UTF-8 text: it was read as Latin-1", fullName.c_str());
            warning = wxString::FromUTF8(fullName + " is not UTF-8 text: it was read as Latin-1.");
        }
        // The name is made from the file name without its extension. The engine is asked anew for
        // each file, so modules added earlier in this loop count too: door.as and door.txt both
        // start from "door".
        const std::string name = scripttext::ImportedModuleName(*engine, file.GetName().utf8_string());
        if (AddScript(*engine, name, clean.text) == nullptr) return;
        if (!warning.empty()) SetStatus(warning);
    }
    // OnBuild does not look at its event, so an empty one will do. One build at the end covers all
    // the imported files.
    wxCommandEvent build;
    OnBuild(build);
}

void ScriptPane::OnSaveAsMenu(wxCommandEvent&)
{
    wxMenu menu;
    menu.Append(kSaveAsFileItem, "Save as file...");
    menu.Append(kSaveToLibraryItem, "Save to asset library...");
    PopupMenus::Show(this, &menu);
}

void ScriptPane::OnSaveAsFile(wxCommandEvent&)
{
    wxScriptPage* page = SelectedPage();
    if (page == nullptr || page->GetModule() == nullptr) return;
    // The file is written from the module's body, so the page's text is put there first. This
    // happens before the dialog, so it stays in the module even if the dialog is cancelled.
    if (page->SaveToModule()) MarkModified();
    wxFileDialog dialog(this, "Save script file", wxString::FromUTF8(AssetFolder()), "", kScriptFilter,
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK || dialog.GetPath().empty()) return;
    const std::string path = dialog.GetPath().utf8_string();
    const std::string& body = page->GetModule()->GetBody();
    platform::os::AtomicFile file;
    // The steps must run in this order, and the first that fails stops the rest. The file counts
    // as saved only once Commit has succeeded.
    if (!file.Begin(path) || !file.Write(body.data(), body.size()) || !file.Commit()) {
        LogError(hcDebug::Get(), "Couldn't save the script file %s", path.c_str());
        wxMessageBox("Couldn't save file", "Error", wxOK | wxICON_ERROR, this);
    }
}

void ScriptPane::OnSaveToLibrary(wxCommandEvent&)
{
    wxScriptPage* page = SelectedPage();
    if (page == nullptr || page->GetModule() == nullptr) return;
    // The library gets the module's body, so the page is written into the module first, as in
    // OnSaveAsFile.
    if (page->SaveToModule()) MarkModified();
    const hcScriptModule& module = *page->GetModule();
    std::string error;
    if (!SaveScriptToLibrary(RootPath("Assets/Saved scripts.tml"), module.GetName(), module.GetBody(), error)) {
        LogError(hcDebug::Get(), "Script '%s' was not saved to the asset library: %s", module.GetName().c_str(),
                 error.c_str());
        wxMessageBox(wxString::FromUTF8("Script '" + module.GetName() + "' was not saved: " + error), "Error",
                     wxOK | wxICON_ERROR, this);
        return;
    }
    wxMessageBox(wxString::FromUTF8("Script '" + module.GetName() + "' successfully saved"), "Save",
                 wxOK | wxICON_INFORMATION, this);
}

// Only opens the label for editing; the engine's module is renamed in OnEndLabelEdit once the edit
// is finished.
void ScriptPane::OnRename(wxCommandEvent&)
{
    const wxTreeItemId item = m_tree->GetSelection();
    if (item.IsOk()) m_tree->EditLabel(item);
}

void ScriptPane::OnBeginLabelEdit(wxTreeEvent& event)
{
    if (ModuleOf(event.GetItem()) == nullptr) event.Veto();
}

// Renames the module behind an edited label. A veto puts the old label back, so each refusal
// vetoes: a cancelled edit, an empty or unchanged name, a name already taken, or an engine that
// does not rename. The engine is changed before the tab, so the tab never shows a name the engine
// refused.
void ScriptPane::OnEndLabelEdit(wxTreeEvent& event)
{
    hcScriptEngine* engine = Engine();
    hcScriptModule* module = ModuleOf(event.GetItem());
    if (engine == nullptr || module == nullptr || event.IsEditCancelled()) {
        event.Veto();
        return;
    }
    const std::string name = CleanName(event.GetLabel());
    if (name.empty() || name == module->GetName()) {
        event.Veto();
        return;
    }
    if (engine->FindModule(name) != nullptr) {
        event.Veto();
        SetStatus(wxString::FromUTF8("A script named '" + name + "' exists already."));
        return;
    }
    const std::string oldName = module->GetName();
    m_addingOrRenaming = true;
    const bool renamed = engine->RenameModule(oldName, name);
    m_addingOrRenaming = false;
    if (!renamed) {
        event.Veto();
        return;
    }
    MarkModified();
    // The page is found by its module pointer, which the rename leaves as it was. A script that is
    // not open stays closed.
    if (wxScriptPage* page = FindPage(module)) {
        const size_t index = size_t(m_notebook->GetPageIndex(page));
        m_notebook->SetPageText(index, wxString::FromUTF8(name));
        m_notebook->SetSelection(index);
        page->SetEditorFocus();
    }
    // The entry shows the name as stored, without what was taken out of the typed label.
    if (wxString::FromUTF8(name) != event.GetLabel()) {
        event.Veto();
        const wxTreeItemId item = event.GetItem();
        CallAfter([this, item, name] {
            // By the time this runs the tree may have been rebuilt or the script deleted. The item
            // is touched only if it is still the entry of the module with that name.
            if (FindEntry(Engine() != nullptr ? Engine()->FindModule(name) : nullptr) == item)
                m_tree->SetItemText(item, wxString::FromUTF8(name));
        });
    }
}

void ScriptPane::OnDeleteScript(wxCommandEvent&)
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr) return;
    const wxTreeItemId item = m_tree->GetSelection();
    hcScriptModule* module = ModuleOf(item);
    if (module == nullptr) return;
    // The question is asked before anything changes. After the removal below, neither the module
    // pointer nor the item may be used again.
    const wxString question = wxString::FromUTF8("Delete '" + m_tree->GetItemText(item).utf8_string() + "'?");
    if (wxMessageBox(question, "Script", wxYES_NO | wxICON_WARNING, this) != wxYES) return;
    // The engine's removal notice closes the module's page and takes its entry out.
    engine->RemoveModule(module, true);
    MarkModified();
    if (m_notebook->IsShown() && m_notebook->GetPageCount() == 0) ShowNotebook(false);
}

void ScriptPane::OnDeleteAllScripts(wxCommandEvent&)
{
    hcScriptEngine* engine = Engine();
    if (engine == nullptr || engine->GetModules().empty()) return;
    if (wxMessageBox("Delete all scripts?", "Confirm", wxYES_NO | wxICON_WARNING, this) == wxNO) return;
    // Pages and tree entries point at the modules: the engine announces each module before it frees it, and
    // OnModuleRemoved closes its page and takes its entry out.
    engine->ClearModules();
    MarkModified();
    RebuildTree();
}

void ScriptPane::OnTreeMenu(wxTreeEvent& event)
{
    const wxTreeItemId item = event.GetItem();
    if (!item.IsOk()) return;
    // Rename and Delete work on the tree's selection, so the clicked item has to be selected
    // first. For a script this also opens its page through OnTreeSelect.
    if (item != m_tree->GetSelection()) m_tree->SelectItem(item);
    wxMenu menu;
    MenuItem(menu, kNewScriptItem, "New script", "Add a new script file", kScriptIcon);
    menu.AppendSeparator();
    if (ModuleOf(item) != nullptr) {
        MenuItem(menu, kRenameItem, "Rename...", "Rename this script");
        MenuItem(menu, kDeleteItem, "Delete", "Delete this script", 15);
    } else {
        MenuItem(menu, kDeleteAllItem, "Delete all scripts", "Delete all scripts", 15);
    }
    PopupMenus::Show(this, &menu);
}

// Serves both selection and activation. Activation matters for an entry that is already selected:
// after its tab was closed, no selection change would come to open it again.
void ScriptPane::OnTreeSelect(wxTreeEvent& event)
{
    if (m_treeChanging) return;
    if (hcScriptModule* module = ModuleOf(event.GetItem())) OpenScript(module);
}

// Asked before a tab closes, while the page still exists. Cancel vetoes the closing, Yes writes
// the text into the module first, and No lets the page go with its changes. An unmodified page
// closes without a question.
void ScriptPane::OnPageClose(wxAuiNotebookEvent& event)
{
    const int index = event.GetSelection();
    if (index < 0) return;
    auto* page = static_cast<wxScriptPage*>(m_notebook->GetPage(size_t(index)));
    if (page == nullptr || !page->IsModified() || page->GetModule() == nullptr) return;
    const int answer =
        wxMessageBox(wxString::FromUTF8("Save changes to '" + page->GetModule()->GetName() + "'?"), "Warning",
                     wxYES_NO | wxCANCEL | wxICON_WARNING, this);
    if (answer == wxCANCEL) {
        event.Veto();
        return;
    }
    if (answer == wxYES && page->SaveToModule()) MarkModified();
}

void ScriptPane::OnPageClosed(wxAuiNotebookEvent& event)
{
    event.Skip();
    // The closed page is no longer counted here, so 0 means that the last tab has gone.
    if (m_notebook->GetPageCount() != 0) return;
    ShowNotebook(false);
    m_toolBar->EnableTool(kSaveAsTool, false);
}

void ScriptPane::OnPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    m_toolBar->EnableTool(kSaveAsTool, m_notebook->IsShown() && m_notebook->GetPageCount() > 0);
}

// Typing alone does not mark the project modified; that comes when the text is written into its
// module. The status is cleared because a build result shown there may not fit the changed text.
void ScriptPane::OnPageModified(wxCommandEvent&)
{
    m_toolBar->EnableTool(kSaveAllTool, true);
    SetStatus("");
}

void ScriptPane::OnHelpRequest(wxCommandEvent& event)
{
    const std::string page = scripttext::HelpTable::Builtin().PageFor(event.GetString().utf8_string());
    // A word without a help page gives an empty name, and the key press then does nothing more.
    if (!page.empty()) OpenHelpPage(page);
}
