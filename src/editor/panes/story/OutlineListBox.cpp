#include "editor/panes/story/OutlineListBox.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/ThumbnailManager.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesPage.h"

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>

wxDEFINE_EVENT(tesEVT_OUTLINE_MENU, wxCommandEvent);
wxDEFINE_EVENT(tesEVT_OUTLINE_DELETE, wxCommandEvent);
wxDEFINE_EVENT(tesEVT_OUTLINE_RENAMED, wxCommandEvent);

namespace {

constexpr int kEditorId = 1;
constexpr int kTimerId = 2;
constexpr int kRenameTickMs = 500;
constexpr int kTransitionIcon = 52;

} // namespace

tesOutlineListBox::tesOutlineListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(200, -1), wxBORDER_STATIC | wxWANTS_CHARS),
      m_renameTimer(this, kTimerId)
{
    SetItemCount(0);
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_normalFont = wxFont(wxFontInfo(10));
    m_boldFont = wxFont(wxFontInfo(10).Bold());
    // Set here, so that no paint asks the toolkit for a list's default font and colours.
    SetFont(m_normalFont);
    SetForegroundColour(*wxBLACK);
    SetBackgroundColour(*wxWHITE);

    Bind(wxEVT_LEFT_DOWN, &tesOutlineListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &tesOutlineListBox::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &tesOutlineListBox::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &tesOutlineListBox::OnRightDown, this);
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


void tesOutlineListBox::SelectRow(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= GetItemCount()) row = wxNOT_FOUND;
    if (GetSelection() != row) SetSelection(row);
}

void tesOutlineListBox::SetClipboardCommands(int copy, int cut, int paste, int duplicate)
{
    const int ids[4] = {copy, cut, paste, duplicate};
    std::copy(ids, ids + 4, m_clipboardCommands);
}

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
    if (row == -1) row = GetSelection();
    if (row < 0 || static_cast<size_t>(row) >= GetItemCount()) return false;
    if (m_renameState != RenameIdle) EndRename(true);
    if (!TakeRenameTarget(row)) return false;
    m_renameState = RenamePending;
    if (!IsRowVisible(static_cast<size_t>(row))) ScrollToRow(static_cast<size_t>(row));
    RefreshRow(static_cast<size_t>(row));
    m_oldName = GetTargetName();
    m_editor->ChangeValue(wxString::FromUTF8(m_oldName));
    m_renameTimer.Start(kRenameTickMs);
    return true;
}

void tesOutlineListBox::PlaceEditor()
{
    const int row = FindTargetRow();
    if (row < 0) return;
    const wxRect rect = GetItemRect(static_cast<size_t>(row));
    const wxPoint offset = GetEditorOffset();
    const int x = rect.x + offset.x;
    const int width = std::max(rect.x + rect.width - x - 5, 20);
    m_editor->SetSize(x, rect.y + offset.y, width, m_editor->GetSize().y);
}

void tesOutlineListBox::OnRenameTick()
{
    if (m_renameState == RenameIdle) return;
    if (!HasRenameTarget() || FindTargetRow() < 0) {
        EndRename(false);
        return;
    }
    if (m_renameState == RenamePending) {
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
    m_renameState = RenameIdle;
    m_renameTimer.Stop();
    ParkEditor();
    if (HasRenameTarget() && StoryClipboard::IsBlankName(GetTargetName())) SetTargetName(m_oldName);
    const int row = HasRenameTarget() ? FindTargetRow() : -1;
    RefreshAll();
    if (IsShownOnScreen()) SetFocus();
    if (notify && HasRenameTarget()) SendRequest(tesEVT_OUTLINE_RENAMED, row);
    ClearRenameTarget();
}

void tesOutlineListBox::CancelRename()
{
    if (m_renameState == RenameIdle) return;
    if (HasRenameTarget()) SetTargetName(m_oldName);
    EndRename(true);
}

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
    event.Skip();
}

void tesOutlineListBox::OnEditorFocusLost(wxFocusEvent& event)
{
    event.Skip();
    // The focus went to another window of the editor (not merely out of the program): the typed name is kept.
    wxWindow* next = event.GetWindow();
    if (m_renameState != RenameEditing || next == nullptr || next == this || next == m_editor) return;
    CallAfter([this] {
        if (m_renameState == RenameEditing) EndRename(true);
    });
}

// ---- Input ----------------------------------------------------------------------------------------------

void tesOutlineListBox::OnLeftDown(wxMouseEvent& event)
{
    if (m_locked) return;
    SetFocus();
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
    if (GetSelection() != wxNOT_FOUND) SendSelection(GetSelection());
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
    OnRowDoubleClicked(row, event.GetPosition(), event);
}

void tesOutlineListBox::OnRightDown(wxMouseEvent& event)
{
    if (m_locked) return;
    if (m_renameState == RenameEditing) EndRename(true);
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND) return;
    SendRequest(tesEVT_OUTLINE_MENU, row);
    if (IsShownOnScreen()) SetFocus();
}

void tesOutlineListBox::OnKeyDown(wxKeyEvent& event)
{
    if (m_locked) return;
    if (event.ControlDown() && !event.AltDown()) {
        const char* keys = "CXVD";
        for (int i = 0; i < 4; ++i) {
            if (event.GetKeyCode() != keys[i] || m_clipboardCommands[i] == 0) continue;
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

// The rows in the update area, each drawn whole from its pictures (which never reach past the row, so no row
// needs a clip), and white below the last row.
void tesOutlineListBox::OnPaint(wxPaintEvent& event)
{
    (void)event;
    wxPaintDC dc(this);
    const wxRect update = GetUpdateClientRect();
    const wxSize client = GetClientSize();
    wxRect row(0, 0, client.x, 0);
    const size_t end = GetVisibleRowsEnd();
    for (size_t n = GetVisibleRowsBegin(); n < end && row.y <= update.GetBottom(); ++n) {
        row.height = OnGetRowHeight(n);
        if (row.Intersects(update)) {
            OnDrawBackground(dc, row, n);
            OnDrawItem(dc, row, n);
        }
        row.y += row.height;
    }
    if (row.y <= update.GetBottom()) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(0, row.y, client.x, client.y - row.y);
    }
}

void tesOutlineListBox::DrawIcon(wxDC& dc, int slot, int x, int y)
{
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(slot)) dc.DrawIcon(*icon, x, y);
}

const wxBitmap* tesOutlineListBox::Thumbnail(tesPage* page) const
{
    const uint32_t uid = page->GetUID();
    auto found = m_bitmaps.find(uid);
    if (found != m_bitmaps.end()) return &found->second;
    const ThumbnailPicture* picture = ThumbnailManager::Get()->FindThumbnail(static_cast<int32_t>(uid));
    if (picture == nullptr) return nullptr;
    wxImage image(ThumbnailPicture::kWidth, ThumbnailPicture::kHeight, false);
    std::memcpy(image.GetData(), picture->rgb.data(), ThumbnailPicture::kBytes);
    image.InitAlpha();
    return &m_bitmaps.emplace(uid, wxBitmap(image)).first->second;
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
    size_t count = m_names.size() + m_bitmaps.size();
    for (const Chrome& chrome : m_chrome) count += chrome.ready.IsOk() ? 1 : 0;
    return count;
}

void tesOutlineListBox::PrunePictures() const
{
    if (m_names.size() > 2 * GetItemCount() + 64) m_names.clear();
}

namespace {

// A bitmap drawn off screen, as one whose pixels the window system takes as they are: drawn into a window, it is
// turned once into the display's own kind of image and kept so, where a bitmap straight from a memory context
// would be copied to the display on every paint.
wxBitmap ReadyForWindow(const wxBitmap& drawn) { return wxBitmap(drawn.ConvertToImage()); }

} // namespace

void tesOutlineListBox::BlitChrome(wxDC& dc, const wxRect& r, int slot) const
{
    if (slot < 0) return;
    if (m_chrome.size() <= static_cast<size_t>(slot)) m_chrome.resize(static_cast<size_t>(slot) + 1);
    Chrome& chrome = m_chrome[static_cast<size_t>(slot)];
    if (!chrome.ready.IsOk() || chrome.ready.GetSize() != r.GetSize()) {
        if (r.width <= 0 || r.height <= 0) return;
        chrome.drawn = wxBitmap(r.width, r.height, 24);
        wxMemoryDC memory(chrome.drawn);
        DrawChrome(memory, wxRect(0, 0, r.width, r.height), slot);
        memory.SelectObject(wxNullBitmap);
        chrome.ready = ReadyForWindow(chrome.drawn);
    }
    dc.DrawBitmap(chrome.ready, r.x, r.y, false);
}

void tesOutlineListBox::DrawName(wxDC& dc, const wxRect& r, int slot, const void* owner, const std::string& name,
                                 const wxPoint& offset, bool bold, const wxColour& colour, int maxWidth) const
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_chrome.size() || !m_chrome[static_cast<size_t>(slot)].ready.IsOk())
        return;
    const wxBitmap& chrome = m_chrome[static_cast<size_t>(slot)].drawn;
    NamePicture& entry = m_names[owner];
    if (entry.slot != slot || entry.bold != bold || entry.chromeSize != chrome.GetSize() || entry.name != name) {
        entry.name = name;
        entry.slot = slot;
        entry.bold = bold;
        entry.chromeSize = chrome.GetSize();
        entry.bitmap = wxNullBitmap;
        const wxString text = wxString::FromUTF8(name);
        const wxFont& font = bold ? m_boldFont : m_normalFont;
        int width = 0, height = 0;
        if (!text.empty()) GetTextExtent(text, &width, &height, nullptr, nullptr, &font);
        const int room = chrome.GetWidth() - offset.x;
        width = std::min(width, maxWidth >= 0 ? std::min(maxWidth, room) : room);
        height = std::min(height, chrome.GetHeight() - offset.y);
        if (width > 0 && height > 0) {
            // The text over the very pixels it covers in the slot's picture.
            wxBitmap drawn(width, height, 24);
            wxMemoryDC memory(drawn);
            memory.DrawBitmap(chrome, -offset.x, -offset.y, false);
            memory.SetFont(font);
            memory.SetTextForeground(colour);
            memory.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            memory.DrawText(text, 0, 0);
            memory.SelectObject(wxNullBitmap);
            entry.bitmap = ReadyForWindow(drawn);
        }
    }
    if (entry.bitmap.IsOk()) dc.DrawBitmap(entry.bitmap, r.x + offset.x, r.y + offset.y, false);
}

void tesOutlineListBox::DrawCard(wxDC& dc, const wxRect& r, bool selected, bool playing, bool transition) const
{
    const wxRect inner(r.x + 1, r.y + 1, r.width - 1, r.height - 1);
    if (playing)
        dc.GradientFillLinear(inner, wxColour(128, 255, 128), *wxWHITE, wxNORTH);
    else if (selected)
        dc.GradientFillLinear(inner, wxColour(208, 208, 208), *wxWHITE, wxNORTH);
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
    if (slot < kCardSlots) DrawCard(dc, r, slot % 3 == 1, slot % 3 == 2, slot >= 3);
}

void tesOutlineListBox::DrawCardContent(wxDC& dc, const wxRect& r, int slot, tesPage* page, bool selected) const
{
    if (const wxBitmap* bitmap = Thumbnail(page)) dc.DrawBitmap(*bitmap, r.x + 6, r.y + 4, true);
    DrawName(dc, r, slot, page, page->GetName(), wxPoint(75, 2), selected, *wxBLACK);
}
