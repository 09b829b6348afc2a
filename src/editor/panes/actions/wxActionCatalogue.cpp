/*
 * Shows one category of action types as rows below a collapsible header and turns clicks and keys
 * on them into insert requests. Fill loads the entries from the registry; the drawing and input
 * methods then share one numbering, in which row 0 is the header and row n is entry n - 1. A
 * chosen type goes out through EditorDialogueNotifier, so no action list is touched here.
 * Collapsing changes the control's own height and then reports it with wxEVT_CATALOGUE_RESIZED,
 * since the surrounding pane does the scrolling.
 */
#include "editor/panes/actions/wxActionCatalogue.h"

#include "editor/app/EditorDialogueNotifier.h"
#include "editor/app/IconRegistry.h"
#include "story/actions/ActionRegistry.h"

#include <wx/dcclient.h>

wxDEFINE_EVENT(wxEVT_CATALOGUE_RESIZED, wxCommandEvent);

namespace {

constexpr int kExpandedIconSlot = 116;
constexpr int kCollapsedIconSlot = 117;
const wxColour kHighlight(10, 36, 106);
const wxColour kHeaderLine(192, 192, 192);

} // namespace

wxActionCatalogue::wxActionCatalogue(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxVListBox(parent, id, position, size, wxBORDER_NONE | wxWANTS_CHARS, "wxVListBox"),
      m_entryFont(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT)),
      m_headerFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT).Italic())
{
    wxClientDC dc(this);
    dc.SetFont(m_headerFont);
    // The sample joins a ringed capital with descending letters so that the height covers both
    // extremes of the font. The literal is split because the hex escape would otherwise take the
    // following A as one more digit.
    m_headerTextHeight = dc.GetTextExtent(wxString::FromUTF8("\xC3\x85" "Agjy")).y;
    SetItemCount(0);
    m_expandedIcon = IconRegistry::Get()->GetIcon(kExpandedIconSlot);
    m_collapsedIcon = IconRegistry::Get()->GetIcon(kCollapsedIconSlot);
    SetBackgroundColour(*wxWHITE);

    Bind(wxEVT_LEFT_DOWN, &wxActionCatalogue::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxActionCatalogue::OnLeftDClick, this);
    Bind(wxEVT_KEY_DOWN, &wxActionCatalogue::OnKeyDown, this);
    Bind(wxEVT_MOUSEWHEEL, &wxActionCatalogue::OnMouseWheel, this);
    Bind(wxEVT_KILL_FOCUS, &wxActionCatalogue::OnKillFocus, this);
    Bind(wxEVT_MOTION, &wxActionCatalogue::OnMotion, this);
}

void wxActionCatalogue::Fill(const std::string& category)
{
    m_title = wxString::FromUTF8(category);
    m_entries.clear();
    const ActionRegistry* registry = ActionRegistry::Get();
    std::vector<std::string> ids;
    if (!registry->GetActionsOfCategory(category, ids)) return;
    for (const std::string& id : ids) {
        const ActionKindInfo info = registry->GetInfo(id);
        m_entries.push_back({id, wxString::FromUTF8(info.name), IconRegistry::Get()->Find(id)});
    }
    // The count includes the header, so an expanded list of 5 types has 6 rows and a collapsed one
    // has 1.
    SetItemCount(m_collapsed ? 1 : m_entries.size() + 1);
    RefreshAll();
}

int wxActionCatalogue::GetTotalHeight() const
{
    // With 5 types and a header text 16 pixels high this is 5 * 18 + 19 = 109.
    return int(m_entries.size()) * kTypeRowHeight + GetHeaderHeight();
}

std::string wxActionCatalogue::GetTypeAt(int row) const
{
    // Row 3 gives entry 2. The range check also turns wxNOT_FOUND from a hit test into an empty
    // string, so callers can pass its result straight in.
    return IsTypeRow(row) ? m_entries[size_t(row - 1)].typeId : std::string();
}

void wxActionCatalogue::ToggleCollapsed()
{
    m_collapsed = !m_collapsed;
    const int height = m_collapsed ? GetHeaderHeight() : GetTotalHeight();
    SetItemCount(m_collapsed ? 1 : m_entries.size() + 1);
    SetMinSize(wxSize(-1, height));
    SetClientSize(GetClientSize().x, height);
    // Sent last, because handlers run inside ProcessEvent and must already find the new row count
    // and height.
    wxCommandEvent resized(wxEVT_CATALOGUE_RESIZED, GetId());
    resized.SetEventObject(this);
    GetEventHandler()->ProcessEvent(resized);
}

wxCoord wxActionCatalogue::OnMeasureItem(size_t row) const
{
    return row == 0 ? GetHeaderHeight() : kTypeRowHeight;
}

void wxActionCatalogue::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    if (IsTypeRow(int(row)) && IsSelected(row) && FindFocus() == this) {
        dc.SetBrush(wxBrush(kHighlight));
        // The white pen is still set, so the rectangle grows by one pixel on each side to push its
        // outline outside the row.
        dc.DrawRectangle(rect.x - 1, rect.y - 1, rect.width + 2, rect.height + 2);
    }
}

void wxActionCatalogue::OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const
{
    if (row == 0) {
        const int lineY = rect.y + m_headerTextHeight;
        dc.SetPen(wxPen(kHeaderLine, 1));
        dc.DrawLine(rect.x, lineY, rect.x + rect.width - 1, lineY);
        dc.SetFont(m_headerFont);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(m_title, rect.x + 2, rect.y + 1);
        const wxIcon* arrow = m_collapsed ? m_collapsedIcon : m_expandedIcon;
        if (arrow != nullptr) dc.DrawIcon(*arrow, rect.x + rect.width - 19, rect.y + 1);
        return;
    }
    if (!IsTypeRow(int(row))) return;
    const Entry& entry = m_entries[row - 1];
    dc.SetFont(m_entryFont);
    // White text needs the highlight behind it, which is drawn only with focus; OnKillFocus drops
    // the selection so that no white text stays on a white row.
    dc.SetTextForeground(IsSelected(row) ? *wxWHITE : *wxBLACK);
    dc.DrawText(entry.name, rect.x + 25, rect.y + 1);
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(entry.icon); icon != nullptr && entry.icon != 0)
        dc.DrawIcon(*icon, rect.x + 4, rect.y + 1);
}

void wxActionCatalogue::RequestInsert(int row) const
{
    const std::string type = GetTypeAt(row);
    if (!type.empty()) EditorDialogueNotifier::Get()->RequestInsertAction(type);
}

void wxActionCatalogue::OnLeftDown(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetY());
    if (IsTypeRow(row)) {
        // Skipping leaves the selection to the wxVListBox handler. Presses on the header or below
        // the rows are swallowed instead, so the header cannot be selected.
        event.Skip();
        return;
    }
    SetSelection(wxNOT_FOUND);
    if (row == 0 && event.GetX() > GetClientSize().x - kArrowZone) ToggleCollapsed();
    RefreshAll();
}

void wxActionCatalogue::OnLeftDClick(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetY());
    if (IsTypeRow(row)) {
        RequestInsert(row);
        return;
    }
    SetSelection(wxNOT_FOUND);
    // The arrow zone toggled already on the first press of the double click.
    if (row == 0 && event.GetX() <= GetClientSize().x - kArrowZone) ToggleCollapsed();
    RefreshAll();
}

void wxActionCatalogue::OnKeyDown(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && IsTypeRow(GetSelection())) {
        RequestInsert(GetSelection());
        return;
    }
    // Key events do not climb to parent windows by themselves; this lets an unhandled key travel
    // up two levels, while Skip keeps the base class's arrow key navigation working.
    event.ResumePropagation(2);
    event.Skip();
}

void wxActionCatalogue::OnMouseWheel(wxMouseEvent& event)
{
    // The pane scrolls, not the list: the list is always as tall as its rows.
    wxMouseEvent wheel(wxEVT_MOUSEWHEEL);
    wheel.m_wheelRotation = event.GetWheelRotation();
    wheel.m_wheelDelta = event.GetWheelDelta();
    wheel.m_wheelAxis = event.GetWheelAxis();
    wheel.SetId(GetId());
    wheel.SetEventObject(this);
    if (GetParent() != nullptr) GetParent()->GetEventHandler()->ProcessEvent(wheel);
}

void wxActionCatalogue::OnKillFocus(wxFocusEvent& event)
{
    // Clearing the selection also means that only one of several such lists shows a selected row
    // as focus moves between them.
    SetSelection(wxNOT_FOUND);
    RefreshAll();
    event.Skip();
}

void wxActionCatalogue::OnMotion(wxMouseEvent& event)
{
    const std::string type = GetTypeAt(VirtualHitTest(event.GetY()));
    const std::string tip = type.empty() ? std::string() : ActionRegistry::Get()->GetInfo(type).description;
    SetToolTip(wxString::FromUTF8(tip));
    event.Skip();
}
