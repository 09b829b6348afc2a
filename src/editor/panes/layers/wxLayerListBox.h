#pragma once
// The layers pane's owner-drawn list: one row per layer of the scene being edited and, under each open layer,
// one row per object. It toggles open/closed and locked itself, renames a layer in place and moves dragged
// objects between layers; every other request goes to the parent as a command event of its own.
#include "editor/app/SceneUndo.h"

#include <wx/dnd.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include <cstdint>
#include <string>
#include <vector>

class tesObject;
class tesSceneLayer;
class wxTextCtrl;

wxDECLARE_EVENT(EVT_LAYERLIST_CONTEXT_MENU, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_TOGGLE_VISIBLE, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_LOCK_TOGGLED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_DELETE, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_COPY, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_CUT, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_PASTE, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_RENAMED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_DROP_BEGIN, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_OBJECT_MOVED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LAYERLIST_DROP_END, wxCommandEvent);

struct LayerRow
{
    enum Kind { LayerKind = 1, ObjectKind = 2 };
    tesSceneLayer* layer = nullptr; // the layer of a layer row
    tesObject* object = nullptr;    // the object of an object row
    int kind = LayerKind;
    int parent = -1; // an object row's layer row
};

class wxLayerListBox : public wxVListBox
{
public:
    // An object moved by a drop: where it came from and where it went.
    using Move = tesUndoChangeLayers::Move;

    wxLayerListBox(wxWindow* parent, wxWindowID id);
    ~wxLayerListBox() override;

    void ClearLayers();
    void AddLayer(tesSceneLayer* layer);
    // Rebuilds the rows (a running rename is committed first: rows may move under it).
    void Update() override;
    void SetTargetLayer(tesSceneLayer* layer) { m_targetLayer = layer; }

    size_t GetRowCount() const { return m_rows.size(); }
    const LayerRow* GetRow(int row) const;
    bool IsLayerRow(int row) const;
    tesSceneLayer* GetLayerAt(int row) const;
    int GetFirstSelectedRow() const;
    bool IsLayerSelected() const { return IsLayerRow(GetFirstSelectedRow()); }
    tesObject* GetSelectedObject() const;
    tesSceneLayer* GetSelectedLayer() const;
    std::vector<tesObject*> GetSelectedObjects() const;
    int FindLayerRow(const tesSceneLayer* layer) const;
    int FindObjectRow(const tesObject* object) const;
    // Whether a row shows the object; compares pointers only, so it may be asked about an object that is gone.
    bool ListsObject(const tesObject* object) const;
    // Adds the row to the selection (guarded: a row out of range is ignored).
    void SelectRow(int row);
    // Adds the rows to the selection at once; the first becomes the current row.
    void SelectRows(const std::vector<int>& rows);

    // In-place rename of a layer row. The rename follows the layer, not the row.
    bool BeginRename(int row);
    void EndRename();
    void CancelRename();
    bool IsRenaming() const { return m_renameState != RenameNone; }
    // Shows the editor at once (the timer does it otherwise).
    void ShowRenameEditor();
    wxTextCtrl* GetRenameEditor() const { return m_editor; }
    tesSceneLayer* GetRenameLayer() const { return m_renameLayer; }
    const std::string& GetNameBeforeRename() const { return m_nameBeforeRename; }

    // Drag and drop. A drag names its objects by uid under this process's id and a serial of its own; a drop
    // is carried out only for the drag this list started last.
    std::string BeginDragPayload(int row);
    bool CanDropAt(int x, int y) const;
    // False (nothing moved) for a payload of another process, another drag, or no row under the point. The
    // moves are reported to the parent once, after the last one (EVT_LAYERLIST_OBJECT_MOVED with their count).
    bool DropPayload(const std::string& payload, int x, int y);
    const std::vector<Move>& GetLastMoves() const { return m_lastMoves; }
    // The row's rectangle in client coordinates (tests aim drops with it).
    wxRect GetRowRect(int row) const;

    static const char* const kDragFormat;

protected:
    wxCoord OnMeasureItem(size_t n) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, size_t n) const override;
    void OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const override;

private:
    enum RenameState { RenameNone, RenamePending, RenameEditing };

    void Send(const wxEventType& type, int row = -1);
    // Rebuilds the rows from the layer at that index in the list on; the rows of the layers before it stay.
    void RebuildRows(size_t firstLayer);
    int RowAt(int x, int y) const;
    void ToggleClosed(int row);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDClick(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnRenameTimer(wxTimerEvent& event);
    void OnRenameText(wxCommandEvent& event);
    void OnRenameEnter(wxCommandEvent& event);
    void OnRenameKey(wxKeyEvent& event);
    void OnRenameFocusLost(wxFocusEvent& event);
    void PlaceEditor();

    std::vector<tesSceneLayer*> m_layers;
    std::vector<LayerRow> m_rows;
    std::vector<int> m_layerRows; // the layer rows among m_rows, in order
    tesSceneLayer* m_targetLayer = nullptr;
    wxFont m_normalFont;
    wxFont m_boldFont;
    wxTextCtrl* m_editor = nullptr;
    wxTimer m_renameTimer;
    RenameState m_renameState = RenameNone;
    tesSceneLayer* m_renameLayer = nullptr;
    std::string m_nameBeforeRename;
    bool m_mouseDown = false;
    wxPoint m_pressPoint;
    tesSceneLayer* m_dragSourceLayer = nullptr;
    uint64_t m_dragSerial = 0;
    bool m_dropping = false;
    std::vector<Move> m_lastMoves;
};
