/*
 * Builds a modal form from the current project's header and writes it back on Apply. The
 * constructor copies the name, metadata and canvas size into text fields, and from then on the
 * fields hold the pending values. Choosing a preset only rewrites the two size fields, so Apply
 * has a single source for the canvas size. Apply checks everything before it writes anything, and
 * the dialog closes with OK only when it succeeds.
 */
#include "editor/frame/ProjectPane.h"

#include "editor/app/AccessibleNames.h"
#include "editor/app/EditorApp.h"
#include "editor/app/IconRegistry.h"
#include "engine/core/properties/PropertyText.h"
#include "story/model/tesProjectManager.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The ids connect the controls to the handlers bound at the end of the constructor, so they must
// differ from each other within this dialog.
constexpr int kNotebookId = 1;
constexpr int kApplyId = 2;
constexpr int kCancelId = 3;
constexpr int kPresetId = 4;
// The largest canvas side a project header keeps.
constexpr int kMaxCanvasSide = 4096;

const char* const kGenres[] = {"Adventure", "Comedy",       "Dating simulator", "Detective story", "Fantasy",
                               "History",   "Horror",       "Presentation",     "Role playing",    "Romance",
                               "School drama", "Science fiction", "Short story", "Thriller"};

// A missing entry simply shows as an empty field; Apply asks GetMeta again to tell missing from
// empty.
std::string Meta(const char* name)
{
    std::string text;
    tesProjectManager::Get()->GetMeta(name, text);
    return text;
}

// Lays a label and its control side by side, sharing the width 2 to 5 between margins of 4 pixels.
// The control must already be a child of the same parent as the label, since a sizer arranges the
// children of one window.
wxSizer* Row(wxWindow* parent, const char* label, wxWindow* control)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(4);
    auto* text = new wxStaticText(parent, wxID_ANY, label);
    accessible::TieLabel(text, control);
    row->Add(text, 2, wxEXPAND);
    row->Add(control, 5);
    row->AddSpacer(4);
    return row;
}

// The canvas side as the field gives it: its leading decimal number, 0 when it has none.
int LeadingNumber(const wxTextCtrl* field) { return property_text::ParseInt32(field->GetValue().utf8_string()); }

} // namespace

ProjectPane::ProjectPane(wxWindow* parent, wxWindowID id)
    : wxDialog(parent, id, "Novel properties", wxDefaultPosition, wxSize(640, 480), wxDEFAULT_DIALOG_STYLE, "dialog")
{
    // The dialog keeps the default icon when the registry has none for it.
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(IconRegistry::kNovelProperties)) SetIcon(*icon);
    tesProjectManager* project = tesProjectManager::Get();
    auto* notebook = new wxNotebook(this, kNotebookId, wxDefaultPosition, wxDefaultSize, 0, "notebook");
    auto* page = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    notebook->AddPage(page, "Project");

    // The fields are created in the order they appear, which is also the order the Tab key
    // follows.
    m_title = new wxTextCtrl(page, wxID_ANY, wxString::FromUTF8(project->GetName()), wxDefaultPosition, wxSize(200, -1));
    m_author = new wxTextCtrl(page, wxID_ANY, wxString::FromUTF8(Meta("author")), wxDefaultPosition, wxSize(150, -1));
    wxArrayString genres;
    for (const char* genre : kGenres) genres.Add(genre);
    m_genre = new wxComboBox(page, wxID_ANY, wxString::FromUTF8(Meta("genre")), wxDefaultPosition, wxDefaultSize, genres);
    wxArrayString presets;
    for (const char* preset : {"(No change)", "640 x 480", "800 x 600", "1024 x 768"}) presets.Add(preset);
    // The list starts at "(No change)" whatever the canvas size is, and it is not read by Apply;
    // only picking an entry has an effect.
    m_presets = new wxComboBox(page, kPresetId, "(No change)", wxDefaultPosition, wxDefaultSize, presets);
    const hcPoint canvas = project->GetCanvasSize();
    m_width = new wxTextCtrl(page, wxID_ANY, wxString::Format("%d", canvas.x), wxDefaultPosition, wxSize(75, -1));
    m_height = new wxTextCtrl(page, wxID_ANY, wxString::Format("%d", canvas.y), wxDefaultPosition, wxSize(75, -1));

    auto* custom = new wxBoxSizer(wxHORIZONTAL);
    custom->AddSpacer(4);
    auto* customLabel = new wxStaticText(page, wxID_ANY, "Custom size");
    accessible::TieLabel(customLabel, m_width);
    // One visible label serves two fields, so each gets a name of its own to tell width from
    // height.
    accessible::SetName(m_width, "Custom size: width");
    accessible::SetName(m_height, "Custom size: height");
    custom->Add(customLabel, 4, wxEXPAND);
    custom->Add(m_width, 5);
    custom->Add(m_height, 5);
    custom->AddSpacer(4);

    auto* rows = new wxBoxSizer(wxVERTICAL);
    rows->AddSpacer(16);
    rows->Add(Row(page, "Title", m_title), 1, wxEXPAND | wxALL, 4);
    rows->Add(Row(page, "Author(s)", m_author), 1, wxEXPAND | wxALL, 4);
    rows->Add(Row(page, "Genre", m_genre), 1, wxEXPAND | wxALL, 4);
    rows->Add(Row(page, "Canvas size", m_presets), 1, wxEXPAND | wxALL, 4);
    rows->Add(custom, 1, wxEXPAND | wxALL, 4);
    page->SetSizer(rows);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kApplyId, "Apply", wxDefaultPosition, wxSize(75, 21)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kCancelId, "Cancel", wxDefaultPosition, wxSize(75, 21)));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(notebook, 1, wxEXPAND | wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 4);
    // Fitting replaces the 640 by 480 passed to the base class with the smallest size that holds
    // the contents.
    SetSizerAndFit(sizer);

    // Button events travel up to the parent, so the dialog can catch them by id.
    Bind(wxEVT_BUTTON, &ProjectPane::OnApply, this, kApplyId);
    Bind(wxEVT_BUTTON, &ProjectPane::OnCancel, this, kCancelId);
    m_presets->Bind(wxEVT_COMBOBOX, &ProjectPane::OnCanvasPreset, this);
}

// The first failing check decides the message: a width of 0 with a height of 5000 is refused for
// the width. A side of 4096 passes and 4097 does not. A refusal leaves the project untouched and
// the dialog open.
bool ProjectPane::Apply()
{
    const int width = LeadingNumber(m_width);
    const int height = LeadingNumber(m_height);
    // The message below spells out 4096, so it has to change together with kMaxCanvasSide.
    const int limit = kMaxCanvasSide;
    const char* refusal = nullptr;
    if (width <= 0) refusal = "Canvas width must be a non-zero value";
    else if (height <= 0) refusal = "Canvas height must be a non-zero value";
    else if (width > limit || height > limit) refusal = "Canvas width and height must not exceed 4096";
    if (refusal != nullptr) {
        wxMessageBox(refusal, "Error", wxOK, this);
        return false;
    }
    tesProjectManager* project = tesProjectManager::Get();
    const std::string title = m_title->GetValue().utf8_string();
    const std::string author = m_author->GetValue().utf8_string();
    const std::string genre = m_genre->GetValue().utf8_string();
    std::string oldAuthor, oldGenre;
    // A missing entry counts as a change even when the field is empty, because the writes below
    // create it.
    const bool hadAuthor = project->GetMeta("author", oldAuthor);
    const bool hadGenre = project->GetMeta("genre", oldGenre);
    const hcPoint canvas = project->GetCanvasSize();
    // The comparison must run before the setters, which overwrite the old values it needs. Without
    // it, pressing Apply on an untouched form would mark the project as modified.
    const bool changed = title != project->GetName() || !hadAuthor || author != oldAuthor || !hadGenre ||
                         genre != oldGenre || canvas.x != width || canvas.y != height;
    project->SetName(title);
    project->SetMeta("author", author, false);
    project->SetMeta("genre", genre, false);
    project->SetCanvasSize({width, height});
    if (changed) {
        if (EditorApp* app = EditorApp::Get()) app->SetModified(true);
    }
    return true;
}

void ProjectPane::OnApply(wxCommandEvent& event)
{
    (void)event;
    // After a refusal the dialog stays open with the typed values, so the author can correct them.
    // EndModal requires that the dialog was run with ShowModal.
    if (Apply()) EndModal(wxID_OK);
}

void ProjectPane::OnCancel(wxCommandEvent& event)
{
    (void)event;
    EndModal(wxID_CANCEL);
}

void ProjectPane::OnCanvasPreset(wxCommandEvent& event)
{
    // The rows follow the preset list of the constructor without its first entry: index 2, "800 x
    // 600", reads row 1. A preset added there needs a row here and a higher bound in the check
    // below.
    static const char* const kSizes[][2] = {{"640", "480"}, {"800", "600"}, {"1024", "768"}};
    const int index = event.GetSelection();
    // Index 0 is "(No change)" and a negative index means no selection; both leave the size fields
    // alone.
    if (index < 1 || index > 3) return;
    // ChangeValue sets the text without sending a text event.
    m_width->ChangeValue(kSizes[index - 1][0]);
    m_height->ChangeValue(kSizes[index - 1][1]);
}
