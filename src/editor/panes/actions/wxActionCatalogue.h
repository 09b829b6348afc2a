#pragma once
// One category of the action catalogue: a header row with the category's title and a collapse arrow, then
// one row per action type (icon and display name). A double click or Return on a type asks the event pane
// to insert an action of that type; the list itself never touches an action list.
#include <wx/vlbox.h>

#include <string>
#include <vector>

class wxIcon;

// Sent (as a command event, travelling up to the pane) when a list collapsed or expanded.
wxDECLARE_EVENT(wxEVT_CATALOGUE_RESIZED, wxCommandEvent);

class wxActionCatalogue : public wxVListBox
{
public:
    // Width of the arrow zone at the right end of the header row.
    static constexpr int kArrowZone = 18;
    static constexpr int kTypeRowHeight = 18;

    wxActionCatalogue(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size);

    // Lists the category's types in the registry's order; an unknown category leaves the list without rows.
    void Fill(const std::string& category);
    // The full content height (header and every type row), whatever the collapsed state.
    int GetTotalHeight() const;
    void ToggleCollapsed();
    bool IsCollapsed() const { return m_collapsed; }
    int GetHeaderHeight() const { return m_headerTextHeight + 3; }
    // The type id of a row, empty for the header and rows outside the list.
    std::string GetTypeAt(int row) const;

protected:
    wxCoord OnMeasureItem(size_t row) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;

private:
    struct Entry
    {
        std::string typeId;
        wxString name;
        int icon = 0;
    };

    bool IsTypeRow(int row) const { return row >= 1 && row <= int(m_entries.size()) && !m_collapsed; }
    void RequestInsert(int row) const;
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnMotion(wxMouseEvent& event);

    wxString m_title;
    std::vector<Entry> m_entries;
    wxFont m_entryFont;
    wxFont m_headerFont;
    int m_headerTextHeight = 0;
    const wxIcon* m_expandedIcon = nullptr;
    const wxIcon* m_collapsedIcon = nullptr;
    bool m_collapsed = false;
};
