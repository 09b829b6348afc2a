#include "editor/frame/PaneSlots.h"

#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakeScriptPane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Script editor");
}

wxWindow* MakeConsolePane(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Console window");
}

} // namespace PaneSlots
