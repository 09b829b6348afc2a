/*
 * Flattens a condition tree into indented rows with CollectConditionRows, draws them in two list
 * boxes and edits the tree directly from a modal dialog. In the dialog, the selected row decides
 * which statement the property pane shows, and an edit in the pane comes back through the observer
 * call to repaint the list. The dialog's list keeps raw pointers into the tree, so adding or
 * removing a statement has to be followed by Rebuild before the rows are used again. The compact
 * list copies its text instead and shows changes only after UpdateRows.
 */
#include "editor/inspector/properties/ConditionEditor.h"

#include "editor/app/IconRegistry.h"
#include "editor/inspector/properties/PropertyEvents.h"
#include "engine/core/hcDebug.h"
#include "story/model/tesCondition.h"

#include <wx/dcbuffer.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

// ---- wxConditionListBox ----

wxConditionListBox::wxConditionListBox(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style, const wxString& name)
    : wxVListBox(parent, id, pos, size, style, name),
      m_normalFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT)),
      m_boldFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT).Bold()),
      m_nameFont(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT).Italic())
{
    SetBackgroundColour(*wxWHITE);
}

// Keeps the root so that RemoveSelected can rebuild without being handed it again. The selection
// is cleared because the old index may now mean another statement; callers that want one selected
// call SelectCondition afterwards.
void wxConditionListBox::Rebuild(tesCondition* root)
{
    Freeze();
    m_root = root;
    CollectConditionRows(root, m_rows);
    SetItemCount(m_rows.size());
    SetSelection(wxNOT_FOUND);
    RefreshAll();
    Thaw();
}

tesCondition* wxConditionListBox::GetSelectedCondition() const
{
    const int selection = GetSelection();
    // With nothing selected the index is wxNOT_FOUND, which is negative, so the result is null.
    if (selection < 0 || static_cast<size_t>(selection) >= m_rows.size()) return nullptr;
    return m_rows[static_cast<size_t>(selection)].condition;
}

// Matches by pointer, not by content, so two statements with equal settings stay distinct. Null,
// or a statement that has no row, clears the selection. Setting the selection from code sends no
// wxEVT_LISTBOX, so the dialog gives the pane its owner separately.
void wxConditionListBox::SelectCondition(const tesCondition* condition)
{
    if (condition != nullptr)
        for (size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].condition == condition) {
                SetSelection(static_cast<int>(i));
                return;
            }
    SetSelection(wxNOT_FOUND);
}

void wxConditionListBox::RemoveSelected()
{
    tesCondition* statement = GetSelectedCondition();
    if (statement == nullptr) return;
    // Cleared while the rows still match the tree. After the removal the row pointers are stale
    // until Rebuild replaces them.
    SetSelection(wxNOT_FOUND);
    // A condition without a parent cannot be detached, so it stays and the list is merely rebuilt.
    if (tesCondition* parent = statement->GetParent()) parent->RemoveCondition(statement, true);
    Rebuild(m_root);
}

wxCoord wxConditionListBox::OnMeasureItem(size_t) const { return 48; }

void wxConditionListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    // Unselected rows stay plain white.
    if (!IsSelected(n) || n >= m_rows.size()) return;
    // Depth moves the box right by 24 pixels a level: at depth 2 the gradient starts 49 pixels
    // from the row's left edge and is 49 pixels narrower than the row.
    const int i = 24 * m_rows[n].depth;
    const wxRect inner(rect.x + i + 1, rect.y + 1, rect.width - i - 1, rect.height - 1);
    dc.GradientFillLinear(inner, *wxWHITE, wxColour(208, 208, 208), wxDOWN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    // The pen is still white, so these outlines trim the square corners of the gradient to a
    // rounded shape. OnDrawItem later draws the grey border over that edge.
    dc.DrawRoundedRectangle(inner, 4);
    dc.DrawRoundedRectangle(wxRect(rect.x + i, rect.y, rect.width - i + 1, rect.height + 1), 5);
    dc.DrawRoundedRectangle(wxRect(rect.x + i, rect.y, rect.width - i + 1, rect.height + 1), 4);
}

void wxConditionListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_rows.size() || m_rows[n].condition == nullptr) return;
    const ConditionRow& row = m_rows[n];
    const int i = 24 * row.depth;
    dc.SetFont(m_nameFont);
    dc.SetTextForeground(wxColour(100, 100, 100));
    dc.DrawText(wxString::FromUTF8(row.condition->GetDisplayName()), rect.x + i + 8, rect.y + 4);
    dc.SetFont(IsSelected(n) ? m_boldFont : m_normalFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(wxString::FromUTF8(row.condition->GetSummary()), rect.x + i + 8, rect.y + 20);
    if (row.firstAlternative) {
        dc.SetFont(m_normalFont);
        const wxSize text = dc.GetTextExtent("or");
        // Centres the word 12 pixels left of the box, the middle of the last 24-pixel indent step.
        // At depth 1 that is 12 pixels from the row's left edge.
        dc.DrawText("or", rect.x + i - text.x / 2 - 12, rect.y + rect.height / 2 - text.y / 2);
    }
    // Validity is asked at paint time, so a repaint is enough to show or drop the tick. Without
    // the icon the row is drawn without one.
    if (row.condition->IsValid())
        if (const wxIcon* tick = IconRegistry::Get()->GetIcon(68))
            dc.DrawIcon(*tick, rect.width - 20, rect.y + rect.height / 2 - 8);
    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(wxRect(rect.x + i + 1, rect.y + 1, rect.width - i - 1, rect.height - 1), 5);
}

// ---- wxSimpleConditionListBox ----

wxSimpleConditionListBox::wxSimpleConditionListBox(wxWindow* parent, tesCondition* root, wxWindowID id,
                                                   const wxPoint& pos, const wxSize& size, long style,
                                                   const wxString& name)
    : wxVListBox(parent, id, pos, size, style, name),
      m_root(root),
      m_font(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT))
{
    // The mouse event is not skipped, so the base class never sees the press and no row becomes
    // selected. The click is posted, not handled at once, so the receiver runs after this handler
    // has returned. Its integer is the row index, or wxNOT_FOUND below the last row.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        wxCommandEvent click(wxEVT_CONDITION_LIST_CLICKED, GetId());
        click.SetInt(VirtualHitTest(e.GetY()));
        click.SetEventObject(this);
        wxPostEvent(GetEventHandler(), click);
    });
    UpdateRows();
}

// A null root gives an empty list, while a root without children gets a placeholder row, which
// leaves something to read and click.
void wxSimpleConditionListBox::UpdateRows()
{
    m_rows.clear();
    if (m_root != nullptr) {
        Freeze();
        std::vector<ConditionRow> rows;
        CollectConditionRows(m_root, rows);
        for (const ConditionRow& row : rows) {
            wxString text = wxString::FromUTF8(row.condition->GetSummary());
            if (row.firstAlternative) text = "or " + text;
            m_rows.push_back({text, row.depth});
        }
        if (m_root->GetChildren().empty()) m_rows.push_back({"(No condition set)", 0});
        Thaw();
    }
    SetItemCount(m_rows.size());
    RefreshAll();
}

wxCoord wxSimpleConditionListBox::OnMeasureItem(size_t) const { return 16; }

void wxSimpleConditionListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    // The line separates neighbours, so the last row has none: with three rows it appears under
    // the first two.
    if (n + 1 < m_rows.size()) {
        dc.SetPen(wxPen(wxColour(192, 192, 192), 1));
        dc.DrawLine(rect.x, rect.y + rect.height - 1, rect.x + rect.width, rect.y + rect.height - 1);
    }
}

void wxSimpleConditionListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_rows.size()) return;
    dc.SetFont(m_font);
    dc.SetTextForeground(*wxBLACK);
    // Indents by 8 pixels a level plus a 4-pixel margin, so depth 2 starts at 20.
    dc.DrawText(m_rows[n].text, rect.x + 8 * m_rows[n].indent + 4, rect.y);
}

// ---- ConditionEditor ----

ConditionEditor::ConditionEditor(wxWindow* parent, tesCondition* root)
    : wxDialog(parent, wxID_ANY, "Edit condition", wxDefaultPosition, wxSize(640, 320),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "dialog"),
      m_root(root)
{
    m_list = new wxConditionListBox(this, kListId, wxDefaultPosition, wxSize(-1, 230),
                                    wxBORDER_STATIC | wxWANTS_CHARS, "wxVListBox");
    m_pane = new PropertyPane(this, nullptr, false);
    m_pane->SetEmptyText("\n\nNo statement selected");
    auto* tools = new wxToolBar(this, kToolbarId, wxDefaultPosition, wxDefaultSize,
                                wxTB_VERTICAL | wxTB_FLAT | wxTB_NODIVIDER | wxBORDER_NONE, "toolbar");
    tools->AddTool(kAndId, "And", IconBitmap(66), "Add statement (AND)");
    tools->AddTool(kOrId, "Or", IconBitmap(67), "Add statement (OR)");
    tools->AddSeparator();
    tools->AddTool(kRemoveId, "Remove", IconBitmap(15), "Remove statement");
    tools->Realize();
    auto* done = new wxButton(this, kDoneId, "Done", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                              "button");

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(tools, 0, wxEXPAND);
    row->Add(m_list, 3, wxEXPAND);
    row->AddSpacer(2);
    row->Add(m_pane, 2, wxEXPAND);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 1, wxEXPAND);
    column->Add(done, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 4);
    SetSizer(column);

    // Runs for selections made by the user; with no row selected the pane gets a null owner and
    // shows its empty text.
    Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { m_pane->SetOwner(m_list->GetSelectedCondition(), false); },
         kListId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_OK); }, kDoneId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnAddAnd(); }, kAndId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnAddOr(); }, kOrId);
    Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnRemove(); }, kRemoveId);

    m_pane->AddObserver(this);
    // Rebuild clears the selection, so the first top-level statement is selected after it and
    // given to the pane as well. With a null or childless root both stay empty.
    m_list->Rebuild(m_root);
    tesCondition* first = m_root != nullptr && !m_root->GetChildren().empty() ? m_root->GetChildren().front() : nullptr;
    m_pane->SetOwner(first, true);
    m_list->SelectCondition(first);
}

ConditionEditor::~ConditionEditor()
{
    // The child windows are destroyed later, by the base class, so the pane still exists here and
    // must not keep a pointer to a dialog that is going away.
    if (m_pane != nullptr) m_pane->RemoveObserver(this);
}

void ConditionEditor::AddStatement(tesCondition* parent)
{
    if (parent == nullptr) return;
    // Checked before anything is allocated, so a refused addition leaves the tree, the list and
    // the pane as they were.
    if (!CanAddSubStatement(parent)) {
        const std::string text = "Statements cannot be nested deeper than " + std::to_string(tesCondition::MaxDepth) +
                                 " levels; add this one at a higher level.";
        LogWarning(hcDebug::Get(), "%s", text.c_str());
        wxMessageBox(wxString::FromUTF8(text), "Edit condition", wxOK | wxICON_WARNING, this);
        return;
    }
    auto* statement = new tesGameMemoryCondition();
    parent->AddCondition(statement);
    m_pane->SetOwner(statement, false);
    m_list->Rebuild(m_root);
    // Has to follow Rebuild, which creates the new statement's row and drops the selection.
    m_list->SelectCondition(statement);
}

// Adds a sibling of the selected statement. If B sits under A and B is selected, the new statement
// goes under A; with nothing selected it goes to the top level.
void ConditionEditor::OnAddAnd()
{
    tesCondition* selected = m_list->GetSelectedCondition();
    AddStatement(selected != nullptr && selected->GetParent() != nullptr ? selected->GetParent() : m_root);
}

// Adds a child of the selected statement, so with B selected it goes under B. With nothing
// selected it falls back to the root and does the same as OnAddAnd.
void ConditionEditor::OnAddOr()
{
    tesCondition* selected = m_list->GetSelectedCondition();
    AddStatement(selected != nullptr ? selected : m_root);
}

void ConditionEditor::OnRemove()
{
    tesCondition* selected = m_list->GetSelectedCondition();
    // Only a statement with sub-statements needs confirming, because they go with it. Any answer
    // but Yes leaves the tree and the pane untouched.
    if (selected != nullptr && !selected->GetChildren().empty()) {
        const wxString text = wxString::Format("Remove [%s] and all of it's subsequent OR-statements?",
                                               wxString::FromUTF8(selected->GetSummary()));
        wxMessageDialog ask(this, text, "Confirm", wxYES_NO | wxICON_QUESTION);
        if (ask.ShowModal() != wxID_YES) return;
    }
    // The pane lets go of the statement before it is deleted.
    m_pane->SetOwner(nullptr, true);
    // Does nothing when no row is selected; otherwise the list ends up without a selection,
    // matching the emptied pane.
    m_list->RemoveSelected();
}

// An edit changes a statement's text or validity but not the set of rows. OnDrawItem reads both
// from the condition, so repainting suffices and the selection survives.
void ConditionEditor::OnPropertyEdited() { m_list->RefreshAll(); }
