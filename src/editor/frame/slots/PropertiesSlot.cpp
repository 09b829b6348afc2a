#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakePropertiesPane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Property inspector");
}

} // namespace PaneSlots
