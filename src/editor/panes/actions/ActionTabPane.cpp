#include "editor/panes/actions/ActionTabPane.h"

#include "editor/app/IconRegistry.h"
#include "editor/frame/tesAuiNotebook.h"
#include "editor/panes/actions/EventPane.h"

#include <wx/sizer.h>

namespace {

constexpr int kActionsIcon = 108;

} // namespace

ActionTabPane::ActionTabPane(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 320), 0, "panel")
{
    s_instance = this;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new tesAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxBORDER_NONE);
    m_eventPane = new EventPane(m_notebook, app);
    const wxIcon* icon = IconRegistry::Get()->GetIcon(kActionsIcon);
    m_notebook->AddPage(m_eventPane, "Actions", false, icon != nullptr ? wxBitmap(*icon) : wxBitmap());
    sizer->Add(m_notebook, 1, wxEXPAND);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
}

ActionTabPane::~ActionTabPane()
{
    // The event pane goes first, while the notebook and this window still exist around it.
    if (m_eventPane != nullptr) {
        const int page = m_notebook->GetPageIndex(m_eventPane);
        if (page != wxNOT_FOUND) m_notebook->RemovePage(size_t(page));
        m_eventPane->Destroy();
        m_eventPane = nullptr;
    }
    if (s_instance == this) s_instance = nullptr;
}

void ActionTabPane::ShowTab(int tab, bool notify)
{
    // The Actions tab is the only view so far: there is no other view to carry the selection over to.
    (void)notify;
    if (tab < 0 || size_t(tab) >= m_notebook->GetPageCount() || m_notebook->GetSelection() == tab) return;
    m_notebook->SetSelection(size_t(tab));
}

bool ActionTabPane::IsAuthorModeShown() const { return m_notebook->GetSelection() == kAuthorModeTab; }
