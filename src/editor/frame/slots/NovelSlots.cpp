#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakeNovelPage(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Novel");
}

wxWindow* MakeScreensPage(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Screens");
}

} // namespace PaneSlots
