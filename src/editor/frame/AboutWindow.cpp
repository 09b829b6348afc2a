/*
 * Stacks centred labels and a Close button with sizers, and paints the logo by hand at the left.
 * The constructor decodes the picture from memory once into m_logo, and each paint event draws
 * that bitmap. If decoding fails, m_logo stays invalid and the dialog works without a picture.
 */
#include "editor/frame/AboutWindow.h"

#include "editor/app/ImageHandlers.h"

#include "editor/app/EditorPictures.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

wxStaticText* Label(wxWindow* parent, const wxString& text, int points)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL);
    wxFont font = label->GetFont();
    font.SetPointSize(points);
    label->SetFont(font);
    return label;
}

} // namespace

AboutWindow::AboutWindow(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, "About", wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetBackgroundColour(*wxWHITE);
    EnsureImageHandlers();
    {
        // Mutes wxWidgets logging until the block ends, so a picture that cannot be decoded costs
        // only the logo and raises no error message.
        wxLogNull quiet;
        wxMemoryInputStream stream(kAboutLogo.data, kAboutLogo.size);
        wxImage logo;
        if (kAboutLogo.size != 0 && logo.LoadFile(stream, wxBITMAP_TYPE_PNG)) m_logo = wxBitmap(logo, 32);
    }
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(4);
    column->Add(Label(this, "Tessivo - Visual novel maker", 18), 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(4);
    column->Add(Label(this, wxString::Format("Version: %s %s", "0.8.7a", "Beta"), 11), 0, wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(16);
    column->Add(Label(this, "Made by the Tessivo developers.\nThanks to everyone who tells stories with it.", 11), 0,
                wxALIGN_CENTER_HORIZONTAL);
    column->AddSpacer(16);
    column->Add(Label(this, "www.tessivo.org", 11), 0, wxALIGN_CENTER_HORIZONTAL);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The logo is painted, not a child window, so the sizers know nothing of it; this spacer
    // shifts the text column away from the left edge, where it is drawn.
    row->AddSpacer(70);
    row->Add(column, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(row, 1, wxEXPAND);
    sizer->Add(new wxButton(this, wxID_OK, "Close"), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    SetSizer(sizer);
    Layout();
    Bind(wxEVT_PAINT, &AboutWindow::OnPaint, this);
}

void AboutWindow::OnPaint(wxPaintEvent& event)
{
    (void)event;
    // Created even when there is no logo, because a paint handler has to construct a wxPaintDC for
    // the exposed area to count as repainted.
    wxPaintDC dc(this);
    if (m_logo.IsOk()) dc.DrawBitmap(m_logo, 16, 8, true);
}
