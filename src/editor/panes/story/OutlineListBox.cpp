/*
 * Gives an outline list its in-place rename, its mouse and key handling, and its painting through
 * kept pictures. Input handlers turn clicks and keys into command events for the parent, while
 * rename steps go through hooks that take, find, name and clear the rename target. A rename runs
 * idle, pending, editing and back to idle, driven by one timer. Painting brings an off-screen view
 * up to date and copies it to the window; the view is a ring of lines, so a scroll moves its start
 * instead of its pixels. Row drawing must fetch its cairo context from PaintContext, and
 * BlitChrome must run for a slot before DrawName uses that slot.
 */
#include "editor/panes/story/OutlineListBox.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/ThumbnailManager.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesPage.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <cairo/cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The event's int is the row meant, or -1 when there is none, as for Delete pressed with nothing
// selected.
wxDEFINE_EVENT(tesEVT_OUTLINE_MENU, wxCommandEvent);
wxDEFINE_EVENT(tesEVT_OUTLINE_DELETE, wxCommandEvent);
// Sent after a cancelled rename too, because the name was changed live while typing and has just
// been put back.
wxDEFINE_EVENT(tesEVT_OUTLINE_RENAMED, wxCommandEvent);

namespace {

constexpr int kEditorId = 1;
constexpr int kTimerId = 2;
// Serves both as the delay before the editor opens and as the period at which its place and target
// are checked again.
constexpr int kRenameTickMs = 500;
constexpr int kTransitionIcon = 52;

} // namespace

tesOutlineListBox::tesOutlineListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(200, -1), wxBORDER_STATIC | wxWANTS_CHARS),
      m_renameTimer(this, kTimerId)
{
    SetItemCount(0);
    // OnPaint covers the whole area itself, so the toolkit must not erase the background first;
    // that would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_normalFont = wxFont(wxFontInfo(10));
    m_boldFont = wxFont(wxFontInfo(10).Bold());
    // Set here, so that no paint asks the toolkit for a list's default font and colours.
    SetFont(m_normalFont);
    SetForegroundColour(*wxBLACK);
    SetBackgroundColour(*wxWHITE);

    // Handlers bound here run before the list box's own ones, which see an event only if it is
    // skipped. OnPaint never skips, so the toolkit's row painting does not run.
    Bind(wxEVT_LEFT_DOWN, &tesOutlineListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &tesOutlineListBox::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &tesOutlineListBox::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &tesOutlineListBox::OnRightDown, this);
    // The second press of a quick pair arrives as a double click; binding it too lets it ask for
    // the menu again.
    Bind(wxEVT_RIGHT_DCLICK, &tesOutlineListBox::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &tesOutlineListBox::OnKeyDown, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnRenameTick(); }, kTimerId);
    Bind(wxEVT_PAINT, &tesOutlineListBox::OnPaint, this);
    MakeEditor();
}

tesOutlineListBox::~tesOutlineListBox() { m_renameTimer.Stop(); }

// The editor stays a shown child, disabled and parked out of view while no rename runs: a hidden child would be
// moved along on every scroll of the list, which the toolkit refuses for a hidden window with a warning each time.
void tesOutlineListBox::MakeEditor()
{
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER, and Enter could not
    // finish a rename.
    m_editor = new wxTextCtrl(this, kEditorId, wxEmptyString, wxDefaultPosition, wxSize(128, -1),
                              wxBORDER_STATIC | wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    ParkEditor();
    m_editor->Bind(wxEVT_TEXT, &tesOutlineListBox::OnEditorText, this);
    m_editor->Bind(wxEVT_TEXT_ENTER, &tesOutlineListBox::OnEditorEnter, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &tesOutlineListBox::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &tesOutlineListBox::OnEditorFocusLost, this);
}

void tesOutlineListBox::ParkEditor()
{
    m_editor->Disable();
    m_editor->Move(-10000, -10000);
}


// A row out of range clears the selection. The parent gets no selection event from this, unlike a
// mouse release.
void tesOutlineListBox::SelectRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= GetItemCount()) row = wxNOT_FOUND;
    if (GetSelection() != row) SetSelection(row);
}

// The order has to match the key string "CXVD" in OnKeyDown; an id of 0 leaves that key to the
// default handling.
void tesOutlineListBox::SetClipboardCommands(int copy, int cut, int paste, int duplicate)
{
    const int ids[4] = {copy, cut, paste, duplicate};
    std::copy(ids, ids + 4, m_clipboardCommands);
}

// The parent's handlers run to the end before this returns, so callers must expect rows, focus or
// visibility to have changed afterwards.
void tesOutlineListBox::SendRequest(const wxEventType& type, int row)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    ProcessWindowEvent(event);
}

void tesOutlineListBox::SendSelection(int row)
{
    wxCommandEvent event(wxEVT_LISTBOX, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    ProcessWindowEvent(event);
}

// ---- Rename ---------------------------------------------------------------------------------------------

bool tesOutlineListBox::BeginRename(int row)
{
    // -1 stands for the selected row; with no selection the range check below turns the request
    // down.
    if (row == -1) row = GetSelection();
    if (row < 0 || static_cast<size_t>(row) >= GetItemCount()) return false;
    // A running rename has to finish before TakeRenameTarget, since EndRename clears the target as
    // its last step.
    if (m_renameState != RenameIdle) EndRename(true);
    if (!TakeRenameTarget(row)) return false;
    m_renameState = RenamePending;
    if (!IsRowVisible(static_cast<size_t>(row))) ScrollToRow(static_cast<size_t>(row));
    RefreshRow(static_cast<size_t>(row));
    m_oldName = GetTargetName();
    m_editor->ChangeValue(wxString::FromUTF8(m_oldName));
    // The timer repeats: the first tick opens the editor, the later ones keep it over its row
    // until EndRename or AbandonRename stops it.
    m_renameTimer.Start(kRenameTickMs);
    return true;
}

// Looks the row up from the target each time, so the editor follows when rows shift or the list
// scrolls.
void tesOutlineListBox::PlaceEditor()
{
    const int row = FindTargetRow();
    if (row < 0) return;
    const wxRect rect = GetItemRect(static_cast<size_t>(row));
    const wxPoint offset = GetEditorOffset();
    const int x = rect.x + offset.x;
    // Leaves 5 pixels free at the row's right edge but never gets narrower than 20. For a row at x
    // 0, 196 wide, with an offset of 75, the width is 196 - 75 - 5 = 116.
    const int width = std::max(rect.x + rect.width - x - 5, 20);
    m_editor->SetSize(x, rect.y + offset.y, width, m_editor->GetSize().y);
}

void tesOutlineListBox::OnRenameTick()
{
    if (m_renameState == RenameIdle) return;
    // The target can vanish or lose its row between two ticks; the rename then ends without
    // telling the parent.
    if (!HasRenameTarget() || FindTargetRow() < 0) {
        EndRename(false);
        return;
    }
    if (m_renameState == RenamePending) {
        // A disabled control cannot take the focus, so enabling comes first. The state changes
        // last, which makes the text and focus handlers ignore events raised by these calls.
        m_editor->Enable();
        PlaceEditor();
        m_editor->SetFocus();
        m_editor->SelectAll();
        m_renameState = RenameEditing;
        return;
    }
    PlaceEditor();
}

void tesOutlineListBox::EndRename(bool notify)
{
    if (m_renameState == RenameIdle) return;
    // Going idle first makes nested calls return at once, such as one from a focus change or from
    // the parent's handler.
    m_renameState = RenameIdle;
    m_renameTimer.Stop();
    ParkEditor();
    // A blank name is never kept: the name from before the rename comes back.
    if (HasRenameTarget() && StoryClipboard::IsBlankName(GetTargetName())) SetTargetName(m_oldName);
    const int row = HasRenameTarget() ? FindTargetRow() : -1;
    RefreshAll();
    if (IsShownOnScreen()) SetFocus();
    if (notify && HasRenameTarget()) SendRequest(tesEVT_OUTLINE_RENAMED, row);
    // Cleared only after the event, so that a handler can still ask about the renamed target.
    ClearRenameTarget();
}

// Typing writes straight into the target, so cancelling has to restore the old name before the
// rename ends the usual way.
void tesOutlineListBox::CancelRename()
{
    if (m_renameState == RenameIdle) return;
    if (HasRenameTarget()) SetTargetName(m_oldName);
    EndRename(true);
}

// Drops the rename without reading or writing the target's name, without an event and without
// taking the focus. Text typed so far stays in the target, as OnEditorText has already stored it.
void tesOutlineListBox::AbandonRename()
{
    if (m_renameState == RenameIdle) return;
    m_renameState = RenameIdle;
    m_renameTimer.Stop();
    ParkEditor();
    ClearRenameTarget();
    RefreshAll();
}

void tesOutlineListBox::OnEditorText(wxCommandEvent& event)
{
    (void)event;
    if (m_renameState != RenameEditing || !HasRenameTarget()) return;
    const std::string typed = m_editor->GetValue().utf8_string();
    const std::string name = StoryClipboard::FlattenName(typed);
    if (name != typed) {
        const long caret = m_editor->GetInsertionPoint();
        // ChangeValue sends no text event, so this handler does not call itself. The caret is then
        // limited to the new length: a caret at 12 in a name cut to 10 characters goes to 10.
        m_editor->ChangeValue(wxString::FromUTF8(name));
        m_editor->SetInsertionPoint(std::min<long>(caret, m_editor->GetLastPosition()));
    }
    SetTargetName(name);
    RefreshAll();
}

void tesOutlineListBox::OnEditorEnter(wxCommandEvent& event)
{
    (void)event;
    if (StoryClipboard::IsBlankName(m_editor->GetValue().utf8_string()))
        CancelRename();
    else
        EndRename(true);
}

void tesOutlineListBox::OnEditorKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE) {
        CancelRename();
        return;
    }
    // Every key but Escape must reach the text control, or nothing could be typed.
    event.Skip();
}

void tesOutlineListBox::OnEditorFocusLost(wxFocusEvent& event)
{
    event.Skip();
    // The focus went to another window of the editor (not merely out of the program): the typed name is kept.
    wxWindow* next = event.GetWindow();
    if (m_renameState != RenameEditing || next == nullptr || next == this || next == m_editor) return;
    // Put off until the focus change is complete, because EndRename moves the focus itself. The
    // state is tested again since Enter or Escape may have ended the rename in the meantime.
    CallAfter([this] {
        if (m_renameState == RenameEditing) EndRename(true);
    });
}

// ---- Input ----------------------------------------------------------------------------------------------

void tesOutlineListBox::OnLeftDown(wxMouseEvent& event)
{
    // Returning without Skip also keeps the press from the list box, so a locked list does not
    // change its selection.
    if (m_locked) return;
    SetFocus();
    // Only an open editor is closed by a press; a rename still waiting for its first tick goes on.
    if (m_renameState == RenameEditing) EndRename(true);
    event.Skip();
}

void tesOutlineListBox::OnLeftUp(wxMouseEvent& event)
{
    if (m_locked) return;
    event.Skip();
    SetFocus();
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND) {
        OnEmptyReleased();
        return;
    }
    // Sent on each release over a row, even if the selection is the same as before, so a click on
    // the selected row is reported again.
    if (GetSelection() != wxNOT_FOUND) SendSelection(GetSelection());
    // A hook that returns true has used the release up, which takes back the Skip above.
    if (OnRowReleased(row, event.GetPosition())) event.Skip(false);
}

void tesOutlineListBox::OnLeftDouble(wxMouseEvent& event)
{
    if (m_locked) return;
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND) {
        event.Skip();
        return;
    }
    // The hook receives the event itself and decides whether to skip it; here it counts as
    // handled.
    OnRowDoubleClicked(row, event.GetPosition(), event);
}

void tesOutlineListBox::OnRightDown(wxMouseEvent& event)
{
    if (m_locked) return;
    if (m_renameState == RenameEditing) EndRename(true);
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND) return;
    // The row under the pointer travels in the event; the selection is left as it was.
    SendRequest(tesEVT_OUTLINE_MENU, row);
    // The menu's command may have hidden the list by now, hence the test before taking the focus.
    if (IsShownOnScreen()) SetFocus();
}

void tesOutlineListBox::OnKeyDown(wxKeyEvent& event)
{
    if (m_locked) return;
    if (event.ControlDown() && !event.AltDown()) {
        const char* keys = "CXVD";
        for (int i = 0; i < 4; ++i) {
            if (event.GetKeyCode() != keys[i] || m_clipboardCommands[i] == 0) continue;
            // Sent as a menu command, which travels up the parent windows, so the handler of the
            // matching menu item can serve the key as well.
            wxCommandEvent command(wxEVT_MENU, m_clipboardCommands[i]);
            command.SetEventObject(this);
            ProcessWindowEvent(command);
            return;
        }
    }
    if (event.GetKeyCode() == WXK_F2) BeginRename(-1);
    if (event.GetKeyCode() == WXK_DELETE && !event.ControlDown() && !event.ShiftDown() && !event.AltDown())
        SendRequest(tesEVT_OUTLINE_DELETE, GetSelection());
    event.Skip();
}

// ---- Drawing --------------------------------------------------------------------------------------------

void tesOutlineListBox::Refresh(bool eraseBackground, const wxRect* rect)
{
    // A named area of the view as it is kept; anything else (or a view kept at another scroll) is drawn whole.
    if (rect == nullptr || m_viewFirst != GetVisibleRowsBegin())
        m_viewAll = true;
    else
        m_viewDirty.Union(*rect);
    wxVListBox::Refresh(eraseBackground, rect);
}

// Replaces the toolkit's moving of window pixels. Calling the base Refresh, not the one above,
// repaints the window without marking the kept view as stale, so PaintView can shift it and draw
// just the rows that came into view.
void tesOutlineListBox::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    (void)dx, (void)dy, (void)rect;
    wxVListBox::Refresh(false);
    if (m_renameState == RenameEditing) PlaceEditor();
}

// The kept view brought up to date (moved to the first row in view, the areas named by refreshes drawn again),
// then copied to the window; the toolkit clips the copy to the area being painted.
void tesOutlineListBox::OnPaint(wxPaintEvent& event)
{
    (void)event;
    wxPaintDC dc(this);
    PaintView(dc, GetUpdateClientRect());
}

void tesOutlineListBox::PaintView(wxDC& dc, const wxRect& update)
{
    const wxSize client = GetClientSize();
    // Must come before the test of m_view: on a change of device PaintContext drops the view,
    // which is then made anew below.
    cairo_t* cr = PaintContext(dc);
    if (cr == nullptr || client.x <= 0 || client.y <= 0) {
        DrawRows(dc, update);
        return;
    }
    if (m_view == nullptr || m_viewSize != client) {
        m_view.reset(cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR, client.x, client.y));
        m_viewSize = client;
        m_ringTop = 0;
        m_viewAll = true;
        m_marks.clear();
    }
    const size_t first = GetVisibleRowsBegin();
    if (!m_viewAll && first != m_viewFirst) ShiftView(first);
    // Updated only after ShiftView, which needs the old first row to measure the distance.
    // ShiftView can itself ask for a full redraw, so m_viewAll is tested again next.
    m_viewFirst = first;
    if (m_viewAll) {
        m_viewDirty = wxRect(wxPoint(0, 0), client);
        m_viewAll = false;
    }
    const int wrap = client.y - m_ringTop; // the client line that sits at the view's top line
    if (!m_viewDirty.IsEmpty()) {
        cairo_t* view = cairo_create(m_view.get());
        DrawIntoView(dc, view, wxRect(0, 0, client.x, wrap).Intersect(m_viewDirty), m_ringTop);
        DrawIntoView(dc, view, wxRect(0, wrap, client.x, m_ringTop).Intersect(m_viewDirty), -wrap);
        cairo_destroy(view);
        // Marking waits for both halves. A row across the seam that was marked after the first
        // half would count as kept and miss its second half.
        MarkRows(m_viewDirty);
        m_viewDirty = wxRect();
    }
    cairo_save(cr);
    cairo_set_source_surface(cr, m_view.get(), 0, -m_ringTop);
    cairo_rectangle(cr, 0, 0, client.x, wrap);
    cairo_fill(cr);
    if (m_ringTop > 0) {
        cairo_set_source_surface(cr, m_view.get(), 0, wrap);
        cairo_rectangle(cr, 0, wrap, client.x, m_ringTop);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// Translates client lines to view lines by the shift and clips to the area. While m_drawInto is
// set, PaintContext returns the view; drawing directly on the dc would land in the window instead.
void tesOutlineListBox::DrawIntoView(wxDC& dc, cairo_t* view, const wxRect& area, int shift)
{
    if (area.IsEmpty()) return;
    cairo_save(view);
    cairo_translate(view, 0, shift);
    cairo_rectangle(view, area.x, area.y, area.width, area.height);
    cairo_clip(view);
    m_drawInto = view;
    DrawRows(dc, area);
    m_drawInto = nullptr;
    cairo_restore(view);
}

void tesOutlineListBox::ShiftView(size_t first)
{
    // How far the kept rows move down (up when negative).
    const int height = m_viewSize.y;
    int dy = 0;
    if (first > m_viewFirst)
        for (size_t n = m_viewFirst; n < first && -dy < height; ++n) dy -= OnGetRowHeight(n);
    else
        for (size_t n = first; n < m_viewFirst && dy < height; ++n) dy += OnGetRowHeight(n);
    // Nothing of the old view remains visible after a move this long; the loops above stop
    // counting at that point too.
    if (std::abs(dy) >= height) {
        m_viewAll = true;
        return;
    }
    // Adding the height before the second remainder keeps the result in 0 to height - 1, as C++
    // remainders of negative numbers are negative.
    m_ringTop = ((m_ringTop - dy) % height + height) % height;
    const wxRect view(wxPoint(0, 0), m_viewSize);
    if (!m_viewDirty.IsEmpty()) {
        // Areas waiting to be redrawn were named at the old scroll position, so they move along
        // with their rows.
        m_viewDirty.Offset(0, dy);
        m_viewDirty.Intersect(view);
    }
    m_viewDirty.Union(dy < 0 ? wxRect(0, height + dy, m_viewSize.x, -dy) : wxRect(0, 0, m_viewSize.x, dy));
}

// Records which rows now stand in the view, by ring line and look, so that DrawRows can pass over
// them when a later refresh finds them unchanged.
void tesOutlineListBox::MarkRows(const wxRect& area)
{
    const size_t end = GetVisibleRowsEnd();
    int y = 0;
    for (size_t n = GetVisibleRowsBegin(); n < end && y <= area.GetBottom(); ++n) {
        const int height = OnGetRowHeight(n);
        if (y + height > area.y) {
            const int top = RingLine(y);
            const RowLook look = LookOf(n);
            if (y + height > m_viewSize.y) {
                // Cut off by the bottom edge: the rest of it was never drawn, so it is not kept.
                ForgetMarks(top, m_viewSize.y - y);
            } else if (!KeepsRow(top, height, look)) {
                // Marks of rows that stood on these lines go first, which leaves at most one mark
                // starting at a given line, as KeepsRow expects.
                ForgetMarks(top, height);
                m_marks.push_back({top, height, look.owner, look.slot, look.bold,
                                   look.name != nullptr ? *look.name : std::string(), look.thumbnail,
                                   m_thumbnailGeneration});
            }
        }
        y += height;
    }
    // White below the last row.
    if (y <= area.GetBottom()) ForgetMarks(RingLine(std::max(y, area.y)), area.GetBottom() + 1 - std::max(y, area.y));
}

// The mark holds a copy of the name, so a name edited in place is noticed. A new thumbnail
// generation makes marks of older generations fail.
bool tesOutlineListBox::KeepsRow(int top, int height, const RowLook& look) const
{
    for (const RowMark& mark : m_marks)
        if (mark.top == top)
            return mark.height == height && mark.owner == look.owner && mark.slot == look.slot &&
                   mark.bold == look.bold && mark.thumbnail == look.thumbnail &&
                   mark.generation == m_thumbnailGeneration &&
                   mark.name == (look.name != nullptr ? *look.name : std::string());
    return false;
}

// Drops the marks of rows whose lines meet lines top .. top + height - 1 of the ring.
void tesOutlineListBox::ForgetMarks(int top, int height)
{
    const int lines = m_viewSize.y;
    auto meets = [lines](int a, int aHeight, int b, int bHeight) {
        // Each run of lines is at most two plain runs once it wraps; they meet when any two plain runs do.
        for (int shiftA : {0, -lines})
            for (int shiftB : {0, -lines})
                if (a + shiftA < b + shiftB + bHeight && b + shiftB < a + shiftA + aHeight) return true;
        return false;
    };
    m_marks.erase(std::remove_if(m_marks.begin(), m_marks.end(),
                                 [&](const RowMark& mark) { return meets(mark.top, mark.height, top, height); }),
                  m_marks.end());
}

// Each row in the area is drawn whole from its pictures (which never reach past the row, so no row needs a
// clip), and white below the last row.
void tesOutlineListBox::DrawRows(wxDC& dc, const wxRect& area) const
{
    const wxSize client = GetClientSize();
    wxRect row(0, 0, client.x, 0);
    const size_t end = GetVisibleRowsEnd();
    for (size_t n = GetVisibleRowsBegin(); n < end && row.y <= area.GetBottom(); ++n) {
        row.height = OnGetRowHeight(n);
        // Kept rows are skipped only when drawing into the view; a direct draw to the window has
        // no earlier pixels to rely on.
        if (row.Intersects(area) && (m_drawInto == nullptr || !KeepsRow(RingLine(row.y), row.height, LookOf(n)))) {
            OnDrawBackground(dc, row, n);
            OnDrawItem(dc, row, n);
        }
        row.y += row.height;
    }
    if (row.y > area.GetBottom()) return;
    if (cairo_t* cr = PaintContext(dc)) {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 0, row.y, client.x, client.y - row.y);
        cairo_fill(cr);
        cairo_restore(cr);
    } else {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, row.y, client.x, client.y - row.y);
    }
}

void tesOutlineListBox::DrawIcon(wxDC& dc, int slot, int x, int y)
{
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(slot)) dc.DrawIcon(*icon, x, y);
}

void tesOutlineListBox::SurfaceRelease::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

cairo_t* tesOutlineListBox::PaintContext(wxDC& dc) const
{
    if (m_drawInto != nullptr) return m_drawInto;
    auto* cr = static_cast<cairo_t*>(dc.GetHandle());
    if (cr == nullptr) return nullptr;
    cairo_device_t* device = cairo_surface_get_device(cairo_get_target(cr));
    // m_hasDevice tells the first call apart from a null device, which is what surfaces in plain
    // memory report.
    if (!m_hasDevice || device != m_device) {
        // Pictures of one display (or of memory) cannot be drawn on another.
        m_thumbnails.clear();
        for (Chrome& chrome : m_chrome) chrome.ready.reset();
        m_names.clear();
        m_view.reset();
        m_marks.clear();
        m_device = device;
        m_hasDevice = true;
    }
    return cr;
}

tesOutlineListBox::Surface tesOutlineListBox::MakeSurface(cairo_t* cr, const unsigned char* rgb, int width, int height)
{
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return nullptr;
    }
    // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards.
    // Rows are stepped by the stride, which may be wider than the picture.
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        const unsigned char* from = rgb + static_cast<ptrdiff_t>(y) * width * 3;
        for (int x = 0; x < width; ++x, from += 3)
            row[x] = 0xff000000u | uint32_t(from[0]) << 16 | uint32_t(from[1]) << 8 | uint32_t(from[2]);
    }
    cairo_surface_mark_dirty(image);
    // The copy lives in the target's own kind of surface, so later paints need not transfer it
    // from an image again.
    cairo_surface_t* similar = cairo_surface_create_similar(cairo_get_target(cr), CAIRO_CONTENT_COLOR, width, height);
    cairo_t* copy = cairo_create(similar);
    cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(copy, image, 0, 0);
    cairo_paint(copy);
    cairo_destroy(copy);
    cairo_surface_destroy(image);
    if (cairo_surface_status(similar) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(similar);
        return nullptr;
    }
    return Surface(similar);
}

tesOutlineListBox::Surface tesOutlineListBox::MakeSurface(cairo_t* cr, const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    return MakeSurface(cr, image.GetData(), image.GetWidth(), image.GetHeight());
}

void tesOutlineListBox::Copy(cairo_t* cr, cairo_surface_t* surface, int x, int y, const wxSize& size)
{
    cairo_save(cr);
    cairo_set_source_surface(cr, surface, x, y);
    cairo_rectangle(cr, x, y, size.x, size.y);
    cairo_fill(cr);
    cairo_restore(cr);
}

// Pictures are kept by page uid. A missing thumbnail is not remembered, so it is looked up again
// at the next draw and appears once it exists.
cairo_surface_t* tesOutlineListBox::Thumbnail(cairo_t* cr, tesPage* page) const
{
    const uint32_t uid = page->GetUID();
    auto found = m_thumbnails.find(uid);
    if (found != m_thumbnails.end()) return found->second.get();
    const ThumbnailPicture* picture = ThumbnailManager::Get()->FindThumbnail(static_cast<int32_t>(uid));
    if (picture == nullptr) return nullptr;
    Surface surface = MakeSurface(cr, picture->rgb.data(), ThumbnailPicture::kWidth, ThumbnailPicture::kHeight);
    if (surface == nullptr) return nullptr;
    return m_thumbnails.emplace(uid, std::move(surface)).first->second.get();
}

int tesOutlineListBox::TextHeight() const
{
    if (m_textHeight < 0) {
        int width = 0;
        GetTextExtent("Ag", &width, &m_textHeight, nullptr, nullptr, &m_normalFont);
    }
    return m_textHeight;
}

size_t tesOutlineListBox::GetPictureCount() const
{
    size_t count = m_names.size() + m_thumbnails.size();
    for (const Chrome& chrome : m_chrome) count += chrome.ready != nullptr ? 1 : 0;
    return count;
}

// Names are kept by owner pointer, so entries of owners no longer listed pile up. With 10 items
// the store is emptied beyond 84 entries, and later draws refill it.
void tesOutlineListBox::PrunePictures() const
{
    if (m_names.size() > 2 * GetItemCount() + 64) m_names.clear();
}

void tesOutlineListBox::BlitChrome(wxDC& dc, const wxRect& r, int slot) const
{
    if (slot < 0) return;
    cairo_t* cr = PaintContext(dc);
    if (cr == nullptr) return;
    if (m_chrome.size() <= static_cast<size_t>(slot)) m_chrome.resize(static_cast<size_t>(slot) + 1);
    Chrome& chrome = m_chrome[static_cast<size_t>(slot)];
    // Each slot keeps one size; rows of different sizes sharing a slot would have it redrawn at
    // every change between them.
    if (chrome.ready == nullptr || chrome.drawn.GetSize() != r.GetSize()) {
        chrome.ready.reset();
        if (r.width <= 0 || r.height <= 0) return;
        chrome.drawn = wxBitmap(r.width, r.height, 24);
        {
            // The inner block ends the memory DC, releasing the bitmap before MakeSurface reads
            // it.
            wxMemoryDC memory(chrome.drawn);
            DrawChrome(memory, wxRect(0, 0, r.width, r.height), slot);
        }
        chrome.ready = MakeSurface(cr, chrome.drawn);
        if (chrome.ready == nullptr) return;
    }
    Copy(cr, chrome.ready.get(), r.x, r.y, r.GetSize());
}

// Draws a name from its kept picture, made again when the name, slot, weight or slot picture size
// differs. Offset, colour and maxWidth are not compared, so an owner must pass the same ones for a
// given slot and weight.
void tesOutlineListBox::DrawName(wxDC& dc, const wxRect& r, int slot, const void* owner, const std::string& name,
                                 const wxPoint& offset, bool bold, const wxColour& colour, int maxWidth) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_chrome.size() || m_chrome[static_cast<size_t>(slot)].ready == nullptr)
        return;
    cairo_t* cr = PaintContext(dc);
    if (cr == nullptr) return;
    const wxBitmap& chrome = m_chrome[static_cast<size_t>(slot)].drawn;
    NamePicture& entry = m_names[owner];
    if (entry.slot != slot || entry.bold != bold || entry.chromeSize != chrome.GetSize() || entry.name != name) {
        entry.name = name;
        entry.slot = slot;
        entry.bold = bold;
        entry.chromeSize = chrome.GetSize();
        entry.ready.reset();
        const wxString text = wxString::FromUTF8(name);
        const wxFont& font = bold ? m_boldFont : m_normalFont;
        int width = 0, height = 0;
        if (!text.empty()) GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        const int room = chrome.GetWidth() - offset.x;
        // A negative maxWidth leaves only the room up to the slot's right edge. A slot 196 wide
        // with an offset of 75 has 121 pixels; longer text is cut there.
        width = std::min(width, maxWidth >= 0 ? std::min(maxWidth, room) : room);
        height = std::min(height, chrome.GetHeight() - offset.y);
        if (width > 0 && height > 0) {
            // The text over the very pixels it covers in the slot's picture.
            wxBitmap drawn(width, height, 24);
            {
                wxMemoryDC memory(drawn);
                memory.DrawBitmap(chrome, -offset.x, -offset.y, false);
                memory.SetFont(font);
                memory.SetTextForeground(colour);
                memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
                memory.DrawText(text, 0, 0);
            }
            entry.ready = MakeSurface(cr, drawn);
            entry.size = wxSize(width, height);
        }
    }
    if (entry.ready != nullptr) Copy(cr, entry.ready.get(), r.x + offset.x, r.y + offset.y, entry.size);
}

void tesOutlineListBox::DrawCard(wxDC& dc, const wxRect& r, bool selected, bool playing, bool transition) const
{
    const wxRect inner(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
    if (playing)
        dc.GradientFillLinear(inner, wxColour(128, 255, 128), *wxWHITE, wxNORTH);
    else if (selected)
        dc.GradientFillLinear(inner, wxColour(208, 208, 208), *wxWHITE, wxNORTH);
    // The white outlines cover the square corners left by the gradient; the grey frame comes after
    // them so that it stays on top.
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRoundedRectangle(inner, 4);
    dc.DrawRoundedRectangle(r.x, r.y, r.width + 1, r.height + 1, 5);
    dc.DrawRoundedRectangle(r.x, r.y, r.width + 1, r.height + 1, 4);
    dc.SetPen(*wxGREY_PEN);
    dc.DrawRoundedRectangle(inner, 5);
    // The thumbnail's frame, and the mark of a page with a transition of its own.
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r.x + 5, r.y + 3, 66, 50);
    if (transition) DrawIcon(dc, kTransitionIcon, r.x + r.width - 20, r.y + r.height - 16);
}

void tesOutlineListBox::DrawChrome(wxDC& dc, const wxRect& r, int slot) const
{
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r);
    // Card slots encode the look: the remainder by 3 gives plain, selected or playing, and 3 or
    // more adds the transition mark. Slot 4 is selected with the mark, slot 5 playing with it.
    if (slot < kCardSlots) DrawCard(dc, r, slot % 3 == 1, slot % 3 == 2, slot >= 3);
}

// The offsets depend on DrawCard's frame at (5, 3), 66 wide: the thumbnail starts one pixel inside
// it and the name at 75, past its right edge at 71. Without a thumbnail the frame's white fill
// shows.
void tesOutlineListBox::DrawCardContent(wxDC& dc, const wxRect& r, int slot, tesPage* page, bool selected) const
{
    if (cairo_t* cr = PaintContext(dc))
        if (cairo_surface_t* thumbnail = Thumbnail(cr, page))
            Copy(cr, thumbnail, r.x + 6, r.y + 4, wxSize(ThumbnailPicture::kWidth, ThumbnailPicture::kHeight));
    DrawName(dc, r, slot, page, page->GetName(), wxPoint(75, 2), selected, *wxBLACK);
}
