/*
 * Puts a markup editor into a modal dialog that ends with OK only after a check of the text. The
 * editor's delayed change event switches the Apply button, while OnApply runs the full check and
 * shows the message when it fails. GetMarkup parses the current text again. Placement and zoom
 * pass through EditorConfig: they are read during construction, once the editor exists, and
 * written back in the destructor.
 */
#include "editor/inspector/markup/wxEditXMLDialog.h"

#include "editor/app/EditorConfig.h"
#include "editor/app/IconRegistry.h"
#include "editor/inspector/markup/MarkupSource.h"
#include "editor/inspector/markup/wxTMLEditor.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"

#include <wx/button.h>
#include <wx/display.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include <algorithm>

namespace {

// Also the id carried by the editor's change event, by which the constructor binds
// OnMarkupChanged.
constexpr int kEditorId = 0;
constexpr int kApplyId = 1;
constexpr int kCancelId = 2;
constexpr int kDialogIcon = 120;
// The text control's own zoom range (its zoom commands stop there): a larger stored value would make the text
// unreadably large.
constexpr int kMinZoom = -10;
constexpr int kMaxZoom = 20;

// A stored rectangle moved (and if need be shrunk) into the work area of a display it overlaps, or of the
// primary display when it overlaps none (a display that is gone would leave the dialog out of reach).
wxRect KeepOnDisplay(const wxRect& stored)
{
    int index = wxNOT_FOUND;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        if (wxDisplay(i).GetGeometry().Intersects(stored)) {
            index = static_cast<int>(i);
            break;
        }
    }
    // The work area leaves out the taskbar, which the full geometry used for the overlap test
    // includes.
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
    wxRect rect = stored;
    // The inner max keeps the bounds in order, as std::clamp requires.
    rect.width = std::clamp(rect.width, 1, std::max(1, area.width));
    rect.height = std::clamp(rect.height, 1, std::max(1, area.height));
    // Relies on the width clamped above, which keeps the right bound from falling left of the
    // area. With an area from 0 to 1920, a dialog 600 wide stored at 1800 moves to 1320.
    rect.x = std::clamp(rect.x, area.x, area.x + area.width - rect.width);
    rect.y = std::clamp(rect.y, area.y, area.y + area.height - rect.height);
    return rect;
}

} // namespace

wxEditXMLDialog::wxEditXMLDialog(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, "TessivoML editor", pos, size, style, "dialog")
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_editor = new wxTMLEditor(this, kEditorId, wxDefaultPosition, wxDefaultSize, 9, 0);
    m_editor->SetTemplates(true);
    m_editor->SetWordWrap(true);
    m_apply = new wxButton(this, kApplyId, " Apply ");
    auto* cancel = new wxButton(this, kCancelId, " Cancel ");

    sizer->Add(m_editor, 1, wxEXPAND);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_apply);
    buttons->Add(4, 4);
    buttons->Add(cancel);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxTOP | wxBOTTOM, 4);
    SetSizer(sizer);

    RestoreGeometry();
    Layout();
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(kDialogIcon)) SetIcon(*icon);

    m_apply->Bind(wxEVT_BUTTON, &wxEditXMLDialog::OnApply, this);
    cancel->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); });
    Bind(wxEVT_MARKUP_CHANGED, &wxEditXMLDialog::OnMarkupChanged, this, kEditorId);
    // Escape closes an open completion list before it closes the dialog.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && m_editor->GetTextControl()->AutoCompActive()) {
            m_editor->GetTextControl()->AutoCompCancel();
            return;
        }
        // Without this, the hook would swallow the keys before the text control gets them.
        event.Skip();
    });
}

// Saves after a cancelled run as well. The child windows are destroyed later, by the base class,
// so the editor can still report its zoom.
wxEditXMLDialog::~wxEditXMLDialog()
{
    EditorConfig* config = EditorConfig::Get();
    const wxRect rect = GetRect();
    config->SetInt("TMLDialog-X", rect.x);
    config->SetInt("TMLDialog-Y", rect.y);
    config->SetInt("TMLDialog-Width", rect.width);
    config->SetInt("TMLDialog-Height", rect.height);
    config->SetInt("TMLDialog-Zoom", m_editor->GetZoom());
}

void wxEditXMLDialog::RestoreGeometry()
{
    const EditorConfig* config = EditorConfig::Get();
    // Until a first dialog has stored its values, the position and size given to the constructor
    // stay.
    if (!config->Contains("TMLDialog-X") || !config->Contains("TMLDialog-Zoom")) return;
    const wxRect stored(config->GetInt("TMLDialog-X"), config->GetInt("TMLDialog-Y"),
                        config->GetInt("TMLDialog-Width"), config->GetInt("TMLDialog-Height"));
    const wxRect rect = KeepOnDisplay(stored);
    if (rect != stored)
        LogNotice(hcDebug::Get(), "TessivoML editor: stored position %d,%d (%d x %d) moved onto the screen", stored.x,
                  stored.y, stored.width, stored.height);
    Move(rect.GetPosition());
    SetSize(rect.GetSize());
    m_editor->SetZoom(std::clamp(config->GetInt("TMLDialog-Zoom"), kMinZoom, kMaxZoom));
}

void wxEditXMLDialog::SetMarkup(const hcXML* markup)
{
    m_editor->SetMarkupUtf8("", false, false);
    if (markup) m_editor->SetMarkupUtf8(markup->ToString(), false, false);
}

bool wxEditXMLDialog::GetMarkup(hcXML& target) const
{
    return ReadMarkupSource(m_editor->GetMarkupUtf8(false), target);
}

void wxEditXMLDialog::OnApply(wxCommandEvent&)
{
    const std::string problem = CheckMarkupSource(m_editor->GetMarkupUtf8(false));
    if (!problem.empty()) {
        LogWarning(hcDebug::Get(), "Unable to apply object source: %s", problem.c_str());
        wxMessageBox(wxString::FromUTF8(problem), "Unable to apply object source", wxOK | wxICON_ERROR, this);
        return;
    }
    EndModal(wxID_OK);
}

// Arrives with the editor's delay after the last edit. Any text at all enables the button, since
// validity is judged only in OnApply.
void wxEditXMLDialog::OnMarkupChanged(wxCommandEvent&)
{
    const bool enable = !m_editor->IsEmpty();
    if (m_apply->IsEnabled() != enable) m_apply->Enable(enable);
}
