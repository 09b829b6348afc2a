/*
 * Builds the resource pane as a child of the given parent.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/panes/assets/ResourcePane.h"

namespace PaneSlots {

wxWindow* MakeAssetsPane(wxWindow* parent, EditorApp* app) { return new ResourcePane(parent, app); }

} // namespace PaneSlots
