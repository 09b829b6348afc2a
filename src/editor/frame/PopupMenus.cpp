/*
 * Routes each context menu through one function, which hands it to the presenter set for the whole
 * process, or to the window itself when none is set.
 */
#include "editor/frame/PopupMenus.h"

#include <wx/menu.h>
#include <wx/window.h>

namespace {
PopupMenus::Presenter g_presenter = nullptr;
}

namespace PopupMenus {

void Show(wxWindow* window, wxMenu* menu)
{
    if (window == nullptr || menu == nullptr) return;
    if (g_presenter != nullptr) g_presenter(window, menu);
    else window->PopupMenu(menu);
}

void SetPresenter(Presenter presenter) { g_presenter = presenter; }

} // namespace PopupMenus
