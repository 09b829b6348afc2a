/*
 * Shows the project templates found on disk as drawn rows and keeps the path of the picked one for
 * the dialog's caller. LoadTemplates prepares a bitmap and a text block for each template and then
 * sets the item count, after which wxVListBox asks for row heights and has each visible row drawn,
 * background first. An empty list takes another path: OnPaint draws a message instead of rows. The
 * dialog stores the selected path before it ends, so it can be read once ShowModal has returned.
 */
#include "editor/packaging/LoadTemplateDlg.h"

#include "editor/app/AccessibleNames.h"
#include "editor/app/RootFolder.h"
#include "editor/frame/ImageWindow.h"
#include "editor/panes/RichTextBlock.h"
#include "packaging/ProjectTemplate.h"
#include "platform/gfx/Image.h"

#include <wx/bitmap.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/sizer.h>

#include <algorithm>
#include <optional>

namespace {

// Fits the picture frame of OnDrawItem: 7 pixels above, 98 for the frame and 7 below make 112.
constexpr int kRowHeight = 112;
constexpr int kDescriptionLines = 5;

// The template's picture scaled down into the list's 128 x 96 frame.
std::shared_ptr<wxBitmap> Thumbnail(const std::vector<uint8_t>& png)
{
    // Missing, undecodable and zero-sized pictures all give null, which leaves the row with its
    // crossed empty frame.
    if (png.empty()) return nullptr;
    const std::optional<gfx::Image> picture = gfx::DecodeImage(png.data(), png.size());
    if (!picture || picture->w <= 0 || picture->h <= 0) return nullptr;
    wxImage image(picture->w, picture->h);
    // SetAlpha needs an alpha channel, and a new wxImage has none.
    image.InitAlpha();
    for (int y = 0; y < picture->h; ++y)
        for (int x = 0; x < picture->w; ++x) {
            // Four bytes per pixel, row after row: in a picture 10 wide, x = 3 and y = 2 start at
            // byte (2 * 10 + 3) * 4 = 92. The casts do the multiplication in size_t, so a large
            // picture cannot overflow int.
            const uint8_t* p = &picture->rgba[(size_t(y) * size_t(picture->w) + size_t(x)) * 4];
            image.SetRGB(x, y, p[0], p[1], p[2]);
            image.SetAlpha(x, y, p[3]);
        }
    const wxSize fit = FitPreviewSize(picture->w, picture->h, tesProjectTemplate::kThumbnailWidth,
                                      tesProjectTemplate::kThumbnailHeight);
    if (fit != image.GetSize()) image.Rescale(fit.x, fit.y, wxIMAGE_QUALITY_HIGH);
    return std::make_shared<wxBitmap>(image);
}

} // namespace

wxTemplateListBox::wxTemplateListBox(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                     long style, const wxString& name)
    : wxVListBox(parent, id, position, size, style, name),
      m_nameFont(wxFontInfo(14).Family(wxFONTFAMILY_DEFAULT)),
      m_textFont(wxFontInfo(9).Family(wxFONTFAMILY_DEFAULT))
{
    // The paint handlers cover the whole area themselves, so no separate erase is wanted, which
    // would flicker.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // Handlers bound here run before those of wxVListBox; Skip is what passes an event on to the
    // base class.
    Bind(wxEVT_PAINT, &wxTemplateListBox::OnPaint, this);
    Bind(wxEVT_SIZE, &wxTemplateListBox::OnSize, this);
    SetItemCount(0);
    LoadTemplates();
}

wxTemplateListBox::~wxTemplateListBox() = default;

void wxTemplateListBox::LoadTemplates()
{
    m_entries.clear();
    for (tesProjectTemplate::TemplateEntry& found : tesProjectTemplate::ListTemplates(RootPath("Projects/Templates"))) {
        TemplateEntry entry;
        entry.name = wxString::FromUTF8(found.name);
        entry.path = wxString::FromUTF8(found.path);
        entry.thumbnail = Thumbnail(found.thumbnailPng);
        entry.description = std::make_shared<RichTextBlock>(wxString::FromUTF8(found.description), 0);
        entry.description->SetLineLimit(kDescriptionLines);
        m_entries.push_back(std::move(entry));
    }
    // The count has to be set before the selection, because wxVListBox accepts only a row below
    // its current count.
    SetItemCount(m_entries.size());
    if (!m_entries.empty()) {
        SetSelection(0);
        ScrollToRow(0);
    } else {
        SetSelection(wxNOT_FOUND);
    }
    RefreshAll();
}

wxString wxTemplateListBox::GetSelectedTemplatePath() const
{
    const int row = GetSelection();
    // With no selection the row is wxNOT_FOUND (-1), which must not reach the cast to size_t.
    if (row < 0 || size_t(row) >= m_entries.size()) return {};
    return m_entries[size_t(row)].path;
}

wxCoord wxTemplateListBox::OnMeasureItem(size_t) const
{
    return kRowHeight;
}

// Replaces the standard selection highlight. The order matters: white fill, then the gradient one
// pixel inside for a selected row, then its four corner pixels back to white so they do not stick
// out of the rounded border. The border comes last with a transparent brush, as a filled one would
// cover the gradient.
void wxTemplateListBox::OnDrawBackground(wxDC& dc, const wxRect& rect, size_t row) const
{
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxWHITE_PEN);
    dc.DrawRectangle(rect);
    if (IsSelected(row)) {
        const wxRect inner(rect.x + 1, rect.y + 1, rect.width - 2, rect.height - 2);
        dc.GradientFillLinear(inner, *wxWHITE, wxColour(208, 208, 208), wxSOUTH);
        dc.SetPen(*wxWHITE_PEN);
        for (const wxPoint& corner : {inner.GetTopLeft(), inner.GetTopRight(), inner.GetBottomLeft(), inner.GetBottomRight()})
            dc.DrawPoint(corner);
    }
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.SetPen(wxPen(wxColour(128, 128, 128), 1));
    dc.DrawRoundedRectangle(rect, 5);
}

void wxTemplateListBox::OnDrawItem(wxDC& dc, const wxRect& rect, size_t row) const
{
    if (row >= m_entries.size()) return;
    const TemplateEntry& entry = m_entries[row];
    const int x = rect.x, y = rect.y;
    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(*wxBLACK_PEN);
    // The frame and its diagonal cross are drawn first as a placeholder; a picture goes over them,
    // and the cross stays visible wherever the picture is absent or transparent.
    dc.DrawRectangle(x + 7, y + 7, 129, 98);
    dc.DrawLine(x + 8, y + 8, x + 136, y + 104);
    dc.DrawLine(x + 8, y + 104, x + 136, y + 8);
    if (entry.thumbnail && entry.thumbnail->IsOk()) dc.DrawBitmap(*entry.thumbnail, x + 8, y + 8, true);
    dc.SetTextForeground(*wxBLACK);
    dc.SetFont(m_nameFont);
    dc.DrawText(entry.name, x + 143, y + 8);
    dc.SetFont(m_textFont);
    // The text starts at 143 and keeps 9 pixels free on the right, together 152: a row 450 wide
    // leaves 298. The lower bound of 1 keeps the width positive when the list is narrower than
    // that.
    entry.description->Draw(dc, x + 143, y + 34, std::max(1, rect.width - 152), kDescriptionLines);
}

void wxTemplateListBox::PaintEmptyList(wxDC& dc)
{
    if (!m_entries.empty()) return;
    // Nothing else erases the window with this background style, so old contents would remain
    // without the Clear.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    dc.SetFont(m_textFont);
    dc.SetTextForeground(*wxBLACK);
    const wxString text = "No templates are available";
    const wxSize extent = dc.GetTextExtent(text);
    // Centred across the client area: 450 wide with a text of 150 starts at 150.
    dc.DrawText(text, (GetClientSize().x - extent.x) / 2, 24);
}

// The paint DC is created only when the event is not skipped; otherwise wxVListBox makes its own
// and draws the rows.
void wxTemplateListBox::OnPaint(wxPaintEvent& event)
{
    if (m_entries.empty()) {
        // Nothing of the list's own to draw: the message alone.
        wxPaintDC dc(this);
        PaintEmptyList(dc);
        return;
    }
    event.Skip();
}

void wxTemplateListBox::OnSize(wxSizeEvent& event)
{
    // The wrapping width, the borders and the centred message depend on the window's width, so a
    // partial repaint would leave stale parts.
    RefreshAll();
    event.Skip();
}

LoadTemplateDlg::LoadTemplateDlg(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, "New project from template", wxDefaultPosition, wxSize(350, 350),
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_list = new wxTemplateListBox(this, wxID_ANY, wxDefaultPosition, wxSize(450, 338), wxBORDER_STATIC);
    accessible::SetName(m_list, "Templates");
    sizer->Add(m_list, 1, wxEXPAND | wxALL, 6);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_new = new wxButton(this, 1, " New ");
    // Without templates there is nothing to choose, so the dialog can then only be cancelled.
    m_new->Enable(!m_list->GetEntries().empty());
    m_new->Bind(wxEVT_BUTTON, &LoadTemplateDlg::OnNew, this);
    buttons->Add(m_new, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, " Cancel "), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
    SetSizerAndFit(sizer);
}

void LoadTemplateDlg::Choose()
{
    // Gives an empty path when no row is selected.
    m_path = m_list->GetSelectedTemplatePath();
}

void LoadTemplateDlg::OnNew(wxCommandEvent&)
{
    Choose();
    EndModal(wxID_OK);
}
