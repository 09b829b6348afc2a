#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakeAssetsPane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Asset library");
}

} // namespace PaneSlots
