/*
 * Keeps a vector of row models in step with the observed action list: a row's index is its
 * action's index, and one extra row follows the last action. List notifications rebuild and
 * measure every row, while an edit to one action measures just that row again. Painting and
 * scrolling use the stored heights, so rows have to be measured before the item count is set and
 * again after a change of font or width. Cut and paste first let open edits finish, then change
 * the list as one batch.
 */
#include "editor/panes/actions/ActionListBox.h"

#include "engine/core/hcDebug.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/actions/ActionClipboard.h"
#include "story/actions/tesAction.h"
#include "story/app/tesApplication.h"
#include "story/model/tesActionNotifier.h"
#include "story/model/tesProjectManager.h"

#include <wx/clipbrd.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/msgdlg.h>

#include <algorithm>

wxDEFINE_EVENT(wxEVT_ALB_INSERT_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_ROW_MENU, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_EMPTY_MENU, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_DELETE_KEY, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_ADD_DIALOGUE_KEY, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_BEFORE_CUT, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_ALB_BEFORE_PASTE, wxCommandEvent);

namespace {

// The literal is split because A is a hex digit and would otherwise be read as part of the \x85
// escape. The letters g, j and y reach below the baseline, so the sample covers descenders too.
const char* const kLineHeightSample = "\xC3\x85" "Agjy";

void MarkModified()
{
    if (tesApplication* app = tesApplication::Get()) app->MarkProjectModified();
}

std::string Counted(size_t count, const char* what)
{
    return std::to_string(count) + (count == 1 ? " action " : " actions ") + what;
}

} // namespace

wxActionListBoxEx::wxActionListBoxEx(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxVListBox(parent, id, pos, size, wxLB_MULTIPLE | wxLB_EXTENDED | wxBORDER_STATIC, "wxVListBox")
{
    SetBackgroundColour(*wxWHITE);
    // wxAutoBufferedPaintDC in OnPaint requires this style; the handler then clears the background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetItemCount(0);
    m_summaryFont = wxFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT));
    m_captionFont = wxFont(wxFontInfo(8).Family(wxFONTFAMILY_DEFAULT).Italic());
    MeasureLineHeight();

    Bind(wxEVT_LEFT_DOWN, &wxActionListBoxEx::OnLeftDown, this);
    Bind(wxEVT_RIGHT_DOWN, &wxActionListBoxEx::OnRightDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxActionListBoxEx::OnLeftDClick, this);
    Bind(wxEVT_MOUSEWHEEL, &wxActionListBoxEx::OnWheel, this);
    Bind(wxEVT_SIZE, &wxActionListBoxEx::OnSize, this);
    Bind(wxEVT_KEY_DOWN, &wxActionListBoxEx::OnKeyDown, this);
    Bind(wxEVT_PAINT, &wxActionListBoxEx::OnPaint, this);
}

wxActionListBoxEx::~wxActionListBoxEx()
{
    // The list may outlive this window and must not go on notifying a destroyed observer.
    if (m_list != nullptr) m_list->RemoveObserver(this);
}

void wxActionListBoxEx::MeasureLineHeight()
{
    wxClientDC dc(this);
    dc.SetFont(m_summaryFont);
    m_lineHeight = dc.GetTextExtent(wxString::FromUTF8(kLineHeightSample)).y;
}

// The old list is dropped before the new one is stored, so passing the current list again still
// leaves a single registration.
void wxActionListBoxEx::SetActionList(tesActionList* list)
{
    if (m_list != nullptr) m_list->RemoveObserver(this);
    if (GetItemCount() > 0) DeselectAll();
    m_list = list;
    if (m_list != nullptr) {
        Enable();
        m_list->AddObserver(this);
        Rebuild();
    } else {
        m_rows.clear();
        SetItemCount(0);
        RefreshAll();
    }
}

// Callers select the summary font into the context first; the client width is the width the row is
// laid out for.
void wxActionListBoxEx::MeasureRow(ActionListRow& row, wxDC& dc) const
{
    MeasureActionRow(row, dc, GetClientSize().x, m_lineHeight);
}

// Rows and item count are emptied together and filled together. A list of two actions gives three
// rows, an empty list gives the insert row alone, and no list gives no rows.
void wxActionListBoxEx::Rebuild()
{
    Freeze();
    if (GetItemCount() > 0) DeselectAll();
    m_rows.clear();
    SetItemCount(0);
    if (m_list != nullptr) {
        wxClientDC dc(this);
        dc.SetFont(m_summaryFont);
        const std::vector<tesAction*> actions = m_list->GetActions();
        m_rows.reserve(actions.size() + 1);
        for (tesAction* action : actions) {
            m_rows.push_back(ActionListRow::FromAction(action));
            MeasureRow(m_rows.back(), dc);
        }
        m_rows.emplace_back();
        MeasureRow(m_rows.back(), dc);
        // The base class asks OnMeasureItem for heights once it has a count, so the count is set
        // only after every row holds its measured height.
        SetItemCount(m_rows.size());
    }
    m_measurePending = false;
    RefreshAll();
    Thaw();
}

void wxActionListBoxEx::SetListFont(const wxFont& font)
{
    m_summaryFont = font;
    m_summaryFont.SetPointSize(std::max(font.GetPointSize(), kMinFontSize));
    // The line height comes first because measuring the rows uses it.
    MeasureLineHeight();
    MeasureAll();
}

void wxActionListBoxEx::MeasureAll()
{
    m_measurePending = false;
    if (!m_rows.empty()) {
        wxClientDC dc(this);
        dc.SetFont(m_summaryFont);
        for (ActionListRow& row : m_rows) {
            // A width or font change lays every summary out again.
            row.summary.SetText(row.summary.GetText());
            MeasureRow(row, dc);
        }
    }
    RefreshAll();
}

void wxActionListBoxEx::MeasureAction(tesAction* action)
{
    if (!IsShownOnScreen()) {
        // Only the need is remembered, not the action: the next paint measures all rows. With no
        // rows there is nothing to catch up on.
        m_measurePending = !m_rows.empty();
        return;
    }
    if (action == nullptr) {
        MeasureAll();
        return;
    }
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].action != action) continue;
        wxClientDC dc(this);
        dc.SetFont(m_summaryFont);
        const int before = m_rows[i].contentHeight;
        MeasureRow(m_rows[i], dc);
        // A changed height moves every row below it, so the whole list is repainted; otherwise the
        // row alone is enough.
        if (m_rows[i].contentHeight != before) RefreshAll();
        else RefreshRow(i);
        return;
    }
}

void wxActionListBoxEx::SelectAction(tesAction* action)
{
    // In a multiple-selection list SetSelection adds to what is selected, so the old selection has
    // to go first.
    if (GetItemCount() > 0) DeselectAll();
    if (action == nullptr || m_list == nullptr) return;
    const int index = m_list->IndexOf(action);
    // During a batch the list can already be longer than the rows shown, so an index without a row
    // is ignored.
    if (index < 0 || static_cast<size_t>(index) >= GetItemCount()) return;
    SetSelection(index);
}

std::vector<int> wxActionListBoxEx::GetSelectedRows() const
{
    std::vector<int> rows;
    if (GetItemCount() == 0) return rows;
    unsigned long cookie = 0;
    for (int row = GetFirstSelected(cookie); row != wxNOT_FOUND; row = GetNextSelected(cookie)) rows.push_back(row);
    // Callers rely on the order: cut removes from the last row backwards and paste inserts after
    // the last one.
    std::sort(rows.begin(), rows.end());
    return rows;
}

// False means that nothing new reached the clipboard, which is what makes CutSelection stop before
// it removes anything.
bool wxActionListBoxEx::CopySelection()
{
    const std::vector<int> rows = GetSelectedRows();
    if (rows.empty() || m_list == nullptr) return false;
    std::vector<tesAction*> actions;
    for (int row : rows)
        if (tesAction* action = IsInsertRow(static_cast<size_t>(row)) ? nullptr : m_list->GetAt(static_cast<size_t>(row)))
            actions.push_back(action);
    // Only the insert row selected: the clipboard keeps what it held.
    if (actions.empty()) return false;
    const std::string text = WriteActionClipboard(actions, tesProjectManager::Get()->GetUID());
    bool copied = false;
    if (wxTheClipboard->Open()) {
        // Selects the ordinary clipboard rather than the X11 primary selection; Paste does the
        // same, so both use the same contents.
        wxTheClipboard->UsePrimarySelection(false);
        // The clipboard takes ownership of the data object, so it is not deleted here.
        copied = wxTheClipboard->SetData(new wxTextDataObject(wxString::FromUTF8(text)));
        wxTheClipboard->Close();
    }
    if (!copied) LogError(hcDebug::Get(), "Copy: the actions could not be put on the clipboard");
    return copied;
}

void wxActionListBoxEx::CutSelection()
{
    std::vector<int> rows = GetSelectedRows();
    if (m_list == nullptr) return;
    // The insert row has no action behind it: with four actions it is row 4, equal to the count,
    // and is dropped here.
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [this](int row) { return static_cast<size_t>(row) >= m_list->GetCount(); }),
               rows.end());
    if (rows.empty()) return;
    Emit(wxEVT_ALB_BEFORE_CUT);
    // Edits still open elsewhere are written before the actions are copied and removed.
    tesActionNotifier::Get()->CommitEdits();
    // Handlers of the event and of the committed edits run before those calls return and may have
    // taken the list away.
    if (m_list == nullptr) return;
    // Removing what could not be copied would lose it.
    if (!CopySelection()) {
        TellAuthor("The actions could not be put on the clipboard; nothing was cut.");
        return;
    }
    // The inspector may show one of the actions about to be deleted.
    hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected, nullptr);
    const int firstRow = rows.front();
    bool removed = false;
    m_batch = true;
    m_batchChanged = false;
    // Going from the back keeps the remaining indices valid: for rows 1 and 3, removing 3 first
    // leaves 1 where it was, while removing 1 first would turn 3 into 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const size_t row = static_cast<size_t>(*it);
        if (row >= m_list->GetCount()) continue;
        m_list->RemoveAt(row, true);
        removed = true;
    }
    m_batch = false;
    Rebuild();
    if (removed) MarkModified();
    // The first removed index now belongs to whatever followed the cut actions, at the latest the
    // insert row.
    ScrollRowToTop(firstRow);
}

void wxActionListBoxEx::Paste(bool atEnd)
{
    if (m_list == nullptr) return;
    Emit(wxEVT_ALB_BEFORE_PASTE);
    tesActionNotifier::Get()->CommitEdits();
    if (m_list == nullptr) return;

    std::string text;
    bool hasText = false;
    if (wxTheClipboard->Open()) {
        wxTheClipboard->UsePrimarySelection(false);
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) {
                text = data.GetText().utf8_string();
                hasText = true;
            }
        }
        wxTheClipboard->Close();
    }
    if (!hasText) return;
    ActionClipboardContent content = ReadActionClipboard(text);
    if (!content.error.empty()) {
        TellAuthor("Nothing was pasted: " + content.error + ".");
        return;
    }

    const std::vector<int> rows = GetSelectedRows();
    size_t first = m_list->GetCount();
    // The insert row may be the last one selected: with four actions it is row 4, so 4 + 1 is cut
    // back to 4 and the paste goes to the end. The position is taken before the selection is
    // cleared.
    if (!atEnd && !rows.empty()) first = std::min(static_cast<size_t>(rows.back()) + 1, m_list->GetCount());
    if (GetItemCount() > 0) DeselectAll();

    int firstInserted = -1;
    int lastInserted = -1;
    size_t next = first;
    size_t refused = 0;
    std::vector<ActionReference> references;
    m_batch = true;
    m_batchChanged = false;
    for (size_t i = 0; i < content.actions.size(); ++i) {
        // The list reports where the action really went, and the next one is placed after that
        // position, so the pasted actions keep their order even if the list chose another index
        // than the one asked for.
        const int at = m_list->InsertAt(next, content.actions[i].get());
        if (at < 0) {
            // The list refused it (a kind not allowed on screens): it stays owned here and is deleted.
            ++refused;
            continue;
        }
        // From here the list owns the action; releasing it earlier would leak a refused one.
        content.actions[i].release();
        if (firstInserted < 0) firstInserted = at;
        lastInserted = at;
        next = static_cast<size_t>(at) + 1;
        // References are kept only for actions that were inserted, so a refused action causes no
        // warning about its targets.
        for (const ActionReference& reference : content.references)
            if (reference.action == i) references.push_back(reference);
    }
    m_batch = false;
    // Done before any message box opens, because its event loop can paint the list and the rows
    // must match the actions by then.
    Rebuild();

    if (firstInserted >= 0) {
        MarkModified();
        // Content from another project is still pasted; references that do not resolve only lead
        // to a log entry.
        if (content.hasSourceProject && content.sourceProject != tesProjectManager::Get()->GetUID()) {
            const std::vector<std::string> missing = UnresolvedReferences(references, *m_list);
            if (!missing.empty()) {
                std::string list;
                for (const std::string& entry : missing) list += (list.empty() ? "" : ", ") + entry;
                LogWarning(hcDebug::Get(),
                           "Paste: the actions come from another project; these references do not resolve here: %s",
                           list.c_str());
            }
        }
    }
    std::string problems;
    if (refused > 0) problems += Counted(refused, "cannot be used on a screen.");
    if (content.skipped > 0) problems += (problems.empty() ? "" : "\n") + Counted(content.skipped, "skipped: unknown type or unreadable.");
    if (!problems.empty()) TellAuthor(problems);

    // The range is compared with the item count as it stands now, after a message box may have let
    // other events run.
    if (firstInserted >= 0 && static_cast<size_t>(lastInserted) < GetItemCount()) {
        SelectRange(static_cast<size_t>(firstInserted), static_cast<size_t>(lastInserted));
        ScrollRowToTop(firstInserted);
        // Selecting rows from code sends no event, so one is sent by hand to tell listeners about
        // the new selection. It carries the first inserted row.
        wxCommandEvent selected(wxEVT_LISTBOX, GetId());
        selected.SetEventObject(this);
        selected.SetInt(firstInserted);
        GetEventHandler()->ProcessEvent(selected);
    }
}

void wxActionListBoxEx::ScrollRowToTop(int row)
{
    // With no items the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp does not allow.
    if (GetItemCount() == 0) return;
    ScrollToRow(static_cast<size_t>(std::clamp<int>(row, 0, static_cast<int>(GetItemCount()) - 1)));
}

void wxActionListBoxEx::TellAuthor(const std::string& text)
{
    LogWarning(hcDebug::Get(), "Paste: %s", text.c_str());
    wxMessageBox(wxString::FromUTF8(text), "Paste", wxOK | wxICON_WARNING, this);
}

// The event is processed before this returns. Cut and paste count on that when they announce
// themselves, and have to check the list again afterwards.
void wxActionListBoxEx::Emit(const wxEventType& type, int value)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(value);
    GetEventHandler()->ProcessEvent(event);
}

// Inside a batch the rows stay out of step with the list until the caller's own Rebuild.
void wxActionListBoxEx::ListChanged()
{
    if (m_batch) {
        m_batchChanged = true;
        return;
    }
    Rebuild();
}

void wxActionListBoxEx::OnActionsReordered() { ListChanged(); }
void wxActionListBoxEx::OnActionAdded(tesAction*) { ListChanged(); }
void wxActionListBoxEx::OnActionRemoved(tesAction* action)
{
    if (m_batch) {
        // The row must not keep the action that is about to be deleted, even until the batch's rebuild.
        for (ActionListRow& row : m_rows)
            if (row.action == action) row.action = nullptr;
    }
    ListChanged();
}

// Clearing the pointer keeps the destructor and later calls away from a list that no longer
// exists.
void wxActionListBoxEx::OnActionListDestroyed()
{
    if (m_list != nullptr) m_list->RemoveObserver(this);
    m_list = nullptr;
    if (GetItemCount() > 0) DeselectAll();
    m_rows.clear();
    SetItemCount(0);
    RefreshAll();
}

void wxActionListBoxEx::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    if (n >= m_rows.size()) return;
    ActionRowContext context;
    context.dc = &dc;
    context.summaryFont = m_summaryFont;
    context.captionFont = m_captionFont;
    context.textIndent = kTextIndent;
    context.bandHeight = kBandHeight;
    const wxRect row(0, rect.y, GetClientSize().x, rect.height);
    m_renderers.Find(m_rows[n].kind).Render(m_rows[n], row, IsSelected(n), context);
}

wxCoord wxActionListBoxEx::OnMeasureItem(size_t n) const
{
    // Also answers for an index without a row, which can be asked for while the rows are already
    // cleared but the item count is not. With a line height of 20 the insert row is 20 + 18 = 38
    // pixels high.
    if (n >= m_rows.size() || m_rows[n].kind == ActionListRow::kInsert) return m_lineHeight + kBandHeight;
    return m_rows[n].contentHeight + kBandHeight;
}

// The renderers are told whether a row is selected and draw that themselves, so the base class's
// separator and highlight are left out.
void wxActionListBoxEx::OnDrawSeparator(wxDC&, wxRect&, size_t) const {}
void wxActionListBoxEx::OnDrawBackground(wxDC&, const wxRect&, size_t) const {}

// Only a click on an action's row is skipped on to the base class, which does the selecting.
// Clicks on the insert row or below the last row leave the selection unchanged.
void wxActionListBoxEx::OnLeftDown(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= m_rows.size()) return;
    if (IsInsertRow(static_cast<size_t>(row))) {
        Emit(wxEVT_ALB_INSERT_CLICKED);
        return;
    }
    event.Skip();
}

// The selection is not changed here; the menu event carries the row that was hit, which need not
// be a selected one.
void wxActionListBoxEx::OnRightDown(wxMouseEvent& event)
{
    const int row = VirtualHitTest(event.GetPosition().y);
    if (row == wxNOT_FOUND || static_cast<size_t>(row) >= m_rows.size()) Emit(wxEVT_ALB_EMPTY_MENU);
    else if (IsInsertRow(static_cast<size_t>(row))) Emit(wxEVT_ALB_INSERT_CLICKED);
    else Emit(wxEVT_ALB_ROW_MENU, row);
}

// Handled without Skip, so the base class sends no double-click event of its own.
void wxActionListBoxEx::OnLeftDClick(wxMouseEvent&) {}

void wxActionListBoxEx::OnWheel(wxMouseEvent& event)
{
    if (!event.ControlDown() || event.GetWheelRotation() == 0) {
        event.Skip();
        return;
    }
    // Smooth scrolling sends parts of a notch: the font changes once per whole notch.
    const int delta = event.GetWheelDelta() > 0 ? event.GetWheelDelta() : 120;
    m_wheelRest += event.GetWheelRotation();
    // The division drops the fraction towards zero in both directions and the remainder waits for
    // the next event. With a delta of 120, three events of 40 add up to one notch; a single -180
    // gives one notch down and leaves -60.
    const int notches = static_cast<int>(m_wheelRest / delta);
    if (notches == 0) return;
    m_wheelRest -= notches * delta;
    wxFont font = m_summaryFont;
    // One point per event, however many notches it held: 300 at a delta of 120 makes two notches
    // but a single step. SetListFont enforces the lower limit.
    font.SetPointSize(m_summaryFont.GetPointSize() + (notches > 0 ? 1 : -1));
    SetListFont(font);
}

void wxActionListBoxEx::OnSize(wxSizeEvent& event)
{
    MeasureAll();
    // The base class still needs the event to adjust its scrolling to the new height.
    event.Skip();
}

void wxActionListBoxEx::OnPaint(wxPaintEvent&)
{
    if (m_measurePending) {
        // Summaries edited while the list was hidden are measured once it shows.
        MeasureAll();
    }
    wxAutoBufferedPaintDC dc(this);
    PaintRows(dc, GetUpdateClientRect());
}

// The first visible row starts at y = 0 and each height moves the next one down. With rows of 38
// pixels and an update from 50 to 89, the row at 0 is passed over, those at 38 and 76 are drawn,
// and the one at 114 ends the loop.
void wxActionListBoxEx::PaintRows(wxDC& dc, const wxRect& update) const
{
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    wxRect rect(0, 0, GetClientSize().x, 0);
    // Capped by the rows held, in case the base class still counts more items.
    const size_t end = std::min(GetVisibleRowsEnd(), m_rows.size());
    for (size_t row = GetVisibleRowsBegin(); row < end; ++row) {
        rect.height = OnMeasureItem(row);
        if (rect.Intersects(update)) {
            wxDCClipper clip(dc, rect);
            OnDrawItem(dc, rect, row);
        } else if (rect.GetTop() > update.GetBottom()) {
            break;
        }
        rect.y += rect.height;
    }
}

void wxActionListBoxEx::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    const bool shift = event.ShiftDown();
    const bool alt = event.AltDown();
    if (key == WXK_DELETE && !ctrl && !shift && !alt) {
        Emit(wxEVT_ALB_DELETE_KEY);
        return;
    }
    // Key-down events report letters as capitals with or without Shift, so comparing with 'C' is
    // enough.
    if (ctrl && key == 'C') {
        CopySelection();
        return;
    }
    if (ctrl && key == 'X') {
        CutSelection();
        return;
    }
    if (ctrl && key == 'V') {
        Paste(false);
        return;
    }
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && (alt || ctrl) && !shift) {
        Emit(wxEVT_ALB_ADD_DIALOGUE_KEY);
        return;
    }
    // The Action window further up sees keys the list does not use (F11).
    event.ResumePropagation(3);
    // Key events do not climb to parent windows by default; the call above allows three levels.
    // Skip is needed as well, both for that climb and for the base class's own keyboard
    // navigation.
    event.Skip();
}
