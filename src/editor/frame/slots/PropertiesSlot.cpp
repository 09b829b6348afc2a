/*
 * Builds the property pane, its last constructor argument fixed to true.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/inspector/properties/PropertyPane.h"

namespace PaneSlots {

wxWindow* MakePropertiesPane(wxWindow* parent, EditorApp* app) { return new PropertyPane(parent, app, true); }

} // namespace PaneSlots
