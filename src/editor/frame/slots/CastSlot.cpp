/*
 * Builds the cast window as a child of the parent.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/panes/cast/CastWindow.h"

namespace PaneSlots {

wxWindow* MakeCastPane(wxWindow* parent, EditorApp* app) { return new CastWindow(parent, app); }

} // namespace PaneSlots
