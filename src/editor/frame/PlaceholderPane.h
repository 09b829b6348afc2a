#pragma once
// Holds a pane's place (in a dock slot or a notebook tab) until the pane itself is built: a plain panel that
// shows the pane's caption, so the arrangement, captions and toggles already work.
#include <wx/panel.h>

class PlaceholderPane : public wxPanel
{
public:
    PlaceholderPane(wxWindow* parent, const wxString& caption);
};
