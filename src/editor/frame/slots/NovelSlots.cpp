#include "editor/frame/PaneSlots.h"

#include "editor/panes/story/StoryPane.h"
#include "editor/frame/PlaceholderPane.h"

namespace PaneSlots {

wxWindow* MakeNovelPage(wxWindow* parent, EditorApp* app) { return new StoryPane(parent, app); }

wxWindow* MakeScreensPage(wxWindow* parent, EditorApp* app)
{
    (void)app;
    return new PlaceholderPane(parent, "Screens");
}

} // namespace PaneSlots
