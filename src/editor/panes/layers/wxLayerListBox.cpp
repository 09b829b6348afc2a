/*
 * Shows scene layers and their objects as one flat list of rows, and turns mouse, key, drag and
 * rename input into layer changes and events for the parent window. AddLayer fills m_layers, but
 * rows appear only when Update runs RebuildRows, which derives m_rows and m_layerRows from the
 * layers. Lookups, drawing and hit tests all read those rows, so a row index or row pointer is
 * good only until the next rebuild. A drag travels as text from BeginDragPayload to DropPayload,
 * tied together by a serial, and a rename is driven by a timer and a small state machine.
 */
#include "editor/panes/layers/wxLayerListBox.h"

#include "editor/app/IconRegistry.h"
#include "editor/panes/ListRowBackground.h"
#include "editor/panes/layers/LayerNames.h"
#include "engine/scene/hcObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesSceneLayer.h"

#include <wx/dcbuffer.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <unistd.h>

// Send delivers these to the parent with a row in the event's int. EVT_LAYERLIST_OBJECT_MOVED is
// the exception and carries the number of moved objects.
wxDEFINE_EVENT(EVT_LAYERLIST_CONTEXT_MENU, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_TOGGLE_VISIBLE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_LOCK_TOGGLED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_DELETE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_COPY, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_CUT, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_PASTE, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_RENAMED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_DROP_BEGIN, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_OBJECT_MOVED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LAYERLIST_DROP_END, wxCommandEvent);

const char* const wxLayerListBox::kDragFormat = "Layer";

namespace {

// OnMeasureItem reports this height and GetRowRect multiplies by it, so the rename editor lands on
// its row only while every row is equally high.
constexpr int kRowHeight = 24;
// Icon slots of the row marks.
constexpr int kIconClosed = 50, kIconOpen = 51, kIconLocked = 53, kIconUnlocked = 54, kIconTarget = 55;
constexpr int kIconVisible = 48, kIconHidden = 49;

// Counts from 1, which leaves 0 free to mean that no drag is running. The counter is shared by all
// lists of the process, so two lists never hold the same serial.
uint64_t NextDragSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}

// The drop target: hands the "Layer" data to the list, which decides.
class wxLayerDropTarget : public wxDropTarget
{
public:
    explicit wxLayerDropTarget(wxLayerListBox* list) : m_list(list)
    {
        // The drop target takes ownership of the data object.
        SetDataObject(new wxCustomDataObject(wxDataFormat(wxLayerListBox::kDragFormat)));
    }
    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult) override { return Answer(x, y); }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override { return Answer(x, y); }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override
    {
        // GetData copies the dragged bytes into the data object; before it succeeds there is
        // nothing to read.
        if (!GetData()) return wxDragNone;
        auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
        // The size is passed explicitly because the payload is sent without a terminating zero.
        const std::string payload(static_cast<const char*>(data->GetData()), data->GetSize());
        return m_list->DropPayload(payload, x, y) ? wxDragMove : wxDragNone;
    }

private:
    wxDragResult Answer(wxCoord x, wxCoord y) const { return m_list->CanDropAt(x, y) ? wxDragMove : wxDragNone; }
    wxLayerListBox* m_list;
};

// A slot with no usable icon draws nothing, so a missing image costs only the mark and not the
// row.
void DrawIcon(wxDC& dc, int slot, int x, int y)
{
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(slot); icon != nullptr && icon->IsOk())
        dc.DrawIcon(*icon, x, y);
}

} // namespace

wxLayerListBox::wxLayerListBox(wxWindow* parent, wxWindowID id)
    : wxVListBox(parent, id, wxDefaultPosition, wxSize(200, 150), wxLB_MULTIPLE | wxBORDER_STATIC),
      m_renameTimer(this, 2)
{
    m_normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_boldFont = m_normalFont.Bold();
    // The window owns its drop target from here on, and the editor below is a child window, so
    // neither is deleted by hand.
    SetDropTarget(new wxLayerDropTarget(this));
    m_editor = new wxTextCtrl(this, 1, wxEmptyString, wxPoint(32, 0), wxSize(128, 19),
                              wxTE_PROCESS_ENTER | wxBORDER_STATIC);
    m_editor->Hide();
    Bind(wxEVT_LEFT_DOWN, &wxLayerListBox::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &wxLayerListBox::OnLeftUp, this);
    Bind(wxEVT_LEFT_DCLICK, &wxLayerListBox::OnLeftDClick, this);
    Bind(wxEVT_RIGHT_DOWN, &wxLayerListBox::OnRightDown, this);
    Bind(wxEVT_MOTION, &wxLayerListBox::OnMotion, this);
    Bind(wxEVT_KEY_DOWN, &wxLayerListBox::OnKeyDown, this);
    // The id 2 matches the one given to m_renameTimer in the initializer list; with another id the
    // ticks would not reach OnRenameTimer.
    Bind(wxEVT_TIMER, &wxLayerListBox::OnRenameTimer, this, 2);
    m_editor->Bind(wxEVT_TEXT, &wxLayerListBox::OnRenameText, this);
    m_editor->Bind(wxEVT_TEXT_ENTER, &wxLayerListBox::OnRenameEnter, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &wxLayerListBox::OnRenameKey, this);
    m_editor->Bind(wxEVT_KILL_FOCUS, &wxLayerListBox::OnRenameFocusLost, this);
}

wxLayerListBox::~wxLayerListBox()
{
    // Stopped first so that no tick arrives while the members it works on are being destroyed.
    m_renameTimer.Stop();
}

// The event is processed before this returns, so a handler may already have rebuilt the rows or
// changed the selection. Callers must look rows up again afterwards.
void wxLayerListBox::Send(const wxEventType& type, int row)
{
    wxCommandEvent event(type, GetId());
    event.SetEventObject(this);
    event.SetInt(row);
    GetParent()->GetEventHandler()->ProcessEvent(event);
}

// ---- Rows -------------------------------------------------------------------------------------------------

void wxLayerListBox::ClearLayers()
{
    // The rename ends while its layer is still listed, so the parent's event can carry a valid
    // row.
    EndRename();
    DeselectAll();
    m_layers.clear();
    Update();
}

// Null layers are dropped here, which lets the rest of the code use the layer of a row without
// testing it. The new layer gets its rows at the next Update.
void wxLayerListBox::AddLayer(tesSceneLayer* layer)
{
    if (layer != nullptr) m_layers.push_back(layer);
}

void wxLayerListBox::Update()
{
    // During a drop the moves are still under way; DropPayload rebuilds once itself when they are
    // done.
    if (m_dropping) return;
    EndRename();
    RebuildRows(0);
}

// Rebuilds the rows from the given layer to the end. With layer A open with two objects, B closed
// and C open with one, the rows are A, a1, a2, B, C, c1 and m_layerRows is 0, 3, 4. RebuildRows(1)
// then keeps the first three rows and lists B and C anew.
void wxLayerListBox::RebuildRows(size_t firstLayer)
{
    // The selected rows as they were (only compared below, never followed: their objects may be gone).
    std::vector<std::pair<size_t, LayerRow>> selected;
    // Selected indices can be matched to m_rows only while the control and the vector agree on the
    // count.
    if (GetItemCount() == m_rows.size() && GetSelectedCount() > 0) {
        unsigned long cookie = 0;
        for (int row = GetFirstSelected(cookie); row != wxNOT_FOUND; row = GetNextSelected(cookie))
            if (size_t(row) < m_rows.size()) selected.emplace_back(size_t(row), m_rows[size_t(row)]);
    }
    // The rows before the first layer asked for stay, when they were built from the same list of layers.
    if (m_layerRows.size() != m_layers.size()) firstLayer = 0;
    // A start equal to the number of layers passes both branches below when layers exist, and
    // leaves all rows as they are.
    firstLayer = std::min(firstLayer, m_layers.size());
    if (firstLayer == 0)
        m_rows.clear();
    else if (firstLayer < m_layers.size())
        m_rows.resize(size_t(m_layerRows[firstLayer]));
    m_layerRows.resize(firstLayer);
    for (size_t i = firstLayer; i < m_layers.size(); ++i) {
        tesSceneLayer* layer = m_layers[i];
        const int layerRow = static_cast<int>(m_rows.size());
        m_layerRows.push_back(layerRow);
        // A layer row has no object and no parent row; the object rows after it store this row's
        // index as their parent.
        m_rows.push_back(LayerRow{layer, nullptr, LayerRow::LayerKind, -1});
        if (layer->IsClosed()) continue;
        // A layer without hidden objects lists them all, without reading (and missing the cache on) each flag.
        const bool anyHidden = layer->GetHiddenFromEditorCount() > 0;
        for (tesObject* object : layer->GetObjects())
            if (!anyHidden || !object->IsHiddenFromEditor())
                m_rows.push_back(LayerRow{layer, object, LayerRow::ObjectKind, layerRow});
    }
    // The toolkit keeps selected indices across a count change; past the end they would assert. Rows are all
    // of one height: with the count unchanged the scroll range holds and a repaint is enough, but a selected
    // index whose row now shows another layer or object is let go (the selection never names what the author
    // did not pick).
    if (GetItemCount() != m_rows.size()) {
        DeselectAll();
        SetItemCount(m_rows.size());
        RefreshAll();
    } else {
        for (const auto& [index, before] : selected)
            if (m_rows[index].layer != before.layer || m_rows[index].object != before.object) Select(index, false);
        Refresh();
    }
}

// Returns null for a negative index, wxNOT_FOUND included, and for one past the end, so callers
// can pass unchecked rows. The pointer goes into m_rows and dies with the next rebuild.
const LayerRow* wxLayerListBox::GetRow(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? &m_rows[size_t(row)] : nullptr;
}

bool wxLayerListBox::IsLayerRow(int row) const
{
    const LayerRow* r = GetRow(row);
    return r != nullptr && r->kind == LayerRow::LayerKind;
}

tesSceneLayer* wxLayerListBox::GetLayerAt(int row) const
{
    return IsLayerRow(row) ? m_rows[size_t(row)].layer : nullptr;
}

// Gives -1 when nothing is selected, and also when the control still holds a selected index that
// m_rows no longer covers.
int wxLayerListBox::GetFirstSelectedRow() const
{
    unsigned long cookie = 0;
    const int row = GetFirstSelected(cookie);
    return GetRow(row) != nullptr ? row : -1;
}

tesObject* wxLayerListBox::GetSelectedObject() const
{
    const LayerRow* r = GetRow(GetFirstSelectedRow());
    return r != nullptr ? r->object : nullptr;
}

// For an object row this is the layer the object is listed under, so it answers for both kinds of
// row.
tesSceneLayer* wxLayerListBox::GetSelectedLayer() const
{
    const LayerRow* r = GetRow(GetFirstSelectedRow());
    return r != nullptr ? r->layer : nullptr;
}

// Walks the selection in row order and skips layer rows; the drag payload inherits this order.
std::vector<tesObject*> wxLayerListBox::GetSelectedObjects() const
{
    std::vector<tesObject*> objects;
    unsigned long cookie = 0;
    for (int row = GetFirstSelected(cookie); row != wxNOT_FOUND; row = GetNextSelected(cookie))
        if (const LayerRow* r = GetRow(row); r != nullptr && r->object != nullptr) objects.push_back(r->object);
    return objects;
}

int wxLayerListBox::FindLayerRow(const tesSceneLayer* layer) const
{
    // Layers are few: their rows are kept apart from the object rows.
    for (int row : m_layerRows)
        if (m_rows[size_t(row)].layer == layer) return row;
    return -1;
}

// Reads the object's layer, so the object must still be alive. An object with no layer, or with
// one that is not listed, gives -1 before the layer is used.
int wxLayerListBox::FindObjectRow(const tesObject* object) const
{
    if (object == nullptr) return -1;
    const int layerRow = FindLayerRow(object->GetLayer());
    if (layerRow < 0) return -1;
    // Without hidden objects before it, the object's row follows from its index in its layer.
    const int32_t index = object->GetLayer()->GetObjectIndex(object);
    // With the layer at row 3 and the object at index 2, the guess is row 6. Hidden objects
    // earlier in the layer shift the rows up, the comparison below then fails, and the scan takes
    // over.
    const size_t guess = size_t(layerRow) + 1 + size_t(index);
    if (index >= 0 && guess < m_rows.size() && m_rows[guess].object == object) return int(guess);
    // The scan ends at the next layer row, so a hidden object or one in a closed layer is reported
    // as -1.
    for (size_t row = size_t(layerRow) + 1; row < m_rows.size() && m_rows[row].kind == LayerRow::ObjectKind; ++row)
        if (m_rows[row].object == object) return int(row);
    return -1;
}

// Compares pointers only and never reads the object, unlike FindObjectRow, so it can be asked
// about an object that may already be gone. The price is a walk over the rows.
bool wxLayerListBox::ListsObject(const tesObject* object) const
{
    return object != nullptr &&
           std::any_of(m_rows.begin(), m_rows.end(), [object](const LayerRow& row) { return row.object == object; });
}

// Adds the row to the selection; rows selected before stay selected.
void wxLayerListBox::SelectRow(int row)
{
    if (GetRow(row) == nullptr) return;
    Select(size_t(row), true);
    DoSetCurrent(row);
}

// Rows 5, 3, 4, 4, 9 sort to 3, 4, 4, 5, 9 and become the ranges 3 to 5 and 9 to 9. Row 5 is made
// current, being the first valid one in the caller's order. Invalid rows are skipped.
void wxLayerListBox::SelectRows(const std::vector<int>& rows)
{
    // The toolkit's Select makes every row current in turn, and each may scroll the list; runs of adjacent
    // rows are selected as ranges instead, and only the first row is made current (scrolled to once).
    std::vector<size_t> sorted;
    sorted.reserve(rows.size());
    int first = -1;
    for (int row : rows) {
        if (GetRow(row) == nullptr) continue;
        sorted.push_back(size_t(row));
        if (first < 0) first = row;
    }
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size();) {
        size_t end = i + 1;
        while (end < sorted.size() && sorted[end] <= sorted[end - 1] + 1) ++end;
        SelectRange(sorted[i], sorted[end - 1]);
        i = end;
    }
    if (first >= 0) DoSetCurrent(first);
}

int wxLayerListBox::RowAt(int x, int y) const
{
    const int row = VirtualHitTest(y);
    (void)x;
    return GetRow(row) != nullptr ? row : -1;
}

// Measured from the first visible row: with row 10 on top, row 12 starts at y 48. A row scrolled
// off above gets a negative y.
wxRect wxLayerListBox::GetRowRect(int row) const
{
    const int first = static_cast<int>(GetVisibleRowsBegin());
    return wxRect(0, (row - first) * kRowHeight, GetClientSize().x, kRowHeight);
}

void wxLayerListBox::ToggleClosed(int row)
{
    tesSceneLayer* layer = GetLayerAt(row);
    if (layer == nullptr) return;
    // The closed state lives in the layer, so it outlasts the rows that Update builds again from
    // it.
    layer->SetClosed(!layer->IsClosed());
    Update();
}

// ---- Drawing ----------------------------------------------------------------------------------------------

wxCoord wxLayerListBox::OnMeasureItem(size_t) const
{
    return kRowHeight;
}

void wxLayerListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const
{
    const LayerRow* r = GetRow(int(n));
    if (r == nullptr) return;
    const bool selected = IsSelected(n);
    if (r->kind == LayerRow::ObjectKind) {
        DrawListRowBackground(dc, rect, selected);
        return;
    }
    dc.SetPen(*wxWHITE_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.DrawRectangle(rect);
    dc.GradientFillLinear(wxRect(rect.x + 1, rect.y + 1, rect.width - 1, rect.height),
                          selected ? wxColour(192, 192, 192) : wxColour(128, 128, 128), wxColour(64, 64, 64), wxSOUTH);
}

void wxLayerListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const
{
    const LayerRow* r = GetRow(int(n));
    if (r == nullptr) return;
    const bool selected = IsSelected(n);
    const bool isLayer = r->kind == LayerRow::LayerKind;
    const std::string label = isLayer ? r->layer->GetName() : r->object->GetName();
    const int w = rect.width, y = rect.y, h = rect.height;
    const wxIcon* icon = IconRegistry::Get()->GetIconByName(
        isLayer ? (r->layer->IsGlobal() ? "Global" : "Layer") : r->object->GetTypeName());
    dc.SetFont(selected ? m_boldFont : m_normalFont);
    dc.SetTextForeground(isLayer ? *wxWHITE : *wxBLACK);
    const wxString text = wxString::FromUTF8(label);
    // An empty name has no height to measure, so sample letters stand in to keep the vertical
    // centring defined.
    const int textHeight = dc.GetTextExtent(text.empty() ? wxString("Ag") : text).y;
    dc.DrawText(text, rect.x + 24, y + h / 2 - textHeight / 2);
    if (icon != nullptr && icon->IsOk()) dc.DrawIcon(*icon, rect.x + 4, y + h / 2 - 8);
    if (isLayer) {
        // Painted after the text, so a long name is covered here and does not run under the marks.
        dc.GradientFillLinear(wxRect(w - 36, y + 1, 36, h),
                              selected ? wxColour(192, 192, 192) : wxColour(128, 128, 128), wxColour(64, 64, 64),
                              wxSOUTH);
        dc.SetPen(*wxWHITE_PEN);
        dc.SetBrush(*wxTRANSPARENT_BRUSH);
        dc.DrawRoundedRectangle(rect.x, y, w + 1, h + 1, 3);
        dc.DrawRectangle(rect.x, y, w + 1, h + 1);
        // The offsets 20 and 36 from the right edge are the same ones OnLeftUp and OnLeftDClick
        // test, so marks and click zones have to be moved together.
        DrawIcon(dc, r->layer->IsClosed() ? kIconClosed : kIconOpen, w - 20, y + h / 2 - 8);
        DrawIcon(dc, r->layer->IsLocked() ? kIconLocked : kIconUnlocked, w - 36, y + h / 2 - 8);
        if (r->layer == m_targetLayer && !r->layer->IsLocked()) DrawIcon(dc, kIconTarget, w - 48, y + h / 2 - 8);
        return;
    }
    // An object without an engine object has no visibility to show and gets no mark.
    if (const hcObject* engine = r->object->GetEngineObject())
        DrawIcon(dc, engine->IsVisible() ? kIconVisible : kIconHidden, w - 20, y + h / 2 - 8);
}

// ---- Mouse and keys ---------------------------------------------------------------------------------------

void wxLayerListBox::OnLeftDown(wxMouseEvent& event)
{
    m_mouseDown = true;
    m_pressPoint = event.GetPosition();
    if (IsRenaming()) EndRename();
    const int row = RowAt(event.GetX(), event.GetY());
    // A press on a selected row keeps a multiple selection for a drag.
    if (row >= 0 && IsSelected(size_t(row))) return;
    SetFocus();
    event.Skip();
}

void wxLayerListBox::OnLeftUp(wxMouseEvent& event)
{
    SetFocus();
    m_mouseDown = false;
    const int row = RowAt(event.GetX(), event.GetY());
    if (row < 0) {
        event.Skip();
        return;
    }
    // The base class did not see a press that OnLeftDown kept to itself, so the release reports
    // the selected row.
    if (IsSelected(size_t(row))) {
        wxCommandEvent selected(wxEVT_LISTBOX, GetId());
        selected.SetEventObject(this);
        selected.SetInt(row);
        GetEventHandler()->ProcessEvent(selected);
    }
    const int x = event.GetX(), width = GetClientSize().x;
    if (GetRow(row) == nullptr) return; // the selection handler may have rebuilt the rows
    // In a list 200 wide, x from 181 to 195 closes or opens a layer, or toggles an object's
    // visibility. On a layer row, 165 to 180 falls through to the lock branch.
    if (x > width - 20 && x < width - 4) {
        if (IsLayerRow(row))
            ToggleClosed(row);
        else
            Send(EVT_LAYERLIST_TOGGLE_VISIBLE, row);
    } else if (IsLayerRow(row) && x > width - 36 && x < width - 4) {
        tesSceneLayer* layer = GetLayerAt(row);
        layer->SetLocked(!layer->IsLocked());
        Send(EVT_LAYERLIST_LOCK_TOGGLED, row);
    }
}

void wxLayerListBox::OnLeftDClick(wxMouseEvent& event)
{
    const int row = RowAt(event.GetX(), event.GetY());
    const int x = event.GetX(), width = GetClientSize().x;
    // The complement of the button strip: in a list 200 wide, a double click at 164 or less, or at
    // 196 or more, folds a layer. Inside the strip it is left to the default handling.
    if (row >= 0 && (x <= width - 36 || x >= width - 4)) {
        if (IsLayerRow(row)) ToggleClosed(row);
        return;
    }
    event.Skip();
}

void wxLayerListBox::OnRightDown(wxMouseEvent& event)
{
    if (IsRenaming()) EndRename();
    const int row = RowAt(event.GetX(), event.GetY());
    if (row < 0) {
        // A click below the last row still asks for a menu, with -1 as the row.
        Send(EVT_LAYERLIST_CONTEXT_MENU, -1);
        return;
    }
    if (IsLayerRow(row)) SelectRow(row);
    Send(EVT_LAYERLIST_CONTEXT_MENU, row);
}

void wxLayerListBox::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    // The button state is checked as well because a release outside the window may never reach
    // OnLeftUp.
    if (!m_mouseDown || !event.LeftIsDown()) return;
    const wxPoint p = event.GetPosition();
    // A drag starts once the pointer is 4 pixels away on either axis; smaller movement still
    // counts as a click.
    if (std::abs(p.x - m_pressPoint.x) < 4 && std::abs(p.y - m_pressPoint.y) < 4) return;
    m_mouseDown = false;
    // The row comes from the press point, since the pointer may have reached another row by now.
    const std::string payload = BeginDragPayload(RowAt(m_pressPoint.x, m_pressPoint.y));
    if (payload.empty()) return;
    wxCustomDataObject data{wxDataFormat(kDragFormat)};
    data.SetData(payload.size(), payload.data());
    wxDropSource source(data, this);
    // Returns only when the drag is over; a drop on this list runs DropPayload inside this call.
    // Clearing the serial afterwards makes CanDropAt refuse until the next drag.
    source.DoDragDrop(wxDrag_AllowMove);
    m_dragSerial = 0;
}

void wxLayerListBox::OnKeyDown(wxKeyEvent& event)
{
    event.Skip();
    const int key = event.GetKeyCode();
    const bool ctrl = event.ControlDown();
    if (ctrl && key == 'V') Send(EVT_LAYERLIST_PASTE);
    else if (ctrl && key == 'X') Send(EVT_LAYERLIST_CUT);
    else if (ctrl && key == 'C') Send(EVT_LAYERLIST_COPY);
    else if (key == WXK_DELETE && ctrl) Send(EVT_LAYERLIST_COPY);
    else if (key == WXK_DELETE && !event.ShiftDown() && !event.AltDown()) Send(EVT_LAYERLIST_DELETE);
    else if (key == WXK_F2) BeginRename(GetFirstSelectedRow());
}

// ---- Drag and drop ----------------------------------------------------------------------------------------

std::string wxLayerListBox::BeginDragPayload(int row)
{
    const LayerRow* r = GetRow(row);
    if (r == nullptr || GetSelectedCount() == 0) return {};
    // Only objects of the layer under the pointer travel.
    m_dragSourceLayer = r->layer;
    m_dragSerial = NextDragSerial();
    std::ostringstream out;
    out << getpid() << ' ' << m_dragSerial;
    for (tesObject* object : GetSelectedObjects())
        if (object->GetLayer() == m_dragSourceLayer) out << ' ' << object->GetUID();
    return out.str();
}

// Refuses drags this list did not start, as its serial is then 0, and drops onto any row of the
// source layer, the layer's own or an object's.
bool wxLayerListBox::CanDropAt(int x, int y) const
{
    const LayerRow* r = GetRow(RowAt(x, y));
    return r != nullptr && m_dragSerial != 0 && r->layer != m_dragSourceLayer;
}

bool wxLayerListBox::DropPayload(const std::string& payload, int x, int y)
{
    // The payload: process id, drag serial, then the uids, separated by single spaces.
    const char* at = payload.data();
    const char* const end = at + payload.size();
    // Reads one number and moves past it. Text that is no number, or one too large for the type,
    // returns false and leaves the position alone.
    const auto next = [&](auto& value) {
        while (at < end && *at == ' ') ++at;
        const auto [stop, error] = std::from_chars(at, end, value);
        if (error != std::errc() || stop == at) return false;
        at = stop;
        return true;
    };
    long pid = 0;
    uint64_t serial = 0;
    // The process id rules out a drag from another running instance, and the serial rules out
    // another list or an earlier drag.
    if (!next(pid) || !next(serial) || pid != long(getpid()) || serial == 0 || serial != m_dragSerial) {
        wxLogWarning("Layers: a drop that this list did not start was refused");
        return false;
    }
    std::vector<int32_t> uids;
    for (int32_t uid = 0; next(uid);) uids.push_back(uid);
    const LayerRow* target = GetRow(RowAt(x, y));
    tesSceneLayer* source = m_dragSourceLayer;
    // Cleared before anything can fail below, so one payload is accepted at most once.
    m_dragSerial = 0;
    if (target == nullptr || source == nullptr || target->layer == source) return false;
    // The source layer must still be listed: the rows may have changed during the drag.
    if (std::find(m_layers.begin(), m_layers.end(), source) == m_layers.end()) return false;
    // Copied out of the row now, because a handler of the next event may rebuild m_rows and leave
    // target dangling.
    tesSceneLayer* destination = target->layer;
    Send(EVT_LAYERLIST_DROP_BEGIN);
    m_dropping = true;
    m_lastMoves.clear();
    m_lastMoves.reserve(uids.size());
    for (int32_t uid : uids) {
        tesObject* object = source->FindObjectByUID(uid);
        if (object == nullptr) continue;
        // Taken before the removal, and after the earlier ones: moving the objects at 0 and 1
        // records index 0 twice. Putting them back by index therefore works only from the last
        // move to the first.
        const int32_t index = source->GetObjectIndex(object);
        source->RemoveObject(object, false);
        destination->AddObject(object);
        m_lastMoves.push_back(Move{object, source, index, destination});
    }
    // One report for all the moves: an event per object would cost more than the moves themselves.
    if (!m_lastMoves.empty()) Send(EVT_LAYERLIST_OBJECT_MOVED, int(m_lastMoves.size()));
    m_dropping = false;
    // The old indices would point at different objects once the rows are rebuilt.
    DeselectAll();
    EndRename();
    // Only the rows of the two layers (and of those between and after them) change.
    const auto indexOf = [this](const tesSceneLayer* layer) {
        return size_t(std::find(m_layers.begin(), m_layers.end(), layer) - m_layers.begin());
    };
    // A drop from layer 3 to layer 1 rebuilds from layer 1 on and keeps the rows of layer 0. A
    // layer not found counts as the list's size, which RebuildRows accepts.
    RebuildRows(std::min(indexOf(source), indexOf(destination)));
    Send(EVT_LAYERLIST_DROP_END);
    return true;
}

// ---- In-place rename --------------------------------------------------------------------------------------

bool wxLayerListBox::BeginRename(int row)
{
    tesSceneLayer* layer = GetLayerAt(row);
    if (layer == nullptr) return false;
    EndRename();
    m_renameState = RenamePending;
    m_renameLayer = layer;
    m_nameBeforeRename = layer->GetName();
    if (!IsRowVisible(size_t(row))) ScrollToRow(size_t(row));
    RefreshRow(size_t(row));
    m_editor->ChangeValue(wxString::FromUTF8(layer->GetName()));
    // The timer repeats every 500 ms. The first tick opens the editor and later ones put it back
    // over its row after scrolling or resizing, until EndRename stops it.
    m_renameTimer.Start(500);
    return true;
}

void wxLayerListBox::PlaceEditor()
{
    const int row = FindLayerRow(m_renameLayer);
    if (row < 0) return;
    const wxRect rect = GetRowRect(row);
    // In a list 200 wide the editor spans x 24 to 159, which leaves a gap of 5 before the button
    // strip at 164.
    m_editor->SetSize(rect.x + 24, rect.y + 2, rect.width - 24 - 5 - 36, m_editor->GetSize().y);
}

void wxLayerListBox::ShowRenameEditor()
{
    if (m_renameState != RenamePending) return;
    PlaceEditor();
    m_editor->Show();
    m_editor->SetFocus();
    m_editor->SelectAll();
    m_renameState = RenameEditing;
}

void wxLayerListBox::OnRenameTimer(wxTimerEvent&)
{
    if (m_renameState == RenamePending) ShowRenameEditor();
    else if (m_renameState == RenameEditing) PlaceEditor();
    else m_renameTimer.Stop();
}

void wxLayerListBox::OnRenameText(wxCommandEvent&)
{
    if (m_renameState != RenameEditing || m_renameLayer == nullptr) return;
    const std::string typed = m_editor->GetValue().utf8_string();
    const std::string clean = StripControlCharacters(typed);
    // ChangeValue sends no text event, so the correction does not call this handler again.
    if (clean != typed) m_editor->ChangeValue(wxString::FromUTF8(clean));
    // The layer takes the name with each keystroke, which is why cancelling has to write the old
    // one back.
    m_renameLayer->SetName(clean);
    const int row = FindLayerRow(m_renameLayer);
    if (row >= 0) RefreshRow(size_t(row));
}

void wxLayerListBox::OnRenameEnter(wxCommandEvent&)
{
    // A blank name is already in the layer at this point, so Enter restores the earlier one.
    if (IsBlankName(m_editor->GetValue().utf8_string()))
        CancelRename();
    else
        EndRename();
}

void wxLayerListBox::OnRenameKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_ESCAPE)
        CancelRename();
    else
        event.Skip();
}

void wxLayerListBox::OnRenameFocusLost(wxFocusEvent& event)
{
    event.Skip();
    // Deferred until the focus change has been processed, as EndRename hides the editor and moves
    // the focus itself. If the rename has ended by then, the call does nothing.
    if (m_renameState == RenameEditing) CallAfter([this] { EndRename(); });
}

void wxLayerListBox::CancelRename()
{
    if (m_renameState != RenameNone && m_renameLayer != nullptr) m_renameLayer->SetName(m_nameBeforeRename);
    // The name is restored first, so the parent's handler sees the old name and can tell that
    // nothing changed.
    EndRename();
}

void wxLayerListBox::EndRename()
{
    if (m_renameState == RenameNone) return;
    // Reset before anything else, so that a focus loss from hiding the editor, or an Update called
    // by the event's handler, finds no rename to end.
    m_renameState = RenameNone;
    m_renameTimer.Stop();
    m_editor->Hide();
    // Compares pointers only; a layer no longer listed gives -1, and the event still goes out with
    // that row.
    const int row = FindLayerRow(m_renameLayer);
    if (row >= 0) RefreshRow(size_t(row));
    // The pane records the rename of the layer (not of whatever row holds its place now), then it is forgotten.
    Send(EVT_LAYERLIST_RENAMED, row);
    m_renameLayer = nullptr;
    if (IsShownOnScreen()) SetFocus();
}
