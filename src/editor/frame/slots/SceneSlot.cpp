/*
 * Builds the layers pane as the scene page's window.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/panes/layers/LayersPane.h"

namespace PaneSlots {

wxWindow* MakeScenePage(wxWindow* parent, EditorApp* app)
{
    return new LayersPane(parent, app);
}

} // namespace PaneSlots
