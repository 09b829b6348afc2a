/*
 * Builds the script pane and the console pane, each a new child of the given parent working on the
 * application.
 */
#include "editor/frame/PaneSlots.h"

#include "editor/inspector/script/ConsolePane.h"
#include "editor/inspector/script/ScriptPane.h"

namespace PaneSlots {

wxWindow* MakeScriptPane(wxWindow* parent, EditorApp* app) { return new ScriptPane(parent, app); }

wxWindow* MakeConsolePane(wxWindow* parent, EditorApp* app) { return new ConsolePane(parent, app); }

} // namespace PaneSlots
