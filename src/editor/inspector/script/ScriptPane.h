#pragma once
// The dockable script editor: the project's script modules in a tree, each open module in a tab, and the
// commands new, save all, build, import, export, save to the asset library, rename and delete. The modules
// live in the script engine's store; the pages edit their text and write it back on Save all, before a build
// and before the project is saved.
#include "editor/app/EditorApp.h"
#include "editor/inspector/script/ScriptEngineLink.h"
#include "engine/script/hcScriptEngine.h"

#include <wx/panel.h>
#include <wx/treebase.h>

#include <string>

class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxScriptPage;
class wxStatusBar;
class wxToolBar;
class wxTreeCtrl;
class wxTreeEvent;

class ScriptPane : public wxPanel, public hcObserver<EditorApp>, public hcObserver<hcScriptEngine>
{
public:
    // Tool and menu ids.
    enum
    {
        kNewScriptTool = 10,
        kBuildTool = 12,
        kSaveAllTool = 13,
        kToggleTreeTool = 14,
        kSaveAsTool = 15,
        kLoadFromFileTool = 16,
        kNewScriptItem = 20,
        kDeleteItem = 21,
        kRenameItem = 22,
        kDeleteAllItem = 23,
        kSaveAsFileItem = 24,
        kSaveToLibraryItem = 25,
    };

    ScriptPane(wxWindow* parent, EditorApp* app);
    ~ScriptPane() override;

    // The page showing the module (selected), opened when none does; null for no module or a page that
    // could not be made.
    wxScriptPage* OpenScript(hcScriptModule* module);
    wxScriptPage* FindPage(const hcScriptModule* module) const;
    void RebuildTree();
    void SaveAllPages();
    void CloseAllPages();

    wxTreeCtrl* GetTree() const { return m_tree; }
    wxAuiNotebook* GetNotebook() const { return m_notebook; }
    wxToolBar* GetToolBar() const { return m_toolBar; }
    wxStatusBar* GetStatusBar() const { return m_status; }
    bool IsNotebookShown() const;
    // The tree entry of a module, or an invalid id.
    wxTreeItemId FindEntry(const hcScriptModule* module) const;

    // hcObserver<EditorApp>
    void OnProjectCreated() override;
    void OnProjectLoaded() override;
    void OnProjectSaving() override;
    // hcObserver<hcScriptEngine>
    void OnModuleAdded(hcScriptModule* module) override;
    void OnModuleRemoved(hcScriptModule* module) override;

private:
    class ItemData;

    hcScriptEngine* Engine() { return m_engineLink.Get(); }
    void BuildToolBar();
    void SetStatus(const wxString& first, const wxString& second = wxString(), const wxString& third = wxString());
    void ShowNotebook(bool show);
    wxTreeItemId AppendEntry(hcScriptModule* module);
    // Adds a module of that name and text to the engine, with its entry selected and its page open; null (and
    // nothing added) when the engine refuses it.
    hcScriptModule* AddScript(hcScriptEngine& engine, const std::string& name, const std::string& body);
    hcScriptModule* ModuleOf(const wxTreeItemId& item) const;
    wxScriptPage* SelectedPage() const;
    void MarkModified();

    void OnToggleTree(wxCommandEvent& event);
    void OnBuild(wxCommandEvent& event);
    void OnNewScript(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    void OnLoadFromFile(wxCommandEvent& event);
    void OnSaveAsMenu(wxCommandEvent& event);
    void OnSaveAsFile(wxCommandEvent& event);
    void OnSaveToLibrary(wxCommandEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnDeleteScript(wxCommandEvent& event);
    void OnDeleteAllScripts(wxCommandEvent& event);
    void OnTreeMenu(wxTreeEvent& event);
    void OnTreeSelect(wxTreeEvent& event);
    void OnBeginLabelEdit(wxTreeEvent& event);
    void OnEndLabelEdit(wxTreeEvent& event);
    void OnPageClose(wxAuiNotebookEvent& event);
    void OnPageClosed(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnPageModified(wxCommandEvent& event);
    void OnHelpRequest(wxCommandEvent& event);

    EditorApp* m_app;
    ScriptEngineLink m_engineLink;
    wxToolBar* m_toolBar = nullptr;
    wxTreeCtrl* m_tree = nullptr;
    wxAuiNotebook* m_notebook = nullptr;
    wxWindow* m_placeholder = nullptr;
    wxStatusBar* m_status = nullptr;
    wxTreeItemId m_scriptsFolder;
    bool m_addingOrRenaming = false;
    // Set while the tree is emptied or refilled: the toolkit reports selection changes then, and entries may
    // stand for modules that are gone.
    bool m_treeChanging = false;
    bool m_treeShown = true;
};
