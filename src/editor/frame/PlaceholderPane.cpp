/*
 * Builds a plain panel with its caption centred: stretch spacers above and below share the spare
 * height equally, so it stays centred when resized.
 */
#include "editor/frame/PlaceholderPane.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

PlaceholderPane::PlaceholderPane(wxWindow* parent, const wxString& caption)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, caption)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->AddStretchSpacer();
    sizer->Add(new wxStaticText(this, wxID_ANY, caption), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 8);
    sizer->AddStretchSpacer();
    SetSizer(sizer);
}
