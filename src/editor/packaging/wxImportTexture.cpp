/*
 * Lets the user edit the crop size and marks of queued pictures, then imports the queue or saves
 * it as a package. The entries in m_entries hold the real values: ShowOwnProperties copies the
 * selected ones into the controls, and OnCropChanged and OnFlagClicked write edits back. Both
 * import methods read the settings, open the progress dialog, run the work with Options(), and
 * leave it to Finish to close the progress dialog and report. The constructor adds its controls
 * between BuildCommon and FinishLayout.
 */
#include "editor/packaging/wxImportTexture.h"

#include "editor/app/RootFolder.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/ProgressDialog.h"
#include "engine/core/hcDebug.h"
#include "packaging/ImageConversion.h"
#include "platform/os/StoredPath.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <cstring>
#include <memory>
#include <optional>

#include <cstdlib>

namespace {

// The field's leading digits after an optional sign, as a size: the sign is dropped, no digits give 0.
unsigned ReadSize(const wxString& text)
{
    const std::string value = text.utf8_string();
    size_t at = 0;
    while (at < value.size() && (value[at] == ' ' || value[at] == '\t')) ++at;
    if (at < value.size() && (value[at] == '-' || value[at] == '+')) ++at;
    unsigned long long number = 0;
    for (; at < value.size() && value[at] >= '0' && value[at] <= '9'; ++at) {
        number = number * 10 + unsigned(value[at] - '0');
        // Capping at every digit keeps the next multiplication within 64 bits however long the
        // text is. "5000000000" ends as 4294967295, while "-12px" gives 12 because reading stops
        // at the first character that is not a digit.
        if (number > 0xFFFFFFFFull) number = 0xFFFFFFFFull;
    }
    return static_cast<unsigned>(number);
}

// The selected rows index entries directly, so each must be a valid position. Marks of true, true
// and false show as undetermined, because the third differs from the first; an empty selection
// shows as unchecked. Setting the state from code raises no check box event, so OnFlagClicked does
// not run.
void ShowFlag(wxCheckBox* box, const std::vector<ImportFileEntry>& entries, const std::vector<int>& selected,
              bool ImportFileEntry::*flag)
{
    if (selected.empty()) {
        box->Set3StateValue(wxCHK_UNCHECKED);
        return;
    }
    const bool first = entries[size_t(selected.front())].*flag;
    bool same = true;
    for (int row : selected) same = same && entries[size_t(row)].*flag == first;
    box->Set3StateValue(!same ? wxCHK_UNDETERMINED : first ? wxCHK_CHECKED : wxCHK_UNCHECKED);
}

} // namespace

wxImportTexture::wxImportTexture(wxWindow* parent) : ImportListDialog(parent, "Image import wizard", 17)
{
    BuildCommon("Assets\\Textures", true);

    auto* previewBox = new wxStaticBoxSizer(wxVERTICAL, m_assetsPage, "Preview");
    m_preview = new ImageWindow(previewBox->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxSize(128, 96));
    // These limits also bound the picture ShowOwnProperties asks LoadPreviewImage for, so changing
    // them changes the decoded size as well as the window's.
    m_preview->maxWidth = 128;
    m_preview->maxHeight = 96;
    m_showPreview = new wxCheckBox(previewBox->GetStaticBox(), wxID_ANY, "Show preview");
    m_showPreview->SetValue(true);
    previewBox->Add(m_preview, 0, wxALL, 2);
    previewBox->Add(m_showPreview, 0, wxALL, 2);
    m_underList->Insert(0, previewBox, 0, wxALL, 4);

    wxWindow* box = m_properties->GetStaticBox();
    auto* crop = new wxBoxSizer(wxHORIZONTAL);
    crop->Add(new wxStaticText(box, wxID_ANY, "Crop size", wxDefaultPosition, wxSize(80, -1)), 0, wxALIGN_CENTER_VERTICAL);
    m_cropWidth = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    m_cropHeight = new wxTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(60, -1));
    crop->Add(m_cropWidth, 0, wxRIGHT, 4);
    crop->Add(m_cropHeight, 0);
    m_properties->Add(crop, 0, wxALL, 2);
    auto flag = [&](const char* label) {
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(box, wxID_ANY, label, wxDefaultPosition, wxSize(80, -1)), 0, wxALIGN_CENTER_VERTICAL);
        // The third state is for code only: without wxCHK_ALLOW_3RD_STATE_FOR_USER a click cannot
        // choose it, so it appears just when the selected entries disagree.
        auto* check = new wxCheckBox(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
        row->Add(check, 0);
        m_properties->Add(row, 0, wxALL, 2);
        return check;
    };
    m_background = flag("Background");
    m_hidden = flag("Hidden");
    // Nothing is selected yet; ShowOwnProperties enables these controls once there are rows to
    // edit.
    for (wxWindow* control : std::initializer_list<wxWindow*>{m_cropWidth, m_cropHeight, m_background, m_hidden})
        control->Disable();

    // The order matters: Options() reads index 1 as JPEG and anything else as PNG.
    const wxString formats[] = {"PNG", "JPEG"};
    m_format = new wxChoice(m_settings.page, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, formats);
    m_format->SetSelection(0);
    m_settings.AddRow("Convert GIF-files to", m_format);
    m_thumbnails = new wxCheckBox(m_settings.page, wxID_ANY, wxEmptyString);
    m_thumbnails->SetValue(true);
    m_settings.AddRow("Generate thumbnails  ", m_thumbnails, true);

    m_cropWidth->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCropChanged(true); });
    m_cropHeight->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnCropChanged(false); });
    m_hidden->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFlagClicked(true); });
    m_background->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFlagClicked(false); });
    FinishLayout();
}

const char* wxImportTexture::FileTypes() const
{
    return "JPEG and PNG files (*.jpg; *.png)|*.jpg;*.jpeg;*.png|Animated GIF (*.gif)|*.gif|DirectX texture (*.dds)|*.dds|"
           "Targa image (*.tga)|*.tga|Windows bitmap (*.bmp)|*.bmp|All files (*.*)|*.*";
}

ImportFileEntry wxImportTexture::MakeFileEntry(const std::string& path) const
{
    return assetimport::MakeTextureEntry(path);
}

namespace {

// The picture as the toolkit's image: colours and, when some pixel is not opaque, an alpha channel.
std::unique_ptr<wxImage> ToWxImage(const gfx::Image& picture)
{
    // The new image is left uncleared because the loop below writes every pixel.
    auto image = std::make_unique<wxImage>(picture.w, picture.h, false);
    unsigned char* rgb = image->GetData();
    const bool alpha = HasTransparentPixels(picture);
    if (alpha) image->InitAlpha();
    unsigned char* a = alpha ? image->GetAlpha() : nullptr;
    for (size_t i = 0, n = size_t(picture.w) * size_t(picture.h); i < n; ++i) {
        // The source has four bytes per pixel and the target three, with alpha in its own array.
        // For pixel 2, bytes 8 to 10 go to 6 to 8 of the colours, and byte 11 goes to a[2].
        std::memcpy(rgb + i * 3, &picture.rgba[i * 4], 3);
        if (a != nullptr) a[i] = picture.rgba[i * 4 + 3];
    }
    return image;
}

} // namespace

void wxImportTexture::ShowOwnProperties(const std::vector<int>& selected)
{
    const bool one = selected.size() == 1;
    // A size of 0 is shown as an empty field, and ReadSize turns an empty field back into 0, so
    // the value survives the round trip.
    auto size = [](unsigned value) { return value == 0 ? wxString() : wxString::Format("%u", value); };
    // Sizes are shown and editable for a single row only. ChangeValue raises no text event, so
    // filling the fields does not write back through OnCropChanged.
    m_cropWidth->ChangeValue(one ? size(m_entries[size_t(selected.front())].width) : wxString());
    m_cropHeight->ChangeValue(one ? size(m_entries[size_t(selected.front())].height) : wxString());
    m_cropWidth->Enable(one);
    m_cropHeight->Enable(one);
    ShowFlag(m_hidden, m_entries, selected, &ImportFileEntry::hidden);
    ShowFlag(m_background, m_entries, selected, &ImportFileEntry::background);
    m_hidden->Enable(!selected.empty());
    m_background->Enable(!selected.empty());
    if (one && m_showPreview->GetValue()) {
        // Decoded within the conversion's limits and kept only at the size the window shows.
        const std::optional<gfx::Image> picture = LoadPreviewImage(m_entries[size_t(selected.front())].source,
                                                                   m_preview->maxWidth, m_preview->maxHeight);
        // release() gives up ownership, so the unique_ptr does not free the image handed to
        // SetImage. If decoding fails, the window is cleared rather than left showing the previous
        // picture.
        if (picture) m_preview->SetImage(ToWxImage(*picture).release());
        else m_preview->Clear();
    } else {
        m_preview->Clear();
    }
}

void wxImportTexture::OnCropChanged(bool width)
{
    const std::vector<int> selected = Selection();
    // m_updating marks changes that do not come from the user; they must not be stored in the
    // entry. With no row selected there is no entry to write to.
    if (m_updating || selected.empty()) return;
    ImportFileEntry& entry = m_entries[size_t(selected.front())];
    (width ? entry.width : entry.height) = ReadSize((width ? m_cropWidth : m_cropHeight)->GetValue());
}

void wxImportTexture::OnFlagClicked(bool hidden)
{
    if (m_updating) return;
    wxCheckBox* box = hidden ? m_hidden : m_background;
    const bool value = box->Get3StateValue() == wxCHK_CHECKED;
    // The one value goes to every selected row, so a mixed selection becomes uniform: with marks
    // true and false, a box that now reads checked sets both to true.
    for (int row : Selection()) (hidden ? m_entries[size_t(row)].hidden : m_entries[size_t(row)].background) = value;
}

bool wxImportTexture::CheckStart()
{
    // An unnamed entry is the only thing that makes this return false. The check comes first, so
    // the conversion notices below are not shown for a queue that cannot start.
    for (const ImportFileEntry& entry : m_entries)
        if (entry.name.empty()) {
            ShowImportError(this, "Name is null for one or more textures.\nCorrect this before trying again.");
            return false;
        }
    bool bmp = false, gif = false;
    // The extensions are gathered over the whole queue first, so each notice appears at most once
    // however many files it concerns.
    for (const ImportFileEntry& entry : m_entries) {
        const std::string extension = platform::os::LowerFileExtension(assetimport::FileNameOf(entry.source));
        bmp = bmp || extension == "bmp";
        gif = gif || extension == "gif";
    }
    if (bmp)
        wxMessageBox("Any BMP-files will be automatically converted to PNG due to better disk space efficiency.",
                     "Conversion", wxOK | wxICON_INFORMATION, this);
    if (gif)
        wxMessageBox("Any GIF-files will be automatically converted to a Tessivo compatible format.\n"
                     "Conversion will take longer and results may wary.",
                     "Conversion", wxOK | wxICON_INFORMATION, this);
    return true;
}

assetimport::TextureOptions wxImportTexture::Options() const
{
    assetimport::TextureOptions options;
    options.format = m_format->GetSelection() == 1 ? ImageFormat::Jpeg : ImageFormat::Png;
    options.thumbnails = m_thumbnails->GetValue();
    // Conversions run off the GUI thread, with their own progress and a Cancel button.
    wxImportTexture* self = const_cast<wxImportTexture*>(this);
    // The callback keeps a plain pointer to this dialog, so the options must not outlive it. Both
    // callers pass them as a temporary that lasts for the import call.
    options.runConversion = [self](const std::string& file, const assetimport::ConversionJob& job) {
        return RunConversion(self, file, job);
    };
    return options;
}

bool wxImportTexture::Finish(const assetimport::TextureResult& result)
{
    // Closed before any message box opens, and on failure as well as success, since both import
    // methods open the progress dialog before they come here.
    HideProgressDialog();
    if (!result.keptAsPng.empty()) {
        std::string list;
        for (const std::string& file : result.keptAsPng) list += "\n" + file;
        const std::string text = "These pictures have transparent pixels, which JPEG cannot keep; they were saved as PNG:" + list;
        // The text goes through "%s" because it contains file names, and a percent sign in one
        // would otherwise be read as a format.
        LogWarning(hcDebug::Get(), "%s", text.c_str());
        wxMessageBox(wxString::FromUTF8(text), "Conversion", wxOK | wxICON_INFORMATION, this);
    }
    return ReportImportResult(this, result);
}

void wxImportTexture::ImportToLibrary()
{
    assetimport::Settings settings;
    if (!m_settings.Read(this, settings, true)) return;
    WizardQuestions questions(this);
    // Opened only after the settings were read, so the early return above leaves no progress
    // dialog behind. From here on Finish has to run to close it.
    ShowProgressDialog(this, "Importing assets", "");
    const assetimport::TextureResult result = assetimport::ImportTexturesToLibrary(
        GetRootFolder(), m_entries, settings, Options(), questions,
        [](float share, const std::string& what) { UpdateProgressDialog(share, what); });
    if (Finish(result)) FinishWizard(this, wxID_OK);
}

void wxImportTexture::SaveAsPackage(const std::string& path)
{
    assetimport::Settings settings;
    if (!m_settings.Read(this, settings, false)) return;
    WizardQuestions questions(this);
    ShowProgressDialog(this, "Compressing assets", "");
    const assetimport::TextureResult result = assetimport::SaveTexturePackage(
        m_entries, settings, Options(), path, questions,
        [](float share, const std::string& what) { UpdateProgressDialog(share, what); });
    // As in the library import, a report that returns false leaves the wizard open with its queue.
    if (Finish(result)) FinishWizard(this, wxID_OK);
}
