#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakeCastPane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Cast manager");
}

} // namespace PaneSlots
