/*
 * Stacks one fixed-height child list per category in a vertical sizer and scrolls them as a single
 * page. The sizer takes its height from the lists' minimum sizes and the virtual size follows from
 * the sizer, so a size change of the pane or a resize event from a list has to run the layout
 * before the virtual size is set again.
 */
#include "editor/panes/actions/ActionCataloguePane.h"

#include "editor/panes/actions/wxActionCatalogue.h"

#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int kScrollUnit = 32;
constexpr int kWheelStep = 2;

} // namespace

const std::vector<std::string>& ActionCataloguePane::Categories()
{
    static const std::vector<std::string> categories = {"Story", "Objects",  "Transform", "Audio",
                                                         "Video", "Camera", "Scripting"};
    return categories;
}

ActionCataloguePane::ActionCataloguePane(wxWindow* parent, wxWindowID id, const wxPoint& position,
                                         const wxSize& size)
    : wxScrolledWindow(parent, id, position, size, wxBORDER_STATIC | wxVSCROLL)
{
    m_sizer = new wxBoxSizer(wxVERTICAL);
    for (const std::string& category : Categories()) AddCategory(category);
    SetSizer(m_sizer, true);
    SetScrollRate(0, kScrollUnit);
    FitVirtualSize();
    SetBackgroundColour(*wxWHITE);

    Bind(wxEVT_SIZE, [this](wxSizeEvent&) { Relayout(false); });
    Bind(wxEVT_CATALOGUE_RESIZED, [this](wxCommandEvent&) { Relayout(true); });
    Bind(wxEVT_MOUSEWHEEL, &ActionCataloguePane::OnMouseWheel, this);
    // Without Skip the event ends here, so the scrolled window's own focus handling does not move
    // the page.
    Bind(wxEVT_CHILD_FOCUS, [](wxChildFocusEvent&) {});
}

void ActionCataloguePane::AddCategory(const std::string& category)
{
    auto* list = new wxActionCatalogue(this, wxID_ANY, wxDefaultPosition, wxDefaultSize);
    list->Fill(category);
    list->SetSize(-1, -1, -1, list->GetTotalHeight(), wxSIZE_USE_EXISTING);
    list->SetMinSize(wxSize(-1, list->GetTotalHeight()));
    m_sizer->Add(list, 0, wxEXPAND | wxBOTTOM, 2);
    m_lists.push_back(list);
}

void ActionCataloguePane::FitVirtualSize()
{
    SetVirtualSize(GetClientSize().x, m_sizer->GetMinSize().y);
}

void ActionCataloguePane::Relayout(bool fitChildren)
{
    Freeze();
    Layout();
    FitVirtualSize();
    if (fitChildren) FitInside();
    Refresh(true);
    Thaw();
}

void ActionCataloguePane::OnMouseWheel(wxMouseEvent& event)
{
    int x = 0;
    int y = 0;
    GetViewStart(&x, &y);
    // Scroll reads -1 as "leave this axis alone", so the upward target is held at 0: from unit 1,
    // 1 - 2 would give -1 and the page would stay one unit short of the top.
    if (event.GetWheelRotation() > 0)
        Scroll(-1, std::max(0, y - kWheelStep));
    else if (event.GetWheelRotation() < 0)
        Scroll(-1, y + kWheelStep);
}
