/*
 * Flattens the story's chapters, pages and threads into one array of rows, m_rows, and answers the
 * list's questions about measuring, drawing, finding and renaming from that array. Update rebuilds
 * it from m_chapters, so a change in the story's structure shows only after another Update, while
 * names are read from the objects at each paint. Selection and playing row are plain indexes, with
 * -1 for none, and a rebuild can leave them on another object. A rename therefore works on a
 * copied row and looks its position up again by object.
 */
#include "editor/panes/story/StoryListBox.h"

#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesThread.h"

#include <wx/dc.h>

#include <algorithm>

namespace {

constexpr int kChapterIcon = 29;
constexpr int kThreadIcon = 42;
constexpr int kClosedIcon = 50;
constexpr int kOpenIcon = 51;

const wxColour kChapterBottom(64, 64, 64);

// Selection lightens just the top of the gradient; both looks end in kChapterBottom.
wxColour ChapterTop(bool selected) { return selected ? wxColour(192, 192, 192) : wxColour(128, 128, 128); }

} // namespace

wxStoryListBox::wxStoryListBox(wxWindow* parent, wxWindowID id) : tesOutlineListBox(parent, id) {}

void wxStoryListBox::AddChapter(tesChapter* chapter)
{
    // This is the one place that fills m_chapters, so dropping null here lets Update use every
    // chapter without a check. No row appears until Update runs.
    if (chapter != nullptr) m_chapters.push_back(chapter);
}

void wxStoryListBox::Reset()
{
    SelectRow(-1);
    m_chapters.clear();
    Update();
}

void wxStoryListBox::SetChapters(const std::vector<tesChapter*>& chapters)
{
    // Update alone keeps a selected index that is still in range, which could then name a
    // different object. Callers that want a selection after the new list must set it again.
    SelectRow(-1);
    m_chapters.clear();
    for (tesChapter* chapter : chapters) AddChapter(chapter);
    Update();
}

// The rows only: finding the row of an object scans them (a few thousand pointer comparisons), which costs less
// than keeping an index up to date on every rebuild.
void wxStoryListBox::Update()
{
    // Painting is held back until the rows and the item count agree again.
    Freeze();
    m_rows.clear();
    for (tesChapter* chapter : m_chapters) {
        // The size before the push is the index the chapter is about to get. If the first chapter
        // is open and has one page with two threads, the chapter is row 0 with parent -1, the page
        // row 1 with parent 0, the threads rows 2 and 3 with parent 1, and the next chapter row 4.
        const int chapterRow = static_cast<int>(m_rows.size());
        m_rows.push_back({ChapterRow, chapter, nullptr, 0, -1});
        // A closed chapter gives only its own row, so FindPage and FindThread return -1 for what
        // is inside it although it is still in the story.
        if (chapter->IsClosed()) continue;
        for (tesPage* page : chapter->GetPages()) {
            const int pageRow = static_cast<int>(m_rows.size());
            m_rows.push_back({PageRow, chapter, page, 0, chapterRow});
            for (tesThread* thread : page->GetThreads())
                m_rows.push_back({ThreadRow, chapter, page, thread->GetUID(), pageRow});
        }
    }
    // A selection past the new end is dropped before the item count shrinks: with 4 rows left, 5
    // becomes wxNOT_FOUND and 3 stays.
    if (GetSelection() != wxNOT_FOUND && static_cast<size_t>(GetSelection()) >= m_rows.size()) SetSelection(wxNOT_FOUND);
    SetItemCount(m_rows.size());
    PrunePictures();
    Thaw();
    RefreshAll();
}

void wxStoryListBox::SetPlayingRow(int row)
{
    m_playingRow = row;
    // Scrolling to the row before keeps one row of context above the playing one. Row 0 has none
    // before it, and -1 just clears the mark.
    if (row > 0 && static_cast<size_t>(row) < m_rows.size()) ScrollToRow(static_cast<size_t>(row - 1));
}

void wxStoryListBox::ToggleChapter(tesChapter* chapter)
{
    // The pointer is only compared until it is found in the list, so null or an unlisted chapter
    // is never dereferenced. The rows still show the old state until the caller runs Update.
    if (std::find(m_chapters.begin(), m_chapters.end(), chapter) == m_chapters.end()) return;
    chapter->SetClosed(!chapter->IsClosed());
}

// ---- Rows -----------------------------------------------------------------------------------------------

const wxStoryListBox::Row* wxStoryListBox::GetRow(int row) const
{
    // Out-of-range rows, wxNOT_FOUND included, give null, so GetSelection() can be passed straight
    // in. The returned pointer leads into m_rows and must not be kept across an Update.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    return &m_rows[static_cast<size_t>(row)];
}

bool wxStoryListBox::IsKind(int row, RowKind kind) const
{
    const Row* r = GetRow(row);
    return r != nullptr && r->kind == kind;
}

int wxStoryListBox::FindChapter(const tesChapter* chapter) const
{
    if (chapter == nullptr) return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == ChapterRow && m_rows[i].chapter == chapter) return static_cast<int>(i);
    return -1;
}

int wxStoryListBox::FindPage(const tesPage* page) const
{
    if (page == nullptr) return -1;
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == PageRow && m_rows[i].page == page) return static_cast<int>(i);
    return -1;
}

int wxStoryListBox::FindThread(const tesThread* thread) const
{
    if (thread == nullptr) return -1;
    // A thread row stores no thread pointer, so the match is on the pair of page and uid.
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].kind == ThreadRow && m_rows[i].page == thread->GetPage() && m_rows[i].threadUID == thread->GetUID())
            return static_cast<int>(i);
    return -1;
}

tesChapter* wxStoryListBox::GetChapter(int row) const { return IsChapterRow(row) ? GetRow(row)->chapter : nullptr; }

tesPage* wxStoryListBox::GetPage(int row) const { return IsPageRow(row) ? GetRow(row)->page : nullptr; }

tesThread* wxStoryListBox::GetThread(int row) const { return IsThreadRow(row) ? GetRowThread(*GetRow(row)) : nullptr; }

tesThread* wxStoryListBox::GetRowThread(const Row& row) const
{
    if (row.kind != ThreadRow || row.page == nullptr) return nullptr;
    return row.page->FindThreadByUID(row.threadUID);
}

// A selected page or thread row also answers with the chapter it lies in, unlike GetChapter, which
// answers for chapter rows alone.
tesChapter* wxStoryListBox::GetSelectedChapter() const
{
    const Row* row = GetRow(GetSelection());
    return row != nullptr ? row->chapter : nullptr;
}

// For a thread row this is the parent page, which lets a command on a thread reach its page.
tesPage* wxStoryListBox::GetSelectedPage() const
{
    const Row* row = GetRow(GetSelection());
    return row != nullptr && row->kind != ChapterRow ? row->page : nullptr;
}

tesThread* wxStoryListBox::GetSelectedThread() const { return GetThread(GetSelection()); }

// ---- Rename ---------------------------------------------------------------------------------------------

bool wxStoryListBox::TakeRenameTarget(int row)
{
    const Row* r = GetRow(row);
    if (r == nullptr) return false;
    // The row is copied by value, so rows that shift while the name is being edited do not
    // redirect the rename.
    m_target = *r;
    m_hasTarget = true;
    return true;
}

// GetRowThread turns down chapter and page rows, so this is also null when the target is not a
// thread.
tesThread* wxStoryListBox::TargetThread() const { return m_hasTarget ? GetRowThread(m_target) : nullptr; }

tesChapter* wxStoryListBox::GetRenamedChapter() const
{
    return m_hasTarget && m_target.kind == ChapterRow ? m_target.chapter : nullptr;
}

tesPage* wxStoryListBox::GetRenamedPage() const { return m_hasTarget && m_target.kind == PageRow ? m_target.page : nullptr; }

tesThread* wxStoryListBox::GetRenamedThread() const { return TargetThread(); }

std::string wxStoryListBox::GetTargetName() const
{
    if (!m_hasTarget) return {};
    switch (m_target.kind) {
    case ChapterRow: return m_target.chapter->GetName();
    case PageRow: return m_target.page->GetName();
    case ThreadRow: {
        tesThread* thread = TargetThread();
        return thread != nullptr ? thread->GetName() : std::string();
    }
    }
    return {};
}

void wxStoryListBox::SetTargetName(const std::string& name)
{
    if (!m_hasTarget) return;
    switch (m_target.kind) {
    case ChapterRow: m_target.chapter->SetName(name); break;
    case PageRow: m_target.page->SetName(name); break;
    case ThreadRow:
        // The thread is looked up by uid each time; if it has left its page, the new name is
        // dropped.
        if (tesThread* thread = TargetThread()) thread->SetName(name);
        break;
    }
}

int wxStoryListBox::FindTargetRow() const
{
    if (!m_hasTarget) return -1;
    switch (m_target.kind) {
    case ChapterRow: return FindChapter(m_target.chapter);
    case PageRow: return FindPage(m_target.page);
    // A vanished thread arrives here as null, for which FindThread gives -1.
    case ThreadRow: return FindThread(TargetThread());
    }
    return -1;
}

wxPoint wxStoryListBox::GetEditorOffset() const
{
    // The x offsets 24 and 48 are those at which OnDrawItem draws chapter and thread names; change
    // them together, or the editor no longer sits over the text.
    switch (m_target.kind) {
    case ChapterRow: return {24, 2};
    case PageRow: return {74, 4};
    case ThreadRow: return {48, 3};
    }
    return {0, 0};
}

// ---- Input ----------------------------------------------------------------------------------------------

bool wxStoryListBox::InToggleStrip(const wxPoint& position) const
{
    // In a client area 300 wide, x from 281 to 295 counts as the strip; the outermost pixels at
    // the right edge do not. DrawChrome paints the strip 20 wide to match.
    const int fromRight = GetClientSize().x - position.x;
    return fromRight > 4 && fromRight < 20;
}

bool wxStoryListBox::OnRowReleased(int row, const wxPoint& position)
{
    if (!InToggleStrip(position) || !IsChapterRow(row)) return false;
    ToggleChapter(GetChapter(row));
    Update();
    return true;
}

void wxStoryListBox::OnRowDoubleClicked(int row, const wxPoint& position, wxMouseEvent& event)
{
    // OnRowReleased already toggles on clicks in the strip, so toggling here too would flip the
    // chapter once more than was clicked.
    if (InToggleStrip(position)) {
        event.Skip();
        return;
    }
    if (!IsChapterRow(row)) return;
    ToggleChapter(GetChapter(row));
    Update();
}

// ---- Drawing --------------------------------------------------------------------------------------------

wxCoord wxStoryListBox::OnMeasureItem(size_t n) const
{
    const Row* row = GetRow(static_cast<int>(n));
    return row != nullptr && row->kind == PageRow ? kPageRowHeight : 24;
}

int wxStoryListBox::RowSlot(size_t n) const
{
    const Row* row = GetRow(static_cast<int>(n));
    if (row == nullptr) return -1;
    const bool selected = IsRowSelected(n);
    switch (row->kind) {
    // The sums depend on the order of ListSlot: open, open selected, closed, closed selected. A
    // closed, selected chapter gives 1 + 2 = 3, which is ClosedChapterSelectedSlot.
    case ChapterRow: return ChapterSlot + (selected ? 1 : 0) + (row->chapter->IsClosed() ? 2 : 0);
    case PageRow:
        // While a page is marked as playing, no page card takes the selected look, so the two
        // marks do not compete.
        return CardSlotFor(selected && m_playingRow < 0, static_cast<int>(n) == m_playingRow, row->page->HasTransition());
    case ThreadRow: {
        // Threads follow their page directly, so a thread is the last of its page when the next
        // row is of another kind or there is none.
        const Row* next = GetRow(static_cast<int>(n) + 1);
        const bool last = next == nullptr || next->kind != ThreadRow;
        return (last ? ThreadLastSlot : ThreadBranchSlot) + (selected ? 1 : 0);
    }
    }
    return -1;
}

void wxStoryListBox::DrawChrome(wxDC& dc, const wxRect& r, int slot) const
{
    // What is drawn here depends on slot and rectangle alone. Names differ from row to row and are
    // left to OnDrawItem.
    tesOutlineListBox::DrawChrome(dc, r, slot);
    switch (slot) {
    case ChapterSlot:
    case ChapterSelectedSlot:
    case ClosedChapterSlot:
    case ClosedChapterSelectedSlot: {
        const bool selected = slot == ChapterSelectedSlot || slot == ClosedChapterSelectedSlot;
        const bool closed = slot == ClosedChapterSlot || slot == ClosedChapterSelectedSlot;
        dc.GradientFillLinear(wxRect(r.x + 1, r.y + 1, r.width - 1, r.height), ChapterTop(selected), kChapterBottom, wxSOUTH);
        DrawIcon(dc, kChapterIcon, r.x + 4, r.y + r.height / 2 - 8);
        dc.GradientFillLinear(wxRect(r.width - 20, r.y + 1, 20, r.height), ChapterTop(selected), kChapterBottom, wxSOUTH);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(r.x, r.y, r.width + 1, r.height + 1, 3);
        dc.DrawRectangle(r.x, r.y, r.width + 1, r.height + 1);
        DrawIcon(dc, closed ? kClosedIcon : kOpenIcon, r.x + r.width - 20, r.y + r.height / 2 - 8);
        break;
    }
    case ThreadBranchSlot:
    case ThreadBranchSelectedSlot:
    case ThreadLastSlot:
    case ThreadLastSelectedSlot: {
        const bool selected = slot == ThreadBranchSelectedSlot || slot == ThreadLastSelectedSlot;
        dc.SetPen(*wxGREY_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        if (slot == ThreadBranchSlot || slot == ThreadBranchSelectedSlot) {
            dc.DrawLine(r.x + 12, r.y, r.x + 12, r.y + r.height);
            dc.DrawLine(r.x + 12, r.y + r.height / 2, r.x + 25, r.y + r.height / 2);
        } else {
            // The last thread of its page: an L-shaped connector with a rounded corner.
            dc.DrawRoundedRectangle(r.x + 12, r.y - 5, 29, r.height / 2 + 5, 4.5);
            // The rounded rectangle reaches from x 12 to 41; painting white from x 25 onwards
            // leaves only its left side and lower corner. This has to come before the card, which
            // covers the same area.
            dc.SetPen(*wxWHITE_PEN);
            dc.SetBrush(*wxWHITE_BRUSH);
            dc.DrawRectangle(r.x + 25, r.y, r.width, r.height);
        }
        const wxRect card(r.x + 25, r.y + 1, r.width - 25, r.height - 1);
        if (selected) dc.GradientFillLinear(wxRect(r.x + 25, r.y + 1, r.width - 25, r.height), wxColour(208, 208, 208), *wxWHITE, wxNORTH);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRectangle(card);
        dc.SetPen(*wxGREY_PEN);
        dc.DrawRoundedRectangle(card, 2.5);
        DrawIcon(dc, kThreadIcon, r.x + 29, r.y + r.height / 2 - 7);
        break;
    }
    default: break;
    }
}

tesOutlineListBox::RowLook wxStoryListBox::LookOf(size_t n) const
{
    RowLook look;
    const Row* row = GetRow(static_cast<int>(n));
    // A missing row keeps the default look. A vanished thread still gets its slot and weight, but
    // no owner or name.
    if (row == nullptr) return look;
    look.slot = RowSlot(n);
    look.bold = IsRowSelected(n);
    switch (row->kind) {
    case ChapterRow:
        look.owner = row->chapter;
        // The look points at the object's own string and not at a copy, so it must not outlive the
        // object.
        look.name = &row->chapter->GetName();
        break;
    case PageRow:
        look.owner = row->page;
        look.name = &row->page->GetName();
        look.thumbnail = row->page->GetUID();
        break;
    case ThreadRow:
        if (tesThread* thread = GetRowThread(*row)) {
            look.owner = thread;
            look.name = &thread->GetName();
        }
        break;
    }
    return look;
}

void wxStoryListBox::OnDrawBackground(wxDC& dc, const wxRect& r, size_t n) const { BlitChrome(dc, r, RowSlot(n)); }

void wxStoryListBox::OnDrawItem(wxDC& dc, const wxRect& r, size_t n) const
{
    const Row* row = GetRow(static_cast<int>(n));
    if (row == nullptr) return;
    const bool selected = IsRowSelected(n);
    const int slot = RowSlot(n);
    // Centres the text: a row 24 high and text 14 high give 12 - 7 = 5.
    const int textY = r.height / 2 - TextHeight() / 2;
    switch (row->kind) {
    case PageRow: DrawCardContent(dc, r, slot, row->page, selected); break;
    // In a row 300 wide the name gets 256 pixels: 24 lie before it and 20 belong to the strip.
    case ChapterRow:
        // The name stops at the open/closed strip.
        DrawName(dc, r, slot, row->chapter, row->chapter->GetName(), wxPoint(24, textY), selected, *wxWHITE, r.width - 20 - 24);
        break;
    case ThreadRow: {
        tesThread* thread = GetRowThread(*row);
        if (thread != nullptr) DrawName(dc, r, slot, thread, thread->GetName(), wxPoint(48, textY), selected, *wxBLACK);
        break;
    }
    }
}
