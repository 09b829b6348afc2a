/*
 * Builds the action tab pane and the action catalogue for the frame; the catalogue takes no
 * application, so that argument goes unused.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/panes/actions/ActionCataloguePane.h"
#include "editor/panes/actions/ActionTabPane.h"

namespace PaneSlots {

wxWindow* MakeActionsPane(wxWindow* parent, EditorApp* app)
{
    return new ActionTabPane(parent, app);
}

wxWindow* MakeCataloguePane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new ActionCataloguePane(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize);
}

} // namespace PaneSlots
