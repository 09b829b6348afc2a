#pragma once
// The editor's tabbed notebook: the toolkit's docking notebook that can also write its arrangement of tab
// groups into a line of text and rebuild it from one (stored in the workspaces).
#include <wx/aui/auibook.h>

#include <string>

namespace dock_layout { struct NotebookLayout; }

class tesAuiNotebook : public wxAuiNotebook
{
public:
    tesAuiNotebook(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style);

    // "group=page,page|group=page@layout": each tab group's pane name and its pages' indices in tab order
    // ("*" the selected page, "+" a group's active page), then the docking manager's layout.
    std::string SavePerspective();
    // Rebuilds the tab groups from such a text. A text that does not read whole (a page missing or listed
    // twice, a name repeated or "dummy", an unreadable docking layout) is logged and the built-in
    // arrangement is used instead: every page in one group, the first selected. False in that case.
    bool LoadPerspective(const std::string& text);

    // The tab control that shows the page, or none.
    wxAuiTabCtrl* FindTabCtrl(size_t page);

private:
    void Apply(const dock_layout::NotebookLayout& layout);
    // Moves the page from whichever group shows it to the end of the tab control's pages.
    void MoveToTabCtrl(wxWindow* page, wxAuiTabCtrl* target);
    wxAuiTabCtrl* TabCtrlOfFrame(const wxWindow* frame);
};
