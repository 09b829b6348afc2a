#pragma once
// The condition editor: the compact read-only list of a condition property's statements in the inspector,
// and the modal "Edit condition" dialog that adds, edits and removes statements of the live tree. Top-level
// statements are joined by AND; a statement's sub-statements are its OR alternative.
#include "editor/inspector/properties/PropertyPane.h"
#include "story/model/ConditionRows.h"

#include <wx/dialog.h>
#include <wx/vlbox.h>

#include <vector>

class tesCondition;

// The statements as 48-pixel rows, indented by depth, with "or" beside the first of each alternative.
class wxConditionListBox : public wxVListBox
{
public:
    wxConditionListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style,
                       const wxString& name);
    void Rebuild(tesCondition* root);
    tesCondition* GetSelectedCondition() const;
    void SelectCondition(const tesCondition* condition);
    void RemoveSelected();
    const std::vector<ConditionRow>& GetRows() const { return m_rows; }

private:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

    std::vector<ConditionRow> m_rows;
    tesCondition* m_root = nullptr;
    wxFont m_normalFont;
    wxFont m_boldFont;
    wxFont m_nameFont;
};

// The inspector's read-only summary of a condition: one 16-pixel row per statement.
class wxSimpleConditionListBox : public wxVListBox
{
public:
    wxSimpleConditionListBox(wxWindow* parent, tesCondition* root, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name);
    // Rebuilds the rows from the root (wxWindow::Update keeps its meaning: repaint now).
    void UpdateRows();

    struct Row
    {
        wxString text;
        int indent = 0;
    };
    const std::vector<Row>& GetRows() const { return m_rows; }

private:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

    tesCondition* m_root;
    std::vector<Row> m_rows;
    wxFont m_font;
};

class ConditionEditor : public wxDialog, public hcObserver<PropertyPane>
{
public:
    enum { kListId = 1000, kToolbarId, kDoneId, kAndId = 1010, kOrId, kRemoveId };

    ConditionEditor(wxWindow* parent, tesCondition* root);
    ~ConditionEditor() override;

    void OnAddAnd();
    void OnAddOr();
    void OnRemove();
    wxConditionListBox* GetList() const { return m_list; }
    PropertyPane* GetPane() const { return m_pane; }

private:
    void OnPropertyEdited() override;
    void AddStatement(tesCondition* parent);

    tesCondition* m_root;
    wxConditionListBox* m_list = nullptr;
    PropertyPane* m_pane = nullptr;
};
