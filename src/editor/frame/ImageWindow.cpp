/*
 * Shows one picture, a bitmap or an icon, centred on a plain background. LoadImage checks the
 * extension and the declared size before decoding, then hands the result to SetImage, which scales
 * it with FitPreviewSize and builds the bitmap that OnPaint draws; LoadIcon keeps its icon
 * unscaled. Each of these starts with Clear, so a failed load leaves the window empty.
 */
#include "editor/frame/ImageWindow.h"

#include "editor/app/ImageHandlers.h"

#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/log.h>
#include "platform/gfx/Image.h"

#include <algorithm>
#include <fstream>
#include <vector>

wxDEFINE_EVENT(wxEVT_IMAGE_WINDOW_CLICKED, wxCommandEvent);

namespace {

bool IsPreviewExtension(const wxString& extension)
{
    for (const char* accepted : {"jpg", "jpeg", "png", "tga", "bmp", "gif"})
        if (extension == accepted) return true;
    return false;
}

// The picture's declared size, read from the start of the file without decoding it: (0, 0) when the header
// does not tell (the toolkit's decoder then judges the file).
wxSize DeclaredSize(const wxString& path)
{
    constexpr size_t kHeaderBytes = 256 * 1024;
    std::ifstream in(path.utf8_string(), std::ios::binary);
    std::vector<uint8_t> bytes(kHeaderBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    // A file shorter than the buffer, or one that cannot be opened, gives a smaller count, so the
    // buffer is cut to the bytes really read.
    bytes.resize(size_t(in.gcount()));
    const std::optional<gfx::Size> size = gfx::ImageInfo(bytes.data(), bytes.size());
    return size ? wxSize(size->w, size->h) : wxSize(0, 0);
}

} // namespace

// The width decides for a wide picture as long as the resulting height still fits; otherwise a
// picture that is too tall is fitted by its height. Within 64 x 64, 200 x 100 becomes 64 x 32 and
// 100 x 200 becomes 32 x 64, while 1000 x 10 gets height 0 and is raised to 64 x 1.
wxSize FitPreviewSize(int w, int h, int maxWidth, int maxHeight)
{
    if (w <= 0 || h <= 0) return wxSize(std::max(w, 1), std::max(h, 1));
    const float fw = float(w), fh = float(h);
    const int fitHeight = int(fh / fw * float(maxWidth));
    const int fitWidth = int(fw / fh * float(maxHeight));
    if (w > maxWidth && w >= h && fitHeight <= maxHeight) return wxSize(maxWidth, std::max(1, fitHeight));
    if (h > maxHeight) return wxSize(std::max(1, fitWidth), maxHeight);
    return wxSize(w, h);
}

ImageWindow::ImageWindow(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, long style)
    : wxWindow(parent, id, position, size, style, "panel"),
      backgroundColour(*wxLIGHT_GREY)
{
    EnsureImageHandlers();
    // The toolkit then leaves the background to OnPaint, which must fill the whole client area
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ImageWindow::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &ImageWindow::OnLeftDown, this);
}

ImageWindow::~ImageWindow() = default;

void ImageWindow::Clear()
{
    m_image.reset();
    m_bitmap.reset();
    m_icon.reset();
}

void ImageWindow::SetImage(wxImage* image)
{
    Clear();
    // Ownership passes to m_image here, so the caller must not delete the image.
    m_image.reset(image);
    if (m_image == nullptr || !m_image->IsOk()) {
        Refresh();
        return;
    }
    const wxSize fit = FitPreviewSize(m_image->GetWidth(), m_image->GetHeight(), maxWidth, maxHeight);
    if (fit != m_image->GetSize()) m_image->Rescale(fit.x, fit.y, wxIMAGE_QUALITY_HIGH);
    m_bitmap = std::make_unique<wxBitmap>(*m_image, 32);
    Refresh();
}

bool ImageWindow::LoadImage(const wxString& path)
{
    Clear();
    Refresh();
    const wxString extension = wxFileName(path).GetExt();
    if (!wxFileName::FileExists(path) || !IsPreviewExtension(extension)) return false;
    const wxBitmapType type = extension == "tga" ? wxBITMAP_TYPE_TGA : wxBITMAP_TYPE_ANY;
    wxLogNull quiet;
    const wxSize declared = DeclaredSize(path);
    if (declared.x > kMaxSide || declared.y > kMaxSide) return false;
    auto image = std::make_unique<wxImage>();
    if (!image->LoadFile(path, type) || !image->IsOk()) return false;
    // Repeats the limit on the decoded size, since a header that does not tell gives (0, 0) and
    // passes the first check.
    if (image->GetWidth() > kMaxSide || image->GetHeight() > kMaxSide) return false;
    SetImage(image.release());
    return true;
}

bool ImageWindow::LoadIcon(const wxString& path)
{
    Clear();
    Refresh();
    if (!wxFileName::FileExists(path) || wxFileName(path).GetExt() != "ico") return false;
    wxLogNull quiet;
    auto icon = std::make_unique<wxIcon>();
    if (!icon->LoadFile(path, wxBITMAP_TYPE_ICO, 32, 32) || !icon->IsOk()) return false;
    m_icon = std::move(icon);
    return true;
}

wxPoint ImageWindow::PicturePosition(const wxSize& window) const
{
    wxSize picture;
    if (m_bitmap && m_bitmap->IsOk()) picture = m_bitmap->GetSize();
    else if (m_icon && m_icon->IsOk()) picture = m_icon->GetSize();
    // A 32 pixel picture in a 64 pixel window starts at 63 / 2 - 16 + 1 = 16, and a 64 pixel one
    // at 31 - 32 + 1 = 0.
    return wxPoint((window.x - 1) / 2 - picture.x / 2 + 1, (window.y - 1) / 2 - picture.y / 2 + 1);
}

void ImageWindow::OnPaint(wxPaintEvent& event)
{
    (void)event;
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(backgroundColour, 1));
    dc.SetBrush(wxBrush(backgroundColour));
    dc.DrawRectangle(0, 0, size.x, size.y);
    const wxPoint at = PicturePosition(size);
    if (m_bitmap && m_bitmap->IsOk()) dc.DrawBitmap(*m_bitmap, at, false);
    else if (m_icon && m_icon->IsOk()) dc.DrawIcon(*m_icon, at);
}

void ImageWindow::OnLeftDown(wxMouseEvent& event)
{
    // Skip lets the toolkit's own handling of the press go on; the command event then travels up
    // the parent windows until one handles it.
    event.Skip();
    wxCommandEvent click(wxEVT_IMAGE_WINDOW_CLICKED, GetId());
    click.SetEventObject(this);
    ProcessWindowEvent(click);
}
