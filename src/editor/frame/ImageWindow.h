#pragma once
// A small preview of one picture (an image file, an icon file or an image handed over), scaled down to fit
// a maximum size keeping its proportions (at least one pixel per side) and drawn centred on a plain
// background. A click is sent up to the owning dialog.
#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/window.h>

#include <memory>

wxDECLARE_EVENT(wxEVT_IMAGE_WINDOW_CLICKED, wxCommandEvent);

class ImageWindow : public wxWindow
{
public:
    // Pictures declaring more pixels than this per side are refused before they are decoded.
    static constexpr int kMaxSide = 16384;

    ImageWindow(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);
    ~ImageWindow() override;

    void Clear();
    // Takes the image (or none), scales it down to fit and repaints.
    void SetImage(wxImage* image);
    // False for a missing file, an extension outside "jpg", "jpeg", "png", "tga", "bmp", "gif" (exact
    // case), a picture too large, or one that does not decode.
    bool LoadImage(const wxString& path);
    // False for a missing file, an extension other than "ico", or an icon that does not decode.
    bool LoadIcon(const wxString& path);

    const wxBitmap* GetBitmap() const { return m_bitmap.get(); }
    const wxIcon* GetIcon() const { return m_icon.get(); }
    // Where the picture is drawn in a window of the given size.
    wxPoint PicturePosition(const wxSize& window) const;

    wxColour backgroundColour;
    int maxWidth = 64;
    int maxHeight = 64;

private:
    void OnPaint(wxPaintEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::unique_ptr<wxImage> m_image;
    std::unique_ptr<wxBitmap> m_bitmap;
    std::unique_ptr<wxIcon> m_icon;
};

// The size a picture of w x h is shown at within maxWidth x maxHeight (never below 1 x 1).
wxSize FitPreviewSize(int w, int h, int maxWidth, int maxHeight);
