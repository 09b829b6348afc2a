#pragma once
// The texts in which docked layouts are stored: the docking manager's one-pane text and its whole-layout
// text, and the tab-group text of a notebook. Each is checked whole before anything is applied, because the
// toolkit asserts on keys it does not know and a damaged tab text would leave pages in no tab group.
#include <string>
#include <vector>

namespace dock_layout {

// A one-pane text ("name=...;caption=...;state=...;dir=3;...") that loads cleanly: every part is a known key
// with a value, numbers are integers, the docking side is 1 to 5, no size is below -1 and a floating size is not 0.
bool IsValidPaneInfo(const std::string& text);
// A whole-layout text: "layout2|", then one-pane texts and "dock_size(d,l,r)=n" parts separated by "|".
bool IsValidPerspective(const std::string& text);

// One tab group of a notebook: its pane name, its pages (indices into the notebook's page list) in tab
// order and the position of its active page in that list.
struct TabGroup
{
    std::string name;
    std::vector<size_t> pages;
    size_t active = 0;
};

struct NotebookLayout
{
    std::vector<TabGroup> groups;
    // The notebook's selected page (an index into its page list).
    size_t selected = 0;
    // The docking manager's layout of the groups; empty when the text carried none.
    std::string perspective;
};

// Reads a notebook layout text: groups "name=page,page,..." separated by "|", then "@" and the manager's
// layout. A page is its index, marked "*" when it is the selected page or "+" when it is its group's active
// page. The text is accepted only whole: every page index below pageCount exactly once, group names present,
// unique, not "dummy" and free of ";", "\" and "@", at most one mark per group and one "*" in all, and a valid
// manager layout. False with the reason otherwise.
bool ParseNotebookLayout(const std::string& text, size_t pageCount, NotebookLayout& layout, std::string& reason);

// The layout of a notebook whose pages all sit in one group in page order, the first selected.
NotebookLayout DefaultNotebookLayout(size_t pageCount, const std::string& groupName);

} // namespace dock_layout
