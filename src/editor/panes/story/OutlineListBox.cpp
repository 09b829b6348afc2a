#include "editor/panes/story/OutlineListBox.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/ThumbnailManager.h"
#include "story/app/StoryClipboard.h"
#include "story/model/tesPage.h"

#include <wx/dc.h>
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
    m_editor = new wxTextCtrl(this, kEditorId, wxEmptyString, wxDefaultPosition, wxSize(128, -1),
                              wxBORDER_STATIC | wxTE_PROCESS_ENTER, wxDefaultValidator, "text");
    m_editor->Hide();

    Bind(wxEVT_LEFT_DOWN, &tesOutlineListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &tesOutlineListBox::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &tesOutlineListBox::OnLeftDouble, this);
    Bind(wxEVT_RIGHT_DOWN, &tesOutlineListBox::OnRightDown, this);
    Bind(wxEVT_RIGHT_DCLICK, &tesOutlineListBox::OnRightDown, this);
    Bind(wxEVT_KEY_DOWN, &tesOutlineListBox::OnKeyDown, this);
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnRenameTick(); }, kTimerId);
    m_editor->Bind(wxEVT_TEXT, &tesOutlineListBox::OnEditorText, this);
    m_editor->Bind(wxEVT_TEXT_ENTER, &tesOutlineListBox::OnEditorEnter, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &tesOutlineListBox::OnEditorKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &tesOutlineListBox::OnEditorFocusLost, this);
}

tesOutlineListBox::~tesOutlineListBox() { m_renameTimer.Stop(); }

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
        PlaceEditor();
        m_editor->Show();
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
    m_editor->Hide();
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
    m_editor->Hide();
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

void tesOutlineListBox::DrawCardBackground(wxDC& dc, const wxRect& r, bool selected, bool playing) const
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
}

void tesOutlineListBox::DrawCardContent(wxDC& dc, const wxRect& r, tesPage* page, bool hasTransition,
                                        bool selected) const
{
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(r.x + 5, r.y + 3, 66, 50);
    if (const wxBitmap* bitmap = Thumbnail(page)) dc.DrawBitmap(*bitmap, r.x + 6, r.y + 4, true);
    if (hasTransition) DrawIcon(dc, kTransitionIcon, r.x + r.width - 20, r.y + r.height - 16);
    dc.SetFont(RowFont(selected));
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(wxString::FromUTF8(page->GetName()), r.x + 75, r.y + 2);
}
