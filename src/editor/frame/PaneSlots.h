#pragma once
// The panes of the main panel and the pages of the story window are made here, one source file per pane
// family (src/editor/frame/slots/), so each pane is tied into the main panel at one place of its own.
// A pane not built yet is a placeholder that shows its caption.
class EditorApp;
class wxWindow;

namespace PaneSlots {

// Pages of the story window (NovelTabPane), in tab order.
wxWindow* MakeNovelPage(wxWindow* parent, EditorApp* app);   // story outline
wxWindow* MakeScreensPage(wxWindow* parent, EditorApp* app); // screens
wxWindow* MakeScenePage(wxWindow* parent, EditorApp* app);   // the current page's layers

// Dock panes of the main panel.
wxWindow* MakeAssetsPane(wxWindow* parent, EditorApp* app);
wxWindow* MakeScriptPane(wxWindow* parent, EditorApp* app);
wxWindow* MakeConsolePane(wxWindow* parent, EditorApp* app);
wxWindow* MakeActionsPane(wxWindow* parent, EditorApp* app);
wxWindow* MakeCataloguePane(wxWindow* parent, EditorApp* app);
wxWindow* MakePropertiesPane(wxWindow* parent, EditorApp* app);
wxWindow* MakeCastPane(wxWindow* parent, EditorApp* app);

} // namespace PaneSlots
