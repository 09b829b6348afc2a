#pragma once
// The cast manager pane: every actor of the story's cast with its gender icon, text colour and name, in id
// order, and the commands that create, edit, set the gender of and remove actors. The list rebuilds whenever
// the cast gains or loses a member; every change the author makes here marks the project modified.
#include "story/model/tesCastManager.h"

#include <wx/vlbox.h>
#include <wx/window.h>

#include <string>
#include <vector>

class EditorApp;
class wxToolBar;

// One row: the member's id exactly as the cast keeps it (its bytes, so that any id finds its member again)
// and the member.
struct CastListRow
{
    std::string id;
    tesCastMember* member = nullptr;
};

class wxCastListBox : public wxVListBox
{
public:
    static constexpr int kRowHeight = 24;
    enum MenuId
    {
        kNeutral = 10,
        kMale = 11,
        kFemale = 12,
        kEdit = 13,
        kRemove = 14,
    };

    wxCastListBox(wxWindow* parent, EditorApp* app, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxBORDER_STATIC, const wxString& name = "wxVListBox");

    // Removes every row (hides the toolkit's own Clear, which only resets the count).
    void Clear();
    void AddRow(const std::string& id, tesCastMember* member);
    const std::vector<CastListRow>& GetRows() const { return m_rows; }
    // The text a row shows: the id; "name (id)" when the name differs; "(Empty)" for an empty name.
    wxString RowLabel(size_t row) const;
    // The icon registry slot of a row's member, or -1 for none.
    static int IconSlot(const tesCastMember& member);

    void EditSelected();
    void RemoveSelected();
    // Sets the selected member's gender (0, 1 or 2).
    void SetSelectedGender(int gender);
    // The menu a right click at the point (client coordinates) opens: none below the last row. The clicked
    // row becomes the selection.
    wxMenu* MakeContextMenu(const wxPoint& point);

private:
    wxCoord OnMeasureItem(size_t row) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const override;
    void OnRightUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnMenu(wxCommandEvent& event);
    tesCastMember* SelectedMember() const;

    EditorApp* m_app;
    std::vector<CastListRow> m_rows;
    wxFont m_normalFont;
    wxFont m_selectedFont;
};

class CastWindow : public wxWindow, public hcObserver<tesCastManager>
{
public:
    enum ToolId
    {
        kNewActor = 1,
        kRemoveActor = 2,
    };

    CastWindow(wxWindow* parent, EditorApp* app);
    ~CastWindow() override;

    void Refill();
    void OnCastChanged(tesCastMember* member) override;
    void OnNewActor();

    wxCastListBox* GetList() const { return m_list; }
    wxToolBar* GetToolBar() const { return m_toolbar; }

private:
    tesCastManager& Cast() const;

    EditorApp* m_app;
    wxCastListBox* m_list = nullptr;
    wxToolBar* m_toolbar = nullptr;
};
