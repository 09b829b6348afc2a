#pragma once
// The owner-drawn list of the action list being edited: one card per action, then the insert row. It follows
// its list through the list's observer hooks, cuts, copies and pastes actions itself, and reports every other
// request (insert, remove, menus, add dialogue) to the event pane as command events of its own types.
#include "editor/panes/actions/ActionListRow.h"
#include "story/actions/tesActionList.h"

#include <wx/vlbox.h>

#include <string>
#include <vector>

class tesAction;

wxDECLARE_EVENT(wxEVT_ALB_INSERT_CLICKED, wxCommandEvent);
// Integer: the row index.
wxDECLARE_EVENT(wxEVT_ALB_ROW_MENU, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ALB_EMPTY_MENU, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ALB_DELETE_KEY, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ALB_ADD_DIALOGUE_KEY, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ALB_BEFORE_CUT, wxCommandEvent);
wxDECLARE_EVENT(wxEVT_ALB_BEFORE_PASTE, wxCommandEvent);

class wxActionListBoxEx : public wxVListBox, public hcObserver<tesActionList>
{
public:
    static constexpr int kBandHeight = 18;
    static constexpr int kTextIndent = 21;
    static constexpr int kMinFontSize = 8;

    wxActionListBoxEx(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);
    ~wxActionListBoxEx() override;

    // Shows a list (registering as its observer) or none; clears the selection.
    void SetActionList(tesActionList* list);
    tesActionList* GetActionList() const { return m_list; }
    // Builds every row again from the list; the selection is lost.
    void Rebuild();
    // The summary font (not below 8 points); every row is measured again.
    void SetListFont(const wxFont& font);
    wxFont GetListFont() const { return m_summaryFont; }
    void MeasureAll();
    // Measures only the row of an edited action again (every row for none). While the list is not on screen
    // nothing is measured until it shows again.
    void MeasureAction(tesAction* action);
    // Selects the action's row alone (nothing when it is not in the list) and scrolls it into view.
    void SelectAction(tesAction* action);

    // Clipboard: copy the selected actions; cut them (only when the copy reached the clipboard); paste after
    // the last selected action, or after the last action when atEnd or nothing is selected. Cut and paste mark
    // the project modified when they change the list.
    bool CopySelection();
    void CutSelection();
    void Paste(bool atEnd);

    // The selected rows, ascending (the insert row included when selected).
    std::vector<int> GetSelectedRows() const;
    size_t GetRowCount() const { return m_rows.size(); }
    const ActionListRow& GetRow(size_t index) const { return m_rows[index]; }
    int GetLineHeight() const { return m_lineHeight; }
    // Paints the rows that meet the update rectangle (client coordinates) on a cleared context; the paint
    // handler's work.
    void PaintRows(wxDC& dc, const wxRect& update) const;
    // A row's height in pixels as the list lays it out.
    int GetRowHeight(size_t index) const { return OnMeasureItem(index); }
    // Whether the row is the insert row.
    bool IsInsertRow(size_t index) const { return index < m_rows.size() && m_rows[index].kind == ActionListRow::kInsert; }

    void OnActionsReordered() override;
    void OnActionAdded(tesAction* action) override;
    void OnActionRemoved(tesAction* action) override;
    void OnActionListDestroyed() override;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawSeparator(wxDC& dc, wxRect& rect, size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    void MeasureLineHeight();
    void MeasureRow(ActionListRow& row, wxDC& dc) const;
    // The list's own changes (cut, paste) rebuild once at the end instead of once per notification.
    void ListChanged();
    void Emit(const wxEventType& type, int value = 0);
    // Tells the author why (part of) a paste did not arrive: a message box captioned "Paste", and the log.
    void TellAuthor(const std::string& text);
    void ScrollRowToTop(int row);

    void OnLeftDown(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnWheel(wxMouseEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    tesActionList* m_list = nullptr;
    std::vector<ActionListRow> m_rows;
    wxFont m_summaryFont;
    wxFont m_captionFont;
    int m_lineHeight = 0;
    mutable ActionListRendererRegistry m_renderers;
    bool m_batch = false;
    bool m_batchChanged = false;
    bool m_measurePending = false;
    double m_wheelRest = 0;
};
