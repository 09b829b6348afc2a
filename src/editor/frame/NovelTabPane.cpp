/*
 * Holds the story outline, the screens and the scene's layers as three tabs of one notebook that
 * is kept as large as the pane. The tab arrangement passes through as text, which MainFrame stores
 * with a workspace and hands back on loading.
 */
#include "editor/frame/NovelTabPane.h"

#include "editor/app/IconRegistry.h"
#include "editor/frame/PaneSlots.h"
#include "editor/frame/tesAuiNotebook.h"

#include <wx/sizer.h>

// The notebook is a child of this pane and the pages are made with the notebook as parent, so the
// toolkit destroys them together and no destructor is needed.
NovelTabPane::NovelTabPane(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 320), 0, "panel")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_notebook = new tesAuiNotebook(this, 0, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_TOP | wxAUI_NB_TAB_SPLIT | wxAUI_NB_TAB_MOVE |
                                        wxAUI_NB_SCROLL_BUTTONS | wxNO_BORDER);
    // The pages in index order: 0 the story outline, 1 the screens, 2 the scene's layers.
    m_notebook->AddPage(PaneSlots::MakeNovelPage(m_notebook, app), "Novel", false, IconBitmap(29));
    m_notebook->AddPage(PaneSlots::MakeScreensPage(m_notebook, app), "Screens", false, IconBitmap(103));
    m_notebook->AddPage(PaneSlots::MakeScenePage(m_notebook, app), "Scene", false, IconBitmap(36));
    sizer->Add(m_notebook, 0, wxEXPAND);
    SetSizer(sizer);
    Bind(wxEVT_SIZE, &NovelTabPane::OnSize, this);
}

std::string NovelTabPane::SavePerspective() { return m_notebook->SavePerspective(); }

void NovelTabPane::LoadPerspective(const std::string& text) { m_notebook->LoadPerspective(text); }

// The event is not skipped, so its handling ends here.
void NovelTabPane::OnSize(wxSizeEvent& event)
{
    (void)event;
    // The notebook fills the pane (the sizer alone would keep its height).
    m_notebook->SetSize(GetClientSize());
}
