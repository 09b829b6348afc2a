/*
 * Edits one actor in place through a pointer the dialog keeps. The constructor builds the controls
 * from the member's values and, if the member has appearance markup, fills a preview drawn off
 * screen. Colour and gender handlers write to the member straight away, while the name passes
 * through ApplyName when OK is pressed, and a refused name keeps the dialog open. Cancel therefore
 * leaves the name alone but does not undo the other two, and the member must outlive the dialog.
 */
#include "editor/panes/cast/CastMemberDialog.h"

#include "editor/app/IconRegistry.h"
#include "editor/app/ThumbnailManager.h"
#include "editor/frame/ImageWindow.h"
#include "engine/core/Conversions.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "engine/scene/hcContainer.h"
#include "platform/gfx/Device.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesPageBackground.h"
#include "story/model/tesProjectManager.h"

#include <wx/colordlg.h>
#include <wx/combobox.h>

#include <memory>

namespace {

enum
{
    kSwatchId = 2,
    kGenderId = 3,
    kOkId = 4,
};

} // namespace

wxColour CastSwatchColour(const hcColor& colour)
{
    // 0.5 gives 127, as 127.5 is cut down. Testing the ends before the cast matters, since
    // converting an out-of-range float to unsigned char is undefined.
    const auto channel = [](float value) {
        // Written so that a NaN fails both tests and gives 0.
        if (!(value > 0)) return static_cast<unsigned char>(0);
        if (!(value < 1)) return static_cast<unsigned char>(255);
        return static_cast<unsigned char>(value * 255);
    };
    return wxColour(channel(colour.r), channel(colour.g), channel(colour.b));
}

CastMemberDialog::CastMemberDialog(wxWindow* parent, tesCastMember* member, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxSize(320, 240), wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX,
               "dialog"),
      m_member(member)
{
    m_name = new wxTextCtrl(this, wxID_ANY, wxString::FromUTF8(member->m_name), wxDefaultPosition, wxSize(200, -1), 0,
                            wxDefaultValidator, "text");
    m_swatch = new wxPanel(this, kSwatchId, wxDefaultPosition, wxSize(50, 18), wxBORDER_SIMPLE);
    m_swatch->SetBackgroundColour(CastSwatchColour(member->m_color));
    m_swatch->Bind(wxEVT_LEFT_DOWN, &CastMemberDialog::OnColourClicked, this);
    const wxString genders[] = {"Undefined", "Male", "Female"};
    m_gender = new wxComboBox(this, kGenderId, wxEmptyString, wxDefaultPosition, wxDefaultSize, 3, genders,
                              wxCB_READONLY, wxDefaultValidator, "comboBox");
    // Choices follow the stored number: 0 Undefined, 1 Male, 2 Female. Another stored value leaves
    // the box without a selection and stays on the member until a choice is made.
    if (member->m_gender >= 0 && member->m_gender <= 2) m_gender->SetSelection(member->m_gender);
    m_gender->Enable(member->HasMarkup());
    m_gender->Bind(wxEVT_COMBOBOX, &CastMemberDialog::OnGenderSelected, this);
    // Without markup m_preview stays null, and the layout and drawing below test it.
    if (member->HasMarkup()) {
        m_preview = new ImageWindow(this, wxID_ANY, wxDefaultPosition, wxSize(kPreviewWidth, kPreviewHeight),
                                    wxBORDER_STATIC);
        m_preview->backgroundColour = *wxWHITE;
    }

    auto* fields = new wxBoxSizer(wxVERTICAL);
    const auto addField = [&](const wxString& label, wxWindow* control, int flags, long labelStyle = 0) {
        fields->Add(new wxStaticText(this, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, labelStyle), 0, flags);
        fields->Add(2, 2);
        fields->Add(control, 0, flags);
        fields->Add(4, 4);
    };
    addField("Name", m_name, wxEXPAND);
    addField("Text color  ", m_swatch, wxEXPAND);
    addField("Gender  ", m_gender, 0, wxALIGN_RIGHT);

    auto* content = new wxBoxSizer(wxHORIZONTAL);
    content->Add(4, 4);
    if (m_preview != nullptr) content->Add(m_preview, 0, wxALL, 4);
    content->Add(fields, 1, wxEXPAND | wxALL, 4);
    if (m_preview == nullptr) content->Add(4, 4);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* ok = new wxButton(this, kOkId, " OK ");
    ok->Bind(wxEVT_BUTTON, &CastMemberDialog::OnOK, this);
    buttons->Add(ok);
    buttons->Add(4, 4);
    buttons->Add(new wxButton(this, wxID_CANCEL, " Cancel "));
    // OK has its own id rather than wxID_OK, so the dialog must be told which button is the
    // affirmative one.
    SetAffirmativeId(kOkId);

    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(content, 0, wxEXPAND);
    outer->Add(4, 4);
    outer->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxBOTTOM, 8);
    SetMinSize(wxSize(320, -1));
    SetSizerAndFit(outer);
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(5)) SetIcon(*icon);

    if (m_preview != nullptr) {
        gfx::Image picture;
        if (RenderPreview(member->GetMarkup(), picture)) {
            auto image = std::make_unique<wxImage>(picture.w, picture.h);
            image->InitAlpha();
            for (int y = 0; y < picture.h; ++y)
                for (int x = 0; x < picture.w; ++x) {
                    const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.w) + size_t(x)) * 4];
                    image->SetRGB(x, y, p[0], p[1], p[2]);
                    image->SetAlpha(x, y, 255);
                }
            m_preview->maxWidth = kPreviewWidth;
            m_preview->maxHeight = kPreviewHeight;
            // release hands the image to the preview window, so nothing here deletes it.
            m_preview->SetImage(image.release());
        } else {
            LogWarning(hcDebug::Get(), "Cast: no preview of actor \"%s\": its appearance makes no object",
                       member->m_id.c_str());
        }
    }
}

bool CastMemberDialog::RenderPreview(const hcXML& markup, gfx::Image& out)
{
    hcDirectXDevice* directX = hcDirectXDevice::Get();
    gfx::Device* device = directX != nullptr ? directX->GetD3DDevice() : nullptr;
    if (device == nullptr) return false;
    // The modal dialog runs its own event loop: the scene view's context is made current for the drawing.
    device->Host().MakeCurrent();

    // CreateEngineObject takes markup it could change, so it works on a copy and the member's own
    // stays as it is.
    hcXML copy;
    copy.AssignFrom(markup);
    hcObject* actor = tesObjectFactory::Get()->CreateEngineObject(&copy);
    if (actor == nullptr) return false;
    hcContainer container(nullptr, "");
    container.AddChild(actor);
    // Standing on the preview's bottom edge, centred, a full-height actor filling the preview's height.
    const Vector2 size = actor->GetSize();
    // Position and pivot are set at scale 1, with the pivot at the bottom centre of the unscaled
    // size. It lands on (80, 200), the middle of the lower edge, and the later scaling leaves the
    // feet there.
    actor->SetScale(1.0f);
    actor->SetPositionXY(kPreviewWidth / 2.0f, float(kPreviewHeight));
    actor->SetPivot(Vector2(size.x / 2, size.y));
    container.SetSizeXY(float(kPreviewWidth), float(kPreviewHeight));
    const int canvasHeight = tesProjectManager::Get()->GetCanvasSize().y;
    // Maps the canvas height to the preview height: with a canvas 800 high the factor is 200 / 800
    // = 0.25, so an actor 800 high fills the preview and a smaller one stays in proportion.
    // Without a positive height the factor is 1, which avoids a division by zero.
    actor->SetScale(canvasHeight > 0 ? float(kPreviewHeight) / float(canvasHeight) : 1.0f);

    // A white area with a grey floor on its lower half, drawn before the actor.
    hcOverlayRenderer underlay;
    underlay.Begin(device, 8);
    underlay.AddFilledRect(Vector2(0, 0), Vector2(float(kPreviewWidth), float(kPreviewHeight)), hcColor(1, 1, 1, 1));
    const hcColor floor(160 / 255.0f, 160 / 255.0f, 160 / 255.0f, 1);
    // The floor covers y 100 to 200, blending between white and 160 grey.
    underlay.AddGradientRect(hcRectF{0, kPreviewHeight / 2.0f, float(kPreviewWidth), float(kPreviewHeight)}, 2,
                             hcColor(1, 1, 1, 1), floor);
    tesPageBackground background;
    const bool drawn = ThumbnailManager::Get()->RenderThumbnail(&container, &background, -1, kPreviewWidth,
                                                                kPreviewHeight, &out, &underlay);
    // The result is held in drawn so that the children are removed whether or not the rendering
    // worked.
    container.RemoveAllChildren(true);
    return drawn;
}

// Works on the trimmed text, so a name of blanks counts as empty. Refusal leaves the member's old
// name, and the false result stops OnOK from closing.
bool CastMemberDialog::ApplyName()
{
    const std::string name = Trim(m_name->GetValue().utf8_string());
    if (name.empty()) {
        LogWarning(hcDebug::Get(), "Cast: an actor needs a name; the empty name was refused");
        wxMessageDialog(this, "An actor needs a name: dialogue lines name their speaker by it.", "Error",
                        wxOK | wxICON_ERROR)
            .ShowModal();
        return false;
    }
    m_member->m_name = name;
    return true;
}

// Scales the other way from CastSwatchColour: 51 is stored as 51 / 255 = 0.2. The swatch takes the
// picked colour itself, not the stored one read back.
void CastMemberDialog::ApplyColour(const wxColour& colour)
{
    m_member->m_color.r = colour.Red() / 255.0f;
    m_member->m_color.g = colour.Green() / 255.0f;
    m_member->m_color.b = colour.Blue() / 255.0f;
    m_swatch->SetBackgroundColour(colour);
    m_swatch->Refresh();
}

void CastMemberDialog::OnColourClicked(wxMouseEvent& event)
{
    (void)event;
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(CastSwatchColour(m_member->m_color));
    wxColourDialog dialog(this, &data);
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() == wxID_OK) ApplyColour(dialog.GetColourData().GetColour());
    Refresh();
}

void CastMemberDialog::OnGenderSelected(wxCommandEvent& event)
{
    const int index = event.GetSelection();
    // An index outside 0 to 2, such as -1 for no selection, leaves the stored value alone.
    if (index >= 0 && index <= 2) m_member->m_gender = index;
}

void CastMemberDialog::OnOK(wxCommandEvent& event)
{
    (void)event;
    // A modal result of wxID_OK therefore means that the member's name is not empty.
    if (ApplyName()) EndModal(wxID_OK);
}
