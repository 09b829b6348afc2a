/*
 * Shows the cast as a list of hand-drawn rows of fixed height, with a toolbar beside it. The
 * window copies the manager's members into rows of id and borrowed pointer, and watches the
 * manager so that a reported change clears and refills them. Painting reads the member through the
 * row's pointer, so a changed name, gender or colour needs just a repaint, while adding and
 * removing go through the manager and come back as a refill. The list's commands act on its
 * current selection.
 */
#include "editor/panes/cast/CastWindow.h"

#include "editor/app/EditorApp.h"
#include "editor/app/IconRegistry.h"
#include "editor/panes/ListRowBackground.h"
#include "editor/panes/cast/CastMemberDialog.h"
#include "engine/core/hcDebug.h"

#include <wx/dcbuffer.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

namespace {

constexpr int kNewActorIcon = 5;
constexpr int kRemoveIcon = 15;

} // namespace

wxCastListBox::wxCastListBox(wxWindow* parent, EditorApp* app, wxWindowID id, const wxPoint& position,
                             const wxSize& size, long style, const wxString& name)
    : wxVListBox(parent, id, position, size, style, name),
      m_app(app),
      m_normalFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL),
      m_selectedFont(10, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD)
{
    SetItemCount(0);
    Bind(wxEVT_RIGHT_UP, &wxCastListBox::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &wxCastListBox::OnLeftDClick, this);
    // Binds the whole id range 10 to 14, both ends included, so the menu ids must stay consecutive
    // from kNeutral to kRemove.
    Bind(wxEVT_MENU, &wxCastListBox::OnMenu, this, kNeutral, kRemove);
}

void wxCastListBox::Clear()
{
    m_rows.clear();
    SetItemCount(0);
}

void wxCastListBox::AddRow(const std::string& id, tesCastMember* member)
{
    m_rows.push_back({id, member});
    SetItemCount(m_rows.size());
}

wxString wxCastListBox::RowLabel(size_t row) const
{
    if (row >= m_rows.size()) return wxString();
    const CastListRow& entry = m_rows[row];
    const wxString id = wxString::FromUTF8(entry.id);
    if (entry.member->m_name.empty()) return "(Empty)";
    // Names are compared as stored bytes, before conversion to wxString. A member named "Anna"
    // with id "actor1" reads "Anna (actor1)"; with id "Anna" it reads "Anna".
    if (entry.member->m_name != entry.id) return wxString::Format("%s (%s)", wxString::FromUTF8(entry.member->m_name), id);
    return id;
}

// Missing markup decides first, whatever the gender says; a gender outside 0 to 2 gives -1, which
// OnDrawItem takes as no icon.
int wxCastListBox::IconSlot(const tesCastMember& member)
{
    if (!member.HasMarkup()) return 95;
    switch (member.m_gender) {
    case 0: return 83;
    case 1: return 85;
    case 2: return 84;
    default: return -1;
    }
}

wxCoord wxCastListBox::OnMeasureItem(size_t row) const
{
    (void)row;
    return kRowHeight;
}

void wxCastListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const
{
    if (row < m_rows.size()) DrawListRowBackground(dc, rect, IsSelected(row));
}

void wxCastListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const
{
    if (row >= m_rows.size()) return;
    const tesCastMember& member = *m_rows[row].member;
    const wxString label = RowLabel(row);
    dc.SetFont(IsSelected(row) ? m_selectedFont : m_normalFont);
    dc.SetTextForeground(*wxBLACK);
    const wxSize extent = dc.GetTextExtent(label);
    // Half the row minus half the text height centres the label: for text 14 high, 12 - 7 puts it
    // 5 below the row's top. The 48 leaves room for the icon from 4 and the swatch from 24 to 40.
    dc.DrawText(label, rect.x + 48, rect.y + kRowHeight / 2 - extent.y / 2);
    const int slot = IconSlot(member);
    if (const wxIcon* icon = slot >= 0 ? IconRegistry::Get()->GetIcon(slot) : nullptr)
        dc.DrawIcon(*icon, rect.x + 4, rect.y + kRowHeight / 2 - 8);
    const wxColour swatch = CastSwatchColour(member.m_color);
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(swatch));
    dc.DrawRoundedRectangle(rect.x + 24, rect.y + 4, 16, 16, 1.0);
}

tesCastMember* wxCastListBox::SelectedMember() const
{
    const int row = GetSelection();
    // GetSelection gives -1 when nothing is selected, so the sign is tested before the conversion
    // to size_t.
    return row >= 0 && static_cast<size_t>(row) < m_rows.size() ? m_rows[size_t(row)].member : nullptr;
}

// The caller owns the returned menu; a null result means that the point lies on no row.
wxMenu* wxCastListBox::MakeContextMenu(const wxPoint& point)
{
    const int row = VirtualHitTest(point.y);
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    // The menu's commands look up the selection when they run, so it has to be the clicked row by
    // then.
    if (GetSelection() != row) SetSelection(row);
    const tesCastMember& member = *m_rows[size_t(row)].member;
    auto* menu = new wxMenu;
    // The first 20 pixels cover the icon, so a click at x = 12 offers the genders and one at x =
    // 30 the edit and remove entries. A member without markup gets the latter at both places.
    if (point.x < 20 && member.HasMarkup()) {
        menu->AppendCheckItem(kNeutral, "Neutral")->Check(member.m_gender == 0);
        menu->AppendCheckItem(kMale, "Male")->Check(member.m_gender == 1);
        menu->AppendCheckItem(kFemale, "Female")->Check(member.m_gender == 2);
    } else {
        menu->Append(kEdit, "Edit actor...");
        menu->AppendSeparator();
        auto* remove = new wxMenuItem(menu, kRemove, "Remove");
        remove->SetBitmap(IconBitmap(kRemoveIcon));
        menu->Append(remove);
    }
    return menu;
}

void wxCastListBox::OnRightUp(wxMouseEvent& event)
{
    if (m_app != nullptr && m_app->IsPlaying()) return;
    std::unique_ptr<wxMenu> menu(MakeContextMenu(event.GetPosition()));
    if (menu) PopupMenu(menu.get(), event.GetPosition());
}

void wxCastListBox::OnLeftDClick(wxMouseEvent& event)
{
    (void)event;
    EditSelected();
}

void wxCastListBox::OnMenu(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kNeutral: SetSelectedGender(0); break;
    case kMale: SetSelectedGender(1); break;
    case kFemale: SetSelectedGender(2); break;
    case kEdit: EditSelected(); break;
    case kRemove: RemoveSelected(); break;
    default: break;
    }
}

void wxCastListBox::SetSelectedGender(int gender)
{
    tesCastMember* member = SelectedMember();
    if (member == nullptr) return;
    // Compared before the write, so picking the gender already set leaves the project unmodified.
    if (member->m_gender != gender && m_app != nullptr) m_app->SetModified(true);
    member->m_gender = gender;
    Refresh();
}

void wxCastListBox::EditSelected()
{
    tesCastMember* member = SelectedMember();
    if (member == nullptr) return;
    // The dialog works on the live member, so the copies are taken before it opens; they also tell
    // afterwards whether anything changed.
    const std::string name = member->m_name;
    const int32_t gender = member->m_gender;
    const hcColor colour = member->m_color;
    CastMemberDialog dialog(this, member, "Edit actor");
    if (dialog.ShowModal() == wxID_CANCEL) {
        // The dialog changes gender and colour while it is open: Cancel puts them back.
        member->m_name = name;
        member->m_gender = gender;
        member->m_color = colour;
    } else if (m_app != nullptr &&
               (member->m_name != name || member->m_gender != gender || !(member->m_color == colour))) {
        m_app->SetModified(true);
    }
    Refresh();
}

void wxCastListBox::RemoveSelected()
{
    const int row = GetSelection();
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || m_app == nullptr) return;
    // The row keeps the id's own bytes: the member is found whatever its id holds.
    const std::string id = m_rows[size_t(row)].id;
    const wxString name = wxString::FromUTF8(m_rows[size_t(row)].member->m_name);
    wxMessageDialog question(this, wxString::Format("Remove %s?", name), "Remove", wxYES_NO | wxICON_QUESTION);
    if (question.ShowModal() == wxID_NO) return;
    // The removal makes the window refill the list, which destroys the rows. The id passed here is
    // a copy that survives this, and no row is touched afterwards.
    m_app->GetStoryManager().GetCastManager().RemoveMember(id);
    m_app->SetModified(true);
}

CastWindow::CastWindow(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(200, 300), 0), m_app(app)
{
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    m_list = new wxCastListBox(this, app);
    m_toolbar = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 23),
                              wxTB_VERTICAL | wxTB_FLAT | wxTB_NODIVIDER | wxBORDER_NONE);
    m_toolbar->AddTool(kNewActor, "Create new actor", IconBitmap(kNewActorIcon), "Create new actor");
    m_toolbar->AddTool(kRemoveActor, "Remove", IconBitmap(kRemoveIcon), "Remove");
    m_toolbar->Realize();
    m_toolbar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { OnNewActor(); }, kNewActor);
    m_toolbar->Bind(wxEVT_TOOL, [this](wxCommandEvent&) { m_list->RemoveSelected(); }, kRemoveActor);
    sizer->Add(m_toolbar, 0, wxEXPAND);
    sizer->Add(m_list, 1, wxEXPAND);
    SetSizer(sizer);
    Layout();
    // Observers hear of later changes, so the present cast is loaded by hand first.
    Refill();
    Cast().AddObserver(this);
}

CastWindow::~CastWindow()
{
    // Stops the manager from calling a destroyed window.
    if (m_app != nullptr) Cast().RemoveObserver(this);
}

tesCastManager& CastWindow::Cast() const { return m_app->GetStoryManager().GetCastManager(); }

void CastWindow::Refill()
{
    m_list->Clear();
    if (m_app != nullptr)
        for (const auto& [id, member] : Cast().GetMembers()) m_list->AddRow(id, member.get());
    m_list->Refresh();
}

void CastWindow::OnCastChanged(tesCastMember* member)
{
    (void)member;
    Refill();
}

void CastWindow::OnNewActor()
{
    if (m_app == nullptr || m_app->IsPlaying()) return;
    // The dialog fills in a local member, so a Cancel leaves the cast untouched. On OK the name is
    // offered to AddMember, which returns the id that the log uses; the new row comes from
    // OnCastChanged.
    tesCastMember actor("New actor", static_cast<hcObject*>(nullptr));
    CastMemberDialog dialog(this, &actor, "Create new actor");
    if (dialog.ShowModal() != wxID_OK) return;
    const std::string id = Cast().AddMember(actor.m_name, actor);
    LogInfo(hcDebug::Get(), "Cast: actor \"%s\" added", id.c_str());
    m_app->SetModified(true);
}
