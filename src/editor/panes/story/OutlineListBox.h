#pragma once
// What the story outline list and the screens list share: owner-drawn rows on a virtual list box, a lock that
// makes them ignore input during test play, the page card with its thumbnail, the requests they send their
// pane (context menu, delete, rename finished) and the in-place rename. A rename works on the object that was
// on the row when it began, never on whatever row later sits there; an empty name is put back to the old
// one on every way out.
//
// Painting is mostly copies of ready pictures: the parts that many rows share (a card, a bar, a branch, with
// their frames and fixed icons) are drawn once per kind and state into a picture of the row's size, each row's
// name is drawn once over that picture's pixels, and thumbnails are turned into pictures once, when their row
// is first shown. The pictures are kept where the window is drawn (on the display server for a window), so a
// paint sends no pixels, only the copies. The list also keeps the picture of its whole view: a scroll moves
// what stays in view and draws only the rows that come into view; a refresh draws again what it names.
#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/vlbox.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class tesPage;
class wxTextCtrl;
typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_device cairo_device_t;

// Requests of the lists to their pane; the event's integer is the row (-1 for none).
wxDECLARE_EVENT(tesEVT_OUTLINE_MENU, wxCommandEvent);
wxDECLARE_EVENT(tesEVT_OUTLINE_DELETE, wxCommandEvent);
wxDECLARE_EVENT(tesEVT_OUTLINE_RENAMED, wxCommandEvent);

class tesOutlineListBox : public wxVListBox
{
public:
    enum RenameState { RenameIdle = 0, RenamePending = 1, RenameEditing = 2 };
    static constexpr int kPageRowHeight = 56;

    tesOutlineListBox(wxWindow* parent, wxWindowID id);
    ~tesOutlineListBox() override;

    // Starts renaming a row (-1: the selected one); false when there is no such row. A running rename is
    // ended (with notification) first. The editor appears on the next timer tick.
    bool BeginRename(int row);
    // Ends the rename; an empty name is put back to the old one first. With notify the pane hears of it.
    void EndRename(bool notify);
    // Puts the old name back and ends the rename with notification.
    void CancelRename();
    // Drops a rename without touching its object (which may be gone: the story was replaced or restored).
    void AbandonRename();
    int GetRenameState() const { return m_renameState; }
    const std::string& GetOldName() const { return m_oldName; }
    wxTextCtrl* GetEditor() const { return m_editor; }
    // The timer's step: shows a pending editor over its row, or moves a shown one with its row.
    void OnRenameTick();

    // Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+D reach the pane as menu commands with these ids.
    void SetClipboardCommands(int copy, int cut, int paste, int duplicate);

    void SetLocked(bool locked) { m_locked = locked; }
    bool IsLocked() const { return m_locked; }
    // Selects a row without a selection event; out-of-range rows clear the selection.
    void SelectRow(int row);
    // The page pictures changed: they are made again when next drawn.
    void ForgetThumbnails()
    {
        m_thumbnails.clear();
        ++m_thumbnailGeneration;
    }
    // How many ready pictures are kept (chrome slots in use, row names, thumbnails).
    size_t GetPictureCount() const;

    // What a refresh names is drawn again into the kept view at the next paint.
    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override;
    // The list scrolls by moving its kept view at the next paint (not the window's pixels or children); a
    // shown rename editor moves with its row.
    void ScrollWindow(int dx, int dy, const wxRect* rect = nullptr) override;

protected:
    // The rename target: remembered from the row when the rename begins.
    virtual bool TakeRenameTarget(int row) = 0;
    virtual void ClearRenameTarget() = 0;
    virtual bool HasRenameTarget() const = 0;
    virtual std::string GetTargetName() const = 0;
    virtual void SetTargetName(const std::string& name) = 0;
    // The target's row now, -1 when it is not listed.
    virtual int FindTargetRow() const = 0;
    // Where the editor sits inside the target's row.
    virtual wxPoint GetEditorOffset() const = 0;
    // A left release over a row, after the selection event; true when the list used it (the event stops).
    virtual bool OnRowReleased(int row, const wxPoint& position) { (void)row, (void)position; return false; }
    // The left release over empty space.
    virtual void OnEmptyReleased() {}
    virtual void OnRowDoubleClicked(int row, const wxPoint& position, wxMouseEvent& event)
    {
        (void)row, (void)position;
        event.Skip();
    }

    // Chrome slots: the page card in its states (plain, selected or playing; with or without the transition
    // mark); lists number their own slots from kFirstListSlot.
    enum CardSlot { kCardSlots = 6, kFirstListSlot = kCardSlots };
    static int CardSlotFor(bool selected, bool playing, bool transition)
    {
        return (playing ? 2 : selected ? 1 : 0) + (transition ? 3 : 0);
    }
    // Draws a slot's shared part of a row into `rect` (at 0, 0 of a picture of the row's size). The card slots
    // are drawn here; lists draw their own.
    virtual void DrawChrome(wxDC& dc, const wxRect& rect, int slot) const;
    // Draws the slot's picture at the row, made first when it is missing or of another size.
    void BlitChrome(wxDC& dc, const wxRect& rect, int slot) const;
    // Draws a row's name at `offset` inside the row: a picture of the text over the slot's own pixels, made
    // again when the name, the slot or the font changes. At most `maxWidth` pixels wide (-1: up to the row's
    // right edge). `owner` is the row's object.
    void DrawName(wxDC& dc, const wxRect& rect, int slot, const void* owner, const std::string& name,
                  const wxPoint& offset, bool bold, const wxColour& colour, int maxWidth = -1) const;
    // The page card's content over its chrome: thumbnail and name.
    void DrawCardContent(wxDC& dc, const wxRect& rect, int slot, tesPage* page, bool selected) const;
    static void DrawIcon(wxDC& dc, int slot, int x, int y);
    // The height of a line of text in the normal font.
    int TextHeight() const;
    // Drops the name pictures when many belong to rows that are gone (called after a rebuild).
    void PrunePictures() const;
    // What a row's pixels depend on: a row drawn again with the look it has in the kept view is left as it is.
    struct RowLook
    {
        const void* owner = nullptr;
        int slot = -1;
        bool bold = false;
        const std::string* name = nullptr;
        uint32_t thumbnail = 0; // the page uid of a card, 0 for none
    };
    virtual RowLook LookOf(size_t n) const = 0;
    // A paint of the area `update` with `dc`: the kept view brought up to date and copied out.
    void PaintView(wxDC& dc, const wxRect& update);
    void SendRequest(const wxEventType& type, int row);
    void SendSelection(int row);
    bool IsRowSelected(size_t row) const { return GetSelection() == static_cast<int>(row); }

private:
    void OnPaint(wxPaintEvent& event);
    // Draws the rows that meet `area` (and white below the last row) with the paint's context; into the kept
    // view, rows it already shows with their look are left out.
    void DrawRows(wxDC& dc, const wxRect& area) const;
    // Records the looks of the rows that meet `area` (client coordinates) as drawn into the kept view.
    void MarkRows(const wxRect& area);
    // The kept view's line that shows the client's line y.
    int RingLine(int y) const { return (y + m_ringTop) % m_viewSize.y; }
    bool KeepsRow(int top, int height, const RowLook& look) const;
    void ForgetMarks(int top, int height);
    // Moves the kept view from its first row to `first`, marking what comes into view for drawing.
    void ShiftView(size_t first);
    // Draws the rows that meet `area` (client coordinates) into the kept view, `shift` rows of pixels lower.
    void DrawIntoView(wxDC& dc, cairo_t* view, const wxRect& area, int shift);
    void MakeEditor();
    void ParkEditor();
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnLeftDouble(wxMouseEvent& event);
    void OnRightDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnEditorText(wxCommandEvent& event);
    void OnEditorEnter(wxCommandEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void OnEditorFocusLost(wxFocusEvent& event);
    void PlaceEditor();
    void DrawCard(wxDC& dc, const wxRect& rect, bool selected, bool playing, bool transition) const;

    struct SurfaceRelease
    {
        void operator()(cairo_surface_t* surface) const;
    };
    using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

    // The context a paint draws with, null for none. Kept pictures made for another display are dropped first.
    cairo_t* PaintContext(wxDC& dc) const;
    // A picture like the paint's target (on the display server for a window) with the pixels of an RGB image
    // (three bytes a pixel, rows packed).
    static Surface MakeSurface(cairo_t* cr, const unsigned char* rgb, int width, int height);
    static Surface MakeSurface(cairo_t* cr, const wxBitmap& bitmap);
    static void Copy(cairo_t* cr, cairo_surface_t* surface, int x, int y, const wxSize& size);
    cairo_surface_t* Thumbnail(cairo_t* cr, tesPage* page) const;

    // A slot's picture twice: as drawn (the source when a name is drawn over it) and ready to be copied.
    struct Chrome
    {
        wxBitmap drawn;
        Surface ready;
    };

    struct NamePicture
    {
        std::string name;
        int slot = -1;
        bool bold = false;
        wxSize chromeSize;
        Surface ready; // null for a name that draws nothing
        wxSize size;
    };

    wxTextCtrl* m_editor = nullptr;
    wxTimer m_renameTimer;
    int m_renameState = RenameIdle;
    std::string m_oldName;
    bool m_locked = false;
    int m_clipboardCommands[4] = {0, 0, 0, 0}; // copy, cut, paste, duplicate
    wxFont m_normalFont;
    wxFont m_boldFont;
    mutable std::unordered_map<uint32_t, Surface> m_thumbnails; // page uid -> the thumbnail manager's picture
    mutable std::vector<Chrome> m_chrome;                       // by slot
    mutable std::unordered_map<const void*, NamePicture> m_names;
    mutable cairo_device_t* m_device = nullptr; // where the kept pictures are (null: in memory)
    mutable bool m_hasDevice = false;
    // The kept view: the rows from m_viewFirst, m_viewDirty (or all of it) to be drawn again. It is a ring: the
    // client's top line is the view's line m_ringTop and lines below wrap around, so a scroll moves no pixels.
    mutable Surface m_view;
    wxSize m_viewSize;
    size_t m_viewFirst = 0;
    int m_ringTop = 0;
    wxRect m_viewDirty;
    bool m_viewAll = true;
    mutable cairo_t* m_drawInto = nullptr; // the kept view while rows are drawn into it
    // The rows the kept view shows, by their first line in it.
    struct RowMark
    {
        int top = 0;
        int height = 0;
        const void* owner = nullptr;
        int slot = -1;
        bool bold = false;
        std::string name;
        uint32_t thumbnail = 0;
        uint32_t generation = 0;
    };
    mutable std::vector<RowMark> m_marks;
    uint32_t m_thumbnailGeneration = 0;
    mutable int m_textHeight = -1;
};
