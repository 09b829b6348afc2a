#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"
#include "editor/panes/actions/ActionCataloguePane.h"

namespace PaneSlots {

wxWindow* MakeActionsPane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Action window");
}

wxWindow* MakeCataloguePane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new ActionCataloguePane(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
}

} // namespace PaneSlots
