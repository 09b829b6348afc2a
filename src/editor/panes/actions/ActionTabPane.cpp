/*
 * Hosts two views of one action list in a notebook and carries the selection from one to the
 * other. Before a page change the action selected in the event pane is recorded; afterwards the
 * writer is taken to it, or, in the other direction, the writer's current action goes to the event
 * pane and the inspector. That hand-over is muted while m_building is set, as it is during
 * construction, destruction and a silent switch. The writer is given its list by the event pane,
 * so the event pane is made first and outlives it.
 */
#include "editor/panes/actions/ActionTabPane.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/IconRegistry.h"
#include "editor/frame/PopupMenus.h"
#include "editor/frame/tesAuiNotebook.h"
#include "editor/panes/StoredFont.h"
#include "editor/panes/actions/EventPane.h"
#include "editor/panes/writer/DialogueWriter.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "story/actions/tesAction.h"

#include <wx/fontdlg.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

constexpr int kActionsIcon = 108;
constexpr int kAuthorModeIcon = 58;
const char* const kWriterFontSetting = "WriterFont";

wxBitmap TabIcon(int slot)
{
    const wxIcon* icon = IconRegistry::Get()->GetIcon(slot);
    // With no icon the tab gets an empty bitmap, as there is nothing to dereference.
    return icon != nullptr ? wxBitmap(*icon) : wxBitmap();
}

} // namespace

ActionTabPane::ActionTabPane(wxWindow* parent, EditorApp* app)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(250, 320), 0, "panel")
{
    // Get returns this window from here on, while its panes are still null, so code that runs
    // during construction has to test them.
    s_instance = this;
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_building = true;
    m_notebook = new tesAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                    wxAUI_NB_BOTTOM | wxAUI_NB_TAB_MOVE | wxBORDER_NONE);
    m_eventPane = new EventPane(m_notebook, app);
    m_writer = new wxDialogueWriter(m_notebook, kWriterId);
    // The pages are added in the order of kActionsTab and kAuthorModeTab, which ShowTab uses as
    // page indexes.
    m_notebook->AddPage(m_eventPane, "Actions", false, TabIcon(kActionsIcon));
    m_notebook->AddPage(m_writer, "Author mode", false, TabIcon(kAuthorModeIcon));
    sizer->Add(m_notebook, 1, wxEXPAND);

    wxFont font;
    if (ReadStoredFont(EditorConfig::Get()->GetString(kWriterFontSetting, ""), "writer", font))
        m_writer->SetWriterFont(font);
    SetSizer(sizer);
    sizer->SetSizeHints(this);
    m_writer->SetActionList(m_eventPane->GetEditedList());
    m_building = false;

    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, [this](wxAuiNotebookEvent& event) {
        m_selectedBeforeSwitch = m_eventPane != nullptr ? m_eventPane->GetSelectedAction() : nullptr;
        event.Skip();
    });
    m_notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &ActionTabPane::OnPageChanged, this);
    Bind(wxEVT_KEY_DOWN, &ActionTabPane::OnKeyDown, this);
    Bind(wxEVT_DW_SELECTION_CHANGED, [this](wxCommandEvent& event) { m_eventPane->SelectActionFromWriter(event); },
         kWriterId);
    Bind(
        wxEVT_DW_CONTEXT_MENU,
        [this](wxCommandEvent&) {
            wxMenu* menu = BuildWriterMenu();
            PopupMenus::Show(this, menu);
            delete menu;
        },
        kWriterId);
    // One binding covers the ids 10 to 15. A new writer command needs an id in that range or a
    // binding of its own.
    Bind(wxEVT_MENU, &ActionTabPane::OnWriterCommand, this, kChangeWriterFont, kWriterCopyUnformatted);
}

ActionTabPane::~ActionTabPane()
{
    // Removing a page can make the notebook select the other one, and OnPageChanged must not work
    // with half-dismantled views.
    m_building = true;
    // The writer lets go of the list first; then the event pane goes, while the notebook and this window
    // still exist around it.
    if (m_writer != nullptr) {
        m_writer->SetActionList(nullptr);
        const int page = m_notebook->GetPageIndex(m_writer);
        // RemovePage takes the page out of the notebook but leaves the window alive, which is why
        // Destroy follows.
        if (page != wxNOT_FOUND) m_notebook->RemovePage(size_t(page));
        m_writer->Destroy();
        m_writer = nullptr;
    }
    if (m_eventPane != nullptr) {
        const int page = m_notebook->GetPageIndex(m_eventPane);
        if (page != wxNOT_FOUND) m_notebook->RemovePage(size_t(page));
        m_eventPane->Destroy();
        m_eventPane = nullptr;
    }
    // The test leaves the pointer alone when another window has registered itself in the meantime.
    if (s_instance == this) s_instance = nullptr;
}

void ActionTabPane::ShowTab(int tab, bool notify)
{
    if (tab < 0 || size_t(tab) >= m_notebook->GetPageCount() || m_notebook->GetSelection() == tab) return;
    // The earlier value is put back instead of false, so a silent switch made while the flag is
    // already up does not lower it too soon. The flag has to cover SetSelection, which raises the
    // page events before it returns.
    const bool building = m_building;
    if (!notify) m_building = true;
    m_notebook->SetSelection(size_t(tab));
    m_building = building;
}

bool ActionTabPane::IsAuthorModeShown() const
{
    return m_writer != nullptr && m_notebook->GetSelection() == m_notebook->GetPageIndex(m_writer);
}

void ActionTabPane::OnPageChanged(wxAuiNotebookEvent& event)
{
    event.Skip();
    if (m_building || m_writer == nullptr) return;
    if (!IsAuthorModeShown()) {
        // A hand-made event sends the writer's action down the same path as a live selection
        // change in the writer.
        wxCommandEvent selection(wxEVT_DW_SELECTION_CHANGED, kWriterId);
        selection.SetClientData(m_writer->GetCurrentAction());
        m_eventPane->SelectActionFromWriter(selection);
        // SelectActionFromWriter empties the inspector and does not fill it again, so the action
        // is announced after that call. In the reverse order the inspector would end up empty.
        hcPropertyNotifier::Get()->NotifyAll(&hcObserver<hcPropertyNotifier>::OnOwnerSelected,
                                             static_cast<hcPropertyOwner*>(m_writer->GetCurrentAction()));
        return;
    }
    // The action selected before the switch: showing the writer may focus it, and its focus announces its
    // own paragraph to the list.
    m_writer->SelectAction(m_selectedBeforeSwitch, false);
    m_writer->RefreshFromActions();
    m_writer->SetFocus();
}

void ActionTabPane::OnKeyDown(wxKeyEvent& event)
{
    // The key is skipped even after a switch, so later handlers still see F11.
    if (event.GetKeyCode() == WXK_F11) ShowTab(IsAuthorModeShown() ? kActionsTab : kAuthorModeTab, true);
    event.Skip();
}

wxMenu* ActionTabPane::BuildWriterMenu()
{
    auto* menu = new wxMenu;
    menu->Append(kChangeWriterFont, "Change font...");
    menu->AppendSeparator();
    menu->Append(kWriterCopy, "Copy\tCtrl+C")->Enable(m_writer->HasSelection(false));
    menu->Append(kWriterCopyUnformatted, "Copy (unformatted)")->Enable(m_writer->HasSelection(true));
    menu->Append(kWriterCut, "Cut\tCtrl+X")->Enable(m_writer->HasSelection(false));
    const bool canPaste = m_writer->CanPaste();
    menu->Append(kWriterPaste, "Paste\tCtrl+V")->Enable(canPaste);
    menu->Append(kWriterPasteParagraphs, "Paste as paragraphs\tCtrl+Shift+V")->Enable(canPaste);
    return menu;
}

void ActionTabPane::OnWriterCommand(wxCommandEvent& event)
{
    switch (event.GetId()) {
    case kChangeWriterFont: ChangeWriterFont(); break;
    case kWriterCopy: m_writer->Copy(); break;
    case kWriterCopyUnformatted: m_writer->CopyUnformatted(); break;
    case kWriterCut: m_writer->Cut(); break;
    case kWriterPaste: m_writer->Paste(); break;
    case kWriterPasteParagraphs: m_writer->PasteAsParagraphs(); break;
    default: event.Skip(); break;
    }
}

void ActionTabPane::ChangeWriterFont()
{
    wxFontData data;
    data.SetInitialFont(m_writer->GetWriterFont());
    // Only the font is taken from the dialog, so its effects, such as colour and underline, are
    // switched off.
    data.EnableEffects(false);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() != wxID_OK) return;
    const wxFont font = dialog.GetFontData().GetChosenFont();
    m_writer->SetWriterFont(font);
    // Stored at once, in the native description that the constructor reads back through
    // ReadStoredFont. A cancelled dialog has returned by now and changes neither the font nor the
    // setting.
    EditorConfig::Get()->Set(kWriterFontSetting, font.GetNativeFontInfoDesc().utf8_string());
}
