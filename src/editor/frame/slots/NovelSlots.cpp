/*
 * Builds the story pane and the screen pane, each a new child of the given parent working on the
 * application.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/panes/story/ScreenPane.h"
#include "editor/panes/story/StoryPane.h"

namespace PaneSlots {

wxWindow* MakeNovelPage(wxWindow* parent, EditorApp* app) { return new StoryPane(parent, app); }

wxWindow* MakeScreensPage(wxWindow* parent, EditorApp* app) { return new ScreenPane(parent, app); }

} // namespace PaneSlots
