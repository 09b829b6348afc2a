/*
 * Writes the notebook's tab groups as text and rebuilds them from it. Saving walks the docking
 * manager's panes, one for each group; loading parses the whole text before touching a tab, then
 * lets Apply regroup the pages, name the panes and restore the docking. Pages are stored by index,
 * so they must have been added in the same order before a layout is loaded.
 */
#include "editor/frame/tesAuiNotebook.h"

#include "editor/frame/DockLayout.h"
#include "engine/core/hcDebug.h"

tesAuiNotebook::tesAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                               long style)
    : wxAuiNotebook(parent, id, position, size, style)
{
}

wxAuiTabCtrl* tesAuiNotebook::TabCtrlOfFrame(const wxWindow* frame)
{
    // Each tab group is a docked pane whose window holds one tab control; the tab controls are this
    // notebook's children.
    for (wxWindow* child : GetChildren()) {
        auto* ctrl = dynamic_cast<wxAuiTabCtrl*>(child);
        if (ctrl != nullptr && GetTabFrameFromTabCtrl(ctrl) == frame) return ctrl;
    }
    return nullptr;
}

wxAuiTabCtrl* tesAuiNotebook::FindTabCtrl(size_t page)
{
    wxAuiTabCtrl* ctrl = nullptr;
    int index = -1;
    // The range check comes first because GetPage needs a valid index.
    if (page >= GetPageCount() || !FindTab(GetPage(page), &ctrl, &index)) return nullptr;
    return ctrl;
}

std::string tesAuiNotebook::SavePerspective()
{
    std::string text;
    const int selected = GetSelection();
    wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        const wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.name == "dummy") continue;
        wxAuiTabCtrl* ctrl = TabCtrlOfFrame(pane.window);
        if (!text.empty()) text += '|';
        text += pane.name.utf8_string() + '=';
        if (ctrl == nullptr) continue;
        const wxAuiNotebookPageArray& pages = ctrl->GetPages();
        for (size_t j = 0; j < pages.GetCount(); ++j) {
            const int index = GetPageIndex(pages.Item(j).window);
            if (j > 0) text += ',';
            // With groups a (pages 0 and 2, 2 selected) and b (page 1), this gives "a=0,*2|b=+1@"
            // and then the docking layout. The selected page gets only "*", although it is its
            // group's active page too.
            if (index == selected) text += '*';
            else if (int(j) == ctrl->GetActivePage()) text += '+';
            text += std::to_string(index);
        }
    }
    return text + '@' + m_mgr.SavePerspective().utf8_string();
}

bool tesAuiNotebook::LoadPerspective(const std::string& text)
{
    dock_layout::NotebookLayout layout;
    std::string reason;
    const bool valid = dock_layout::ParseNotebookLayout(text, GetPageCount(), layout, reason);
    if (!valid) {
        LogWarning(hcDebug::Get(), "The stored tab layout is damaged (%s); the built-in tab layout is used",
                   reason.c_str());
        // The group that holds page 0 keeps its pane name in the fallback layout.
        wxAuiTabCtrl* first = FindTabCtrl(0);
        const wxString name = first != nullptr ? m_mgr.GetPane(GetTabFrameFromTabCtrl(first)).name : wxString();
        layout = dock_layout::DefaultNotebookLayout(GetPageCount(), name.utf8_string());
    }
    // Apply reads the first page of the first group, so it cannot run on an empty notebook.
    if (GetPageCount() > 0) Apply(layout);
    return valid;
}

void tesAuiNotebook::MoveToTabCtrl(wxWindow* page, wxAuiTabCtrl* target)
{
    wxAuiTabCtrl* source = nullptr;
    int index = -1;
    if (!FindTab(page, &source, &index)) return;
    if (source == target) {
        target->MovePage(page, target->GetPageCount() - 1);
        return;
    }
    // Copied before the removal, which destroys the entry in the source's list. The copy carries
    // the caption and bitmap along, and the active mark is cleared so that the target does not end
    // up with two active pages.
    wxAuiNotebookPage info = source->GetPage(size_t(index));
    info.active = false;
    source->RemovePage(page);
    target->AddPage(page, info);
}

void tesAuiNotebook::Apply(const dock_layout::NotebookLayout& layout)
{
    // Every page into the first group's tab control first, then each further group split off from it.
    wxAuiTabCtrl* first = FindTabCtrl(layout.groups.front().pages.front());
    for (size_t i = 0; i < GetPageCount(); ++i) MoveToTabCtrl(GetPage(i), first);
    RemoveEmptyTabFrames();
    for (size_t g = 1; g < layout.groups.size(); ++g) Split(layout.groups[g].pages.front(), wxRIGHT);

    for (const dock_layout::TabGroup& group : layout.groups) {
        wxAuiTabCtrl* ctrl = FindTabCtrl(group.pages.front());
        // Each move appends, so the listed order results: for pages 2,0 a control holding 0,2
        // stays 0,2 after the first move and becomes 2,0 after the second.
        for (size_t page : group.pages) MoveToTabCtrl(GetPage(page), ctrl);
        m_mgr.GetPane(GetTabFrameFromTabCtrl(ctrl)).name = wxString::FromUTF8(group.name);
    }
    RemoveEmptyTabFrames();
    // The manager matches stored panes by name, so the groups must have their names by now.
    // Loading hides panes the text does not mention, which the loop below undoes; false puts off
    // the redraw until Update.
    if (!layout.perspective.empty()) m_mgr.LoadPerspective(wxString::FromUTF8(layout.perspective), false);

    // The docking layout places the groups; it never hides one (its pages would be unreachable) nor shows
    // the toolkit's placeholder pane.
    wxAuiPaneInfoArray& panes = m_mgr.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& pane = panes.Item(i);
        if (pane.window == m_dummyWnd) {
            pane.Hide();
            continue;
        }
        pane.Show();
        if (pane.IsFloating()) pane.Dock();
    }
    for (const dock_layout::TabGroup& group : layout.groups) {
        wxAuiTabCtrl* ctrl = FindTabCtrl(group.pages.front());
        ctrl->SetActivePage(GetPage(group.pages[group.active]));
        ctrl->DoShowHide();
        ctrl->Refresh();
    }
    m_mgr.Update();
    // Selected afresh, so that the selection is applied to its group.
    m_curPage = -1;
    SetSelection(layout.selected);
}
