#pragma once
// The modal dialog that sets up one actor: its name, the colour its name is shown in, its gender, and a
// preview of its appearance when it has one. Colour and gender change on the member at once, the name when
// OK is pressed; the caller decides what happens to the member when the dialog ends.
#include <wx/dialog.h>

#include <string>

class ImageWindow;
class hcColor;
class hcXML;
class tesCastMember;
class wxComboBox;
class wxPanel;
class wxColour;
class wxTextCtrl;
namespace gfx {
struct Image;
}

// An actor's text colour as the cast shows it: red, green and blue each times 255, truncated, opaque. A stored
// component outside 0 to 1 (a hand-edited project) shows as its nearest end; one that is not a number as 0.
wxColour CastSwatchColour(const hcColor& colour);

class CastMemberDialog : public wxDialog
{
public:
    static constexpr int kPreviewWidth = 160;
    static constexpr int kPreviewHeight = 200;

    CastMemberDialog(wxWindow* parent, tesCastMember* member, const wxString& title);

    // The actor of the appearance markup standing on a white area over a grey floor, 160 x 200, drawn
    // off screen through the scene view's device. False when the markup makes no object or nothing can draw.
    static bool RenderPreview(const hcXML& markup, gfx::Image& out);

    // Takes the name field's text (trimmed) as the member's name. An empty name is refused with a message:
    // an actor without a name has an empty id, which no dialogue line can name. True when taken.
    bool ApplyName();
    // Sets the member's colour (red, green and blue; alpha kept) and the swatch.
    void ApplyColour(const wxColour& colour);

    wxTextCtrl* GetNameField() const { return m_name; }
    wxComboBox* GetGenderChoice() const { return m_gender; }
    wxPanel* GetSwatch() const { return m_swatch; }
    ImageWindow* GetPreview() const { return m_preview; }

private:
    void OnColourClicked(wxMouseEvent& event);
    void OnGenderSelected(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);

    tesCastMember* m_member;
    wxTextCtrl* m_name = nullptr;
    wxComboBox* m_gender = nullptr;
    wxPanel* m_swatch = nullptr;
    ImageWindow* m_preview = nullptr;
};
