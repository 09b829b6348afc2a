/*
 * Draws and looks up the screen cards from m_screens, a snapshot of the story's screen pointers
 * that Update takes. Changes to the set or order of screens show up only after the next Update,
 * while a changed name needs just a repaint, since names are read from the screens when drawn. The
 * pointers are not owned. A rename holds its screen by pointer instead of by row, so it finds its
 * card again after rows have shifted.
 */
#include "editor/panes/story/ScreenListBox.h"

#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"

#include <wx/dc.h>

#include <algorithm>

wxScreenListBox::wxScreenListBox(wxWindow* parent, wxWindowID id, tesStoryManager* story)
    : tesOutlineListBox(parent, id), m_story(story)
{
}

void wxScreenListBox::Update()
{
    Freeze();
    m_screens.clear();
    if (m_story != nullptr) m_screens.assign(m_story->GetScreens().begin(), m_story->GetScreens().end());
    // With row 4 of five selected and three screens left, the selection moves to row 2. It is
    // lowered before the item count is, so the index is valid under the old count and the new one.
    const int selected = GetSelection();
    if (selected != wxNOT_FOUND && static_cast<size_t>(selected) >= m_screens.size())
        SetSelection(m_screens.empty() ? wxNOT_FOUND : static_cast<int>(m_screens.size()) - 1);
    SetItemCount(m_screens.size());
    PrunePictures();
    Thaw();
    RefreshAll();
}

void wxScreenListBox::Reset()
{
    // With the selection cleared first, Update has no old row to carry over to the new screens.
    SelectRow(-1);
    m_screens.clear();
    Update();
}

tesScreenPage* wxScreenListBox::GetScreen(int row) const
{
    // wxNOT_FOUND is -1, so asking for the selected screen with nothing selected gives null.
    if (row < 0 || static_cast<size_t>(row) >= m_screens.size()) return nullptr;
    return m_screens[static_cast<size_t>(row)];
}

int wxScreenListBox::FindScreen(const tesScreenPage* screen) const
{
    if (screen == nullptr) return -1;
    auto found = std::find(m_screens.begin(), m_screens.end(), screen);
    return found == m_screens.end() ? -1 : static_cast<int>(found - m_screens.begin());
}

bool wxScreenListBox::TakeRenameTarget(int row)
{
    m_target = GetScreen(row);
    return m_target != nullptr;
}

std::string wxScreenListBox::GetTargetName() const { return m_target != nullptr ? m_target->GetName() : std::string(); }

void wxScreenListBox::SetTargetName(const std::string& name)
{
    if (m_target != nullptr) m_target->SetName(name);
}

wxCoord wxScreenListBox::OnMeasureItem(size_t n) const
{
    (void)n;
    return kPageRowHeight;
}

int wxScreenListBox::Slot(const tesScreenPage* screen, size_t n) const
{
    // The page's own transition flag (not the screen's show and hide effect).
    return CardSlotFor(IsRowSelected(n), false, static_cast<const tesPage*>(screen)->HasTransition());
}

tesOutlineListBox::RowLook wxScreenListBox::LookOf(size_t n) const
{
    RowLook look;
    tesScreenPage* screen = GetScreen(static_cast<int>(n));
    if (screen == nullptr) return look;
    look.owner = screen;
    look.slot = Slot(screen, n);
    look.bold = IsRowSelected(n);
    // This is the address of the screen's name, not a copy, so the look must not outlive the
    // screen.
    look.name = &screen->GetName();
    look.thumbnail = screen->GetUID();
    return look;
}

void wxScreenListBox::OnDrawBackground(wxDC& dc, const wxRect& r, size_t n) const
{
    tesScreenPage* screen = GetScreen(static_cast<int>(n));
    // The same slot is computed here and in OnDrawItem, which keeps the chrome and the content of
    // a card in step.
    if (screen != nullptr) BlitChrome(dc, r, Slot(screen, n));
}

void wxScreenListBox::OnDrawItem(wxDC& dc, const wxRect& r, size_t n) const
{
    tesScreenPage* screen = GetScreen(static_cast<int>(n));
    if (screen == nullptr) return;
    DrawCardContent(dc, r, Slot(screen, n), screen, IsRowSelected(n));
}
