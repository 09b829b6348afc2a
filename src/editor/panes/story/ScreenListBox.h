#pragma once
// The screens list: one card per screen page of the story, in the story manager's order, with its thumbnail,
// its name and a mark for a screen that has a page transition of its own. Renames a screen in place.
#include "editor/panes/story/OutlineListBox.h"

#include <vector>

class tesScreenPage;
class tesStoryManager;

class wxScreenListBox : public tesOutlineListBox
{
public:
    wxScreenListBox(wxWindow* parent, wxWindowID id, tesStoryManager* story);

    // Rebuilds the rows from the story's screens; a selection past the end moves to the last row.
    void Update() override;
    // Clears the selection, then rebuilds.
    void Reset();

    size_t GetRowCount() const { return m_screens.size(); }
    tesScreenPage* GetScreen(int row) const;
    tesScreenPage* GetSelectedScreen() const { return GetScreen(GetSelection()); }
    int FindScreen(const tesScreenPage* screen) const;
    // The screen of the rename being finished (valid while its rename-finished event is handled).
    tesScreenPage* GetRenamedScreen() const { return m_target; }

protected:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    RowLook LookOf(size_t n) const override;

    bool TakeRenameTarget(int row) override;
    void ClearRenameTarget() override { m_target = nullptr; }
    bool HasRenameTarget() const override { return m_target != nullptr; }
    std::string GetTargetName() const override;
    void SetTargetName(const std::string& name) override;
    int FindTargetRow() const override { return FindScreen(m_target); }
    wxPoint GetEditorOffset() const override { return {74, 4}; }
    void OnEmptyReleased() override { SelectRow(-1); }

private:
    int Slot(const tesScreenPage* screen, size_t n) const;

    tesStoryManager* m_story;
    std::vector<tesScreenPage*> m_screens;
    tesScreenPage* m_target = nullptr;
};
