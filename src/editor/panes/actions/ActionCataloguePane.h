#pragma once
// The docked action catalogue: one category list per category, stacked and scrolled vertically as one page.
// The author inserts an action by double-clicking its type or pressing Return on it; the event pane does
// the inserting.
#include <wx/scrolwin.h>

#include <string>
#include <vector>

class wxActionCatalogue;
class wxBoxSizer;

class ActionCataloguePane : public wxScrolledWindow
{
public:
    // The categories, in the pane's own order.
    static const std::vector<std::string>& Categories();

    ActionCataloguePane(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    void AddCategory(const std::string& category);
    const std::vector<wxActionCatalogue*>& GetLists() const { return m_lists; }

protected:
    // A category list taking the focus does not scroll the pane to it.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override
    {
        (void)child;
        return false;
    }

private:
    // Virtual width is the client width (no horizontal scrolling), virtual height the stacked lists.
    void FitVirtualSize();
    void Relayout(bool fitChildren);
    void OnMouseWheel(wxMouseEvent& event);

    wxBoxSizer* m_sizer = nullptr;
    std::vector<wxActionCatalogue*> m_lists;
};
