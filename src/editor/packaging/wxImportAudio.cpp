/*
 * Adds the class choice to the common list dialog and runs the two audio outputs. The queued
 * entries hold the real state and the radio buttons only mirror it: ShowOwnProperties reads the
 * selected entries into them, and OnClassSelected writes a click back. Both outputs read the
 * settings, run the import and report its result, ending the dialog only on success.
 */
#include "editor/packaging/wxImportAudio.h"

#include "editor/app/RootFolder.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Labels and stored values share one index with the radio buttons, so the arrays must keep the
// same order; "Default" is stored as an empty class.
const char* const kClassLabels[] = {"Default", "BGM", "Effect", "Vocal"};
const char* const kClassValues[] = {"", "bgm", "effect", "vocal"};

// The radio of a stored class (compared in lower case); anything else is "Default".
int ClassIndex(const std::string& cls)
{
    std::string lower = cls;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes beyond ASCII can be. "BGM" becomes "bgm" and gives 1.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 1; i < 4; ++i)
        if (lower == kClassValues[i]) return i;
    return 0;
}

} // namespace

wxImportAudio::wxImportAudio(wxWindow* parent) : ImportListDialog(parent, "Audio import wizard", 22)
{
    // Has to come first, since it creates `m_properties`; FinishLayout follows once the own row is
    // in place.
    BuildCommon("Assets\\Audio", false);
    wxWindow* box = m_properties->GetStaticBox();
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(new wxStaticText(box, wxID_ANY, "Class", wxDefaultPosition, wxSize(80, -1)), 0, wxALIGN_CENTER_VERTICAL);
    for (int i = 0; i < 4; ++i) {
        // The first radio opens the group and the later ones join it, including the hidden one
        // created right after the loop.
        m_classes[i] = new wxRadioButton(box, wxID_ANY, kClassLabels[i], wxDefaultPosition, wxDefaultSize,
                                         i == 0 ? wxRB_GROUP : 0);
        m_classes[i]->Disable();
        m_classes[i]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) { OnClassSelected(i); });
        row->Add(m_classes[i], 0, wxALL, 2);
    }
    m_noClass = new wxRadioButton(box, wxID_ANY, wxEmptyString);
    m_noClass->Hide();
    m_noClass->SetValue(true);
    row->Add(m_noClass);
    m_properties->Add(row, 0, wxALL, 2);
    FinishLayout();
}

const char* wxImportAudio::FileTypes() const
{
    return "Audio files (*.aiff;*.mp2;*.mp3;*.ogg;*.raw;*.wav;*.wma)|*.aiff;*.mp2;*.mp3;*.ogg;*.raw;*.wav;*.wma|"
           "Midi files (*.mid)|*.mid|Modules (*.it;*.s3m;*.xm)|*.mid;*.it;*.s3m;*.xm";
}

// A class is shown only if all selected entries agree: "bgm" twice selects radio 1, while "bgm"
// with "effect" leaves -1. Selecting the hidden radio then clears the four visible ones.
void wxImportAudio::ShowOwnProperties(const std::vector<int>& selected)
{
    int shown = -1;
    if (!selected.empty()) {
        const std::string& first = m_entries[size_t(selected.front())].cls;
        bool same = true;
        for (int row : selected) same = same && m_entries[size_t(row)].cls == first;
        if (same) shown = ClassIndex(first);
    }
    if (shown < 0)
        m_noClass->SetValue(true);
    else
        m_classes[shown]->SetValue(true);
    for (wxRadioButton* radio : m_classes) radio->Enable(!selected.empty());
}

void wxImportAudio::OnClassSelected(int index)
{
    // While `m_updating` is set, nothing is written to the entries.
    if (m_updating || index < 0 || index > 3) return;
    for (int row : Selection()) m_entries[size_t(row)].cls = kClassValues[index];
}

// Stops at the first entry without a name, so several of them still give one message. The two
// output methods do not run this check themselves.
bool wxImportAudio::CheckStart()
{
    for (const ImportFileEntry& entry : m_entries)
        if (entry.name.empty()) {
            ShowImportError(this, "Name is undefined for one or more files.\nCorrect this and try again.");
            return false;
        }
    return true;
}

void wxImportAudio::ImportToLibrary()
{
    assetimport::Settings settings;
    if (!m_settings.Read(this, settings, true)) return;
    WizardQuestions questions(this);
    const assetimport::ImportResult result =
        assetimport::ImportAudioToLibrary(GetRootFolder(), m_entries, settings, questions);
    // After a failure or an abort the wizard stays open with its entries, so the user can change
    // something and try again.
    if (ReportImportResult(this, result)) FinishWizard(this, wxID_OK);
}

void wxImportAudio::SaveAsPackage(const std::string& path)
{
    assetimport::Settings settings;
    // The library field is not read for a package, so an unusable library name does not block this
    // output.
    if (!m_settings.Read(this, settings, false)) return;
    const assetimport::ImportResult result = assetimport::SaveAudioPackage(m_entries, settings, path);
    if (ReportImportResult(this, result)) FinishWizard(this, wxID_OK);
}
