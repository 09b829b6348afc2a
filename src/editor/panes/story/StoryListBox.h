#pragma once
// The story outline's rows: a dark bar per chapter (opened and closed by its strip at the right edge or a
// double click), a card with the page's thumbnail per page of an open chapter, and a tree branch per thread of
// such a page, in story order. Rows hold the chapter and page pointers; a thread row holds the thread's uid and
// finds the thread through its page, so a vanished thread gives an empty row rather than a dangling pointer.
#include "editor/panes/story/OutlineListBox.h"

#include <cstdint>
#include <vector>

class tesChapter;
class tesPage;
class tesThread;

class wxStoryListBox : public tesOutlineListBox
{
public:
    enum RowKind { ChapterRow = 1, PageRow = 2, ThreadRow = 3 };
    struct Row
    {
        RowKind kind = ChapterRow;
        tesChapter* chapter = nullptr;
        tesPage* page = nullptr; // the page of a page row, the parent page of a thread row
        int32_t threadUID = 0;
        int parent = -1;
    };

    wxStoryListBox(wxWindow* parent, wxWindowID id);

    void AddChapter(tesChapter* chapter);
    // Empties the chapter list and the selection.
    void Reset();
    // Shows these chapters (null ones left out) with no row selected: one rebuild, as Reset, AddChapter for
    // each and Update would give.
    void SetChapters(const std::vector<tesChapter*>& chapters);
    // Rebuilds the rows from the chapter list.
    void Update() override;
    void SetPlayingRow(int row);
    int GetPlayingRow() const { return m_playingRow; }
    void ToggleChapter(tesChapter* chapter);

    size_t GetRowCount() const { return m_rows.size(); }
    const Row* GetRow(int row) const;
    int FindChapter(const tesChapter* chapter) const;
    int FindPage(const tesPage* page) const;
    int FindThread(const tesThread* thread) const;

    bool IsChapterRow(int row) const { return IsKind(row, ChapterRow); }
    bool IsPageRow(int row) const { return IsKind(row, PageRow); }
    bool IsThreadRow(int row) const { return IsKind(row, ThreadRow); }
    bool IsChapterSelected() const { return IsChapterRow(GetSelection()); }
    bool IsPageSelected() const { return IsPageRow(GetSelection()); }
    bool IsThreadSelected() const { return IsThreadRow(GetSelection()); }
    tesChapter* GetChapter(int row) const;
    tesPage* GetPage(int row) const;
    tesThread* GetThread(int row) const;
    tesChapter* GetSelectedChapter() const;
    tesPage* GetSelectedPage() const;
    tesThread* GetSelectedThread() const;
    tesThread* GetRowThread(const Row& row) const;

    // The object of the rename being finished (valid while its rename-finished event is handled).
    RowKind GetRenamedKind() const { return m_target.kind; }
    tesChapter* GetRenamedChapter() const;
    tesPage* GetRenamedPage() const;
    tesThread* GetRenamedThread() const;

protected:
    wxCoord OnMeasureItem(size_t n) const override;
    void DrawChrome(wxDC& dc, const wxRect& rect, int slot) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;
    RowLook LookOf(size_t n) const override;

    bool TakeRenameTarget(int row) override;
    void ClearRenameTarget() override { m_target = Row(); m_hasTarget = false; }
    bool HasRenameTarget() const override { return m_hasTarget; }
    std::string GetTargetName() const override;
    void SetTargetName(const std::string& name) override;
    int FindTargetRow() const override;
    wxPoint GetEditorOffset() const override;
    bool OnRowReleased(int row, const wxPoint& position) override;
    void OnRowDoubleClicked(int row, const wxPoint& position, wxMouseEvent& event) override;

private:
    enum ListSlot
    {
        ChapterSlot = kFirstListSlot,
        ChapterSelectedSlot,
        ClosedChapterSlot,
        ClosedChapterSelectedSlot,
        ThreadBranchSlot,
        ThreadBranchSelectedSlot,
        ThreadLastSlot,
        ThreadLastSelectedSlot
    };
    // The chrome slot of a row by its kind and state; -1 for no row.
    int RowSlot(size_t n) const;
    bool IsKind(int row, RowKind kind) const;
    bool InToggleStrip(const wxPoint& position) const;
    tesThread* TargetThread() const;

    std::vector<tesChapter*> m_chapters;
    std::vector<Row> m_rows;
    int m_playingRow = -1;
    Row m_target;
    bool m_hasTarget = false;
};
