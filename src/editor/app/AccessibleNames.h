#pragma once
// Names for the accessibility tree: tools and buttons that show only a picture are named after their label or
// tooltip, and a field is tied to the label that describes it, so that a screen reader (and a test reading
// the tree) can tell the controls apart.
#include <string>

class wxStaticText;
class wxWindow;

namespace accessible {

// Once per process: every tool button and picture-only button is named, when it is first shown, after its
// label, or its tooltip text when it has no label. A name given explicitly is kept.
void NamePictureButtons();

// Ties the label to the field it describes: the field is named with the label's text (without a trailing
// colon) and the label points to it.
void TieLabel(wxStaticText* label, wxWindow* field);

// Names a control that no label describes.
void SetName(wxWindow* control, const std::string& name);

} // namespace accessible
