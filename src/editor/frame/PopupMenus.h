#pragma once
// Shows the panes' context menus. A popup menu is modal: it waits for a click, which never comes in a test
// that drives a window with synthetic events, so tests replace the presenter with one that only records.
class wxMenu;
class wxWindow;

namespace PopupMenus {

using Presenter = void (*)(wxWindow* window, wxMenu* menu);

// Shows the menu at the pointer over the window (through the presenter when one is set).
void Show(wxWindow* window, wxMenu* menu);
// Null restores the toolkit's popup.
void SetPresenter(Presenter presenter);

} // namespace PopupMenus
