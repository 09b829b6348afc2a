#pragma once
// The About box: the program's name, version and credits beside its 64 x 64 logo.
#include <wx/bitmap.h>
#include <wx/dialog.h>

class AboutWindow : public wxDialog
{
public:
    AboutWindow(wxWindow* parent, wxWindowID id);

    const wxBitmap& GetLogo() const { return m_logo; }

private:
    void OnPaint(wxPaintEvent& event);

    wxBitmap m_logo;
};
