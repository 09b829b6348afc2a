/*
 * Lets the author name, describe and illustrate a project template and then writes it to the
 * templates folder. The source list and m_uids are filled together in the constructor; choosing an
 * entry renders that page into the preview, and OnSave takes the picture back out of the preview.
 * OnSave handles the messages and the closing, while SaveTemplate does the writing and leaves its
 * outcome in m_leftOut and m_lastError, which OnSave reads afterwards. The list must therefore
 * keep its order, and the two results are valid until the next save.
 */
#include "editor/packaging/ExportTemplateDlg.h"

#include "editor/app/AccessibleNames.h"
#include "editor/app/EditorApp.h"
#include "editor/app/EditorPackage.h"
#include "editor/app/RootFolder.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/frame/ImageWindow.h"
#include "editor/frame/ProgressDialog.h"
#include "engine/core/hcDebug.h"
#include "packaging/ProjectTemplate.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryManager.h"
#include "story/model/tesProjectManager.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/mstream.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

enum { kNameId = 1, kSaveId = 2, kSourceId = 3 };

} // namespace

ExportTemplateDlg::ExportTemplateDlg(wxWindow* parent, wxWindowID id, EditorApp* app)
    : wxDialog(parent, id, "Export project template"), m_app(app)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* nameLabel = new wxStaticText(this, wxID_ANY, "Template name");
    sizer->Add(nameLabel, 0, wxLEFT | wxTOP | wxRIGHT, 6);
    m_name = new wxTextCtrl(this, kNameId, "", wxDefaultPosition, wxSize(320, -1));
    accessible::TieLabel(nameLabel, m_name);
    sizer->Add(m_name, 0, wxEXPAND | wxALL, 6);
    auto* descriptionLabel = new wxStaticText(this, wxID_ANY, "Description");
    sizer->Add(descriptionLabel, 0, wxLEFT | wxRIGHT, 6);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    m_description = new wxTextCtrl(this, wxID_ANY, "", wxDefaultPosition, wxSize(200, 120), wxTE_MULTILINE);
    accessible::TieLabel(descriptionLabel, m_description);
    row->Add(m_description, 1, wxEXPAND | wxRIGHT, 6);
    auto* pictureColumn = new wxBoxSizer(wxVERTICAL);
    m_preview = new ImageWindow(this, wxID_ANY, wxDefaultPosition,
                                wxSize(tesProjectTemplate::kThumbnailWidth, tesProjectTemplate::kThumbnailHeight));
    // The window, these limits and the rendering in OnThumbnailSourceSelected share the template's
    // thumbnail size, so the preview shows the picture at the size it is rendered.
    m_preview->maxWidth = tesProjectTemplate::kThumbnailWidth;
    m_preview->maxHeight = tesProjectTemplate::kThumbnailHeight;
    pictureColumn->Add(m_preview);
    m_sources = new wxChoice(this, kSourceId, wxDefaultPosition, wxSize(tesProjectTemplate::kThumbnailWidth, -1));
    accessible::SetName(m_sources, "Thumbnail");
    pictureColumn->Add(m_sources, 0, wxTOP, 4);
    row->Add(pictureColumn);
    sizer->Add(row, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    m_save = new wxButton(this, kSaveId, " Save template ");
    buttons->Add(m_save, 0, wxALL, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, " Cancel "), 0, wxALL, 4);
    sizer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 4);
    SetSizerAndFit(sizer);

    // The picture sources: none, then every screen, then every page as "chapter, page".
    m_sources->Append("(No thumbnail)");
    if (m_app != nullptr) {
        tesStoryManager& story = m_app->GetStoryManager();
        // Each entry appended from here on needs one uid in the same order, so that list entry i
        // belongs to m_uids[i - 1]. With 2 screens and 3 pages, entry 3 is the first page and its
        // uid is m_uids[2].
        for (tesScreenPage* screen : story.GetScreens()) {
            m_sources->Append(wxString::FromUTF8(screen->GetName()));
            m_uids.push_back(static_cast<int32_t>(screen->GetUID()));
        }
        std::vector<tesPage*> pages;
        story.CollectPages(pages);
        for (tesPage* page : pages) {
            // A page may have no chapter; its entry then starts with the comma, as in ", Page 1".
            const std::string chapter = page->GetChapter() != nullptr ? page->GetChapter()->GetName() : std::string();
            m_sources->Append(wxString::FromUTF8(chapter + ", " + page->GetName()));
            m_uids.push_back(static_cast<int32_t>(page->GetUID()));
        }
    }
    m_sources->SetSelection(0);

    m_name->Bind(wxEVT_TEXT, &ExportTemplateDlg::OnNameChanged, this);
    m_save->Bind(wxEVT_BUTTON, &ExportTemplateDlg::OnSave, this);
    m_sources->Bind(wxEVT_CHOICE, &ExportTemplateDlg::OnThumbnailSourceSelected, this);
    m_name->ChangeValue(wxString::FromUTF8(tesProjectManager::Get()->GetName()));
    // ChangeValue sends no text event, so the handler is called by hand to give the Save button
    // its first state. It ignores the event's content, so an empty one will do.
    wxCommandEvent changed;
    OnNameChanged(changed);
}

void ExportTemplateDlg::OnNameChanged(wxCommandEvent&)
{
    // This stops only an empty name. A name of blanks enables the button and is turned down in
    // OnSave.
    m_save->Enable(!m_name->GetValue().empty());
}

void ExportTemplateDlg::OnThumbnailSourceSelected(wxCommandEvent&)
{
    const int selection = m_sources->GetSelection();
    // Entry 0 is "(No thumbnail)", and wxWidgets reports -1 when nothing is selected; both empty
    // the preview, so the template is saved without a picture.
    if (selection <= 0) {
        m_preview->Clear();
        return;
    }
    if (m_app == nullptr || size_t(selection - 1) >= m_uids.size()) return;
    // Pages are remembered by uid and looked up anew for each choice, so the dialog holds no page
    // pointers. A null result is caught below.
    tesPage* page = m_app->GetStoryManager().GetPageByUID(m_uids[size_t(selection - 1)]);
    gfx::Image picture;
    if (page == nullptr || !ThumbnailManager::Get()->RenderPageThumbnail(page, tesProjectTemplate::kThumbnailWidth,
                                                                         tesProjectTemplate::kThumbnailHeight, &picture,
                                                                         false))
        return;
    auto* image = new wxImage(picture.w, picture.h);
    for (int y = 0; y < picture.h; ++y)
        for (int x = 0; x < picture.w; ++x) {
            // The picture is stored row by row with 4 bytes a pixel. At a width of 128, pixel x =
            // 3, y = 2 starts at byte (2 * 128 + 3) * 4 = 1036. The fourth byte is not carried
            // over, so the preview is opaque.
            const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.w) + size_t(x)) * 4];
            image->SetRGB(x, y, p[0], p[1], p[2]);
        }
    m_preview->SetImage(image);
}

void ExportTemplateDlg::OnSave(wxCommandEvent&)
{
    const std::string name = m_name->GetValue().utf8_string();
    if (name.empty()) return;
    const std::string file = tesProjectTemplate::FileNameFor(name);
    if (file.empty()) {
        // A name of blanks alone would give the hidden file ".tst".
        LogWarning(hcDebug::Get(), "Template name \"%s\" cannot name a file", name.c_str());
        wxMessageDialog(this,
                        wxString::FromUTF8("The template name \"" + name +
                                           "\" cannot name a file: it needs more than blanks, and at most 200 bytes."),
                        "Error", wxOK | wxICON_ERROR)
            .ShowModal();
        return;
    }
    std::unique_ptr<wxImage> thumbnail;
    // The picture comes from the preview and is not rendered again, so the template gets what the
    // author sees. Without a bitmap the pointer stays null, which SaveTemplate takes as no
    // thumbnail.
    if (m_preview->GetBitmap() != nullptr) thumbnail = std::make_unique<wxImage>(m_preview->GetBitmap()->ConvertToImage());
    if (!SaveTemplate(file, name, m_description->GetValue().utf8_string(), thumbnail.get())) {
        // m_lastError is empty when the author declined to replace a file, and the message then
        // gives no reason.
        wxMessageDialog(this, wxString::FromUTF8("Failed to save template" + (m_lastError.empty() ? "" : "\n\n" + m_lastError)),
                        "Error", wxOK | wxICON_ERROR)
            .ShowModal();
        return;
    }
    std::string text = "Successfully saved project template";
    // Files left out do not make the save fail: the template exists, so the author gets the
    // success text with the list added and a warning icon.
    if (!m_leftOut.empty())
        text += "\n\nThese files could not be read and were left out:" + MissingList(m_leftOut) +
                "\n\nRead Editor.log.txt for further details.";
    wxMessageDialog(this, wxString::FromUTF8(text), "Project template",
                    wxOK | (m_leftOut.empty() ? wxICON_INFORMATION : wxICON_WARNING))
        .ShowModal();
    // EndModal may be called only while the dialog runs modally. Otherwise the return code is set
    // and the window is left as it is.
    if (IsModal()) EndModal(wxID_OK);
    else SetReturnCode(wxID_OK);
}

bool ExportTemplateDlg::SaveTemplate(const std::string& fileName, const std::string& name,
                                     const std::string& description, const wxImage* thumbnail)
{
    // Both results are cleared before the first return, so the getters never report an earlier
    // save.
    m_leftOut.clear();
    m_lastError.clear();
    if (m_app == nullptr) return false;
    const std::string folder = RootPath("Projects/Templates");
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The result of create_directories is not used, since it is also false when the folder already
    // exists. What counts is whether a folder is there afterwards. The error_code forms keep file
    // system errors from being thrown.
    if (!std::filesystem::is_directory(folder, ec)) {
        m_lastError = "The folder " + folder + " is missing and cannot be made.";
        LogError(hcDebug::Get(), "Failed to save template: %s", m_lastError.c_str());
        return false;
    }
    const std::string target = folder + "/" + fileName;
    // Asked before any content is gathered or the progress dialog opens, so a refusal leaves the
    // existing file untouched.
    if (std::filesystem::exists(target, ec)) {
        wxMessageDialog question(this, wxString::FromUTF8("A file '" + fileName + "' already exists. Overwrite it?"),
                                 "Confirm", wxYES_NO | wxICON_INFORMATION);
        if (question.ShowModal() != wxID_YES) return false;
    }

    tesProjectTemplate::Content content;
    content.name = name;
    content.description = description;
    content.rootFolder = GetRootFolder();
    content.writeThumbnails = [](hcXML* index) { WriteProjectThumbnails(index); };
    content.progress = [](float fraction, const std::string& message) { UpdateProgressDialog(fraction, message); };
    if (thumbnail != nullptr && thumbnail->IsOk()) {
        // The caller's image is const, so the bit depth is set on a copy. The option makes the PNG
        // handler write 8 bits per channel.
        wxImage png = thumbnail->Copy();
        png.SetOption("PngBitDepth", 8);
        wxMemoryOutputStream stream;
        // When encoding fails, thumbnailPng stays empty and the template is still written. The
        // buffer is sized first because CopyTo fills existing memory and does not enlarge it.
        if (png.SaveFile(stream, wxBITMAP_TYPE_PNG)) {
            content.thumbnailPng.resize(stream.GetSize());
            stream.CopyTo(content.thumbnailPng.data(), content.thumbnailPng.size());
        }
    }
    ShowProgressDialog(this, "Saving template", "");
    tesProjectTemplate::Report report;
    // Runs between showing and hiding the progress dialog, because content.progress updates that
    // dialog during the write.
    const bool written = tesProjectTemplate::WriteTemplate(m_app->GetStoryManager(), target, content, report);
    HideProgressDialog();
    // Taken over whether or not the write succeeded, so the list is also available after a
    // failure.
    m_leftOut = report.missing;
    if (!written) m_lastError = "Unable to write " + target + ": " + report.error;
    return written;
}
