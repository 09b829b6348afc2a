/*
 * Builds a titled, collapsible group of property rows and carries values both ways between the
 * properties and their controls. AddProperty makes a control to suit the property's type and a
 * wrapper that loads it; FinishRows then sizes the group and sets m_ready. While m_ready is false,
 * control events are ignored, so filling or refreshing a control is not taken for an edit. An edit
 * travels from the control by its index to the property and leaves as a posted
 * wxEVT_PROPERTY_CHANGED. The properties are borrowed: DetachProperties must be called before they
 * go while the rows still exist.
 */
#include "editor/inspector/properties/PropertyContainer.h"

#include "editor/app/IconRegistry.h"
#include "editor/inspector/properties/ConditionEditor.h"
#include "editor/inspector/properties/DynamicPicker.h"
#include "editor/inspector/properties/PropertyEvents.h"
#include "engine/core/hcColor.h"
#include "engine/core/hcDebug.h"
#include "engine/core/properties/PropertyRowValues.h"
#include "engine/core/properties/hcPropColor.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/dynamic/tesPropDynamic.h"

#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/dcbuffer.h>
#include <wx/slider.h>

#include <algorithm>

namespace {

const wxColour kReadOnlyText(128, 128, 128);

wxColour RowBackground(const hcProperty* property)
{
    const property_rows::RowColour c = property_rows::SplitRowColour(property->GetBackgroundColor());
    return wxColour(c.red, c.green, c.blue);
}

// The foreground that stays readable on the row colour (dark GTK themes would otherwise give light text).
wxColour RowForeground(const wxColour& background)
{
    return property_rows::NeedsLightCaption(background.Red(), background.Green(), background.Blue()) ? *wxWHITE
                                                                                                     : *wxBLACK;
}

// The caller must have checked that the property is a colour, as the cast is not tested. Alpha is
// left out, and a property without a colour shows white.
wxColour SwatchColour(const hcProperty* property)
{
    const hcColor* colour = static_cast<const hcPropColor*>(property)->GetColor();
    if (colour == nullptr) return *wxWHITE;
    return wxColour(property_rows::ColourByte(colour->r), property_rows::ColourByte(colour->g),
                    property_rows::ColourByte(colour->b));
}

// Read-only combo boxes select the matching choice (none when nothing matches); editable ones take the text.
void SetComboValue(wxComboBox* box, const std::string& value)
{
    const wxString text = wxString::FromUTF8(value);
    if (box->HasFlag(wxCB_READONLY)) {
        const int index = box->FindString(text, true);
        box->SetSelection(index);
    } else {
        // ChangeValue raises no text event, so showing a value does not come back through OnText.
        box->ChangeValue(text);
    }
}

// Joins one property to one control so that the container can load any row the same way. It owns
// neither: the control belongs to its parent window and the property is borrowed.
template <class Control>
class PropertyControl : public PropertyControlBase
{
public:
    PropertyControl(hcProperty* property, Control* control) : m_property(property), m_control(control) {}
    wxWindow* GetControl() const override { return m_control; }
    hcProperty* GetProperty() const override { return m_property; }
    // Refresh brings the property up to date with its owner before Load shows it. Load alone shows
    // whatever the property holds at the moment.
    void UpdateFromProperty() override
    {
        m_property->Refresh();
        Load();
    }

protected:
    hcProperty* m_property;
    Control* m_control;
};

class PropertyControlTextBox : public PropertyControl<wxTextCtrl>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        const std::string text = m_property->ToString();
        const bool multiLine = m_control->IsMultiLine();
        if (!multiLine && text.size() > wxPropertyContainer::kMaxLineText) {
            // Too long to edit in one line: shown cut and read-only, the stored value untouched.
            m_control->ChangeValue(wxString::FromUTF8(text.substr(0, wxPropertyContainer::kMaxLineText)) + wxString::FromUTF8("\xE2\x80\xA6"));
            // Runs the first time a long text is met. Afterwards the box is no longer editable, so
            // later refreshes do not log the warning again; a property that was read-only from the
            // start is cut without it.
            if (m_control->IsEditable()) {
                m_control->SetEditable(false);
                m_control->SetForegroundColour(kReadOnlyText);
                const std::string reason = "\"" + m_property->GetName() + "\" holds " + std::to_string(text.size()) +
                                           " characters, too long to edit here; it is kept unchanged";
                m_control->SetToolTip(wxString::FromUTF8(reason));
                LogWarning(hcDebug::Get(), "%s", reason.c_str());
            }
            return;
        }
        // Equal text is left alone, since setting it again would move the caret of someone typing
        // during a refresh.
        if (m_control->GetValue().utf8_string() != text) m_control->ChangeValue(wxString::FromUTF8(text));
    }
};

class PropertyControlCheckBox : public PropertyControl<wxCheckBox>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        m_control->SetValue(m_property->GetBool());
    }
};

class PropertyControlSlider : public PropertyControl<wxSlider>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        const int position = property_rows::SliderPosition(m_property->GetFloat());
        // A value outside the range is shown at the nearest end, for example position 130 at 100
        // on a slider from 0 to 100; the property itself is not changed by this.
        m_control->SetValue(std::clamp(position, m_control->GetMin(), m_control->GetMax()));
    }
};

class PropertyControlComboBox : public PropertyControl<wxComboBox>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        SetComboValue(m_control, m_property->ToString());
    }
};

class PropertyControlColor : public PropertyControl<wxColorCtrl>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        m_control->SetColour(SwatchColour(m_property));
    }
};

class PropertyControlCondition : public PropertyControl<wxSimpleConditionListBox>
{
public:
    using PropertyControl::PropertyControl;
    // The list received its condition when it was created, so it can rebuild its rows without the
    // property.
    void Load() override { m_control->UpdateRows(); }
};

class PropertyControlDynamic : public PropertyControl<wxDynamicPropComboBox>
{
public:
    using PropertyControl::PropertyControl;
    void Load() override
    {
        m_control->SetDisplayValue(wxString::FromUTF8(m_property->ToString()));
    }
    // The value box keeps its own property pointer and stores picks itself, without passing the
    // container's m_ready test, so it has to be cut off separately.
    void Detach() override { m_control->SetProperty(nullptr); }
};

} // namespace

// ---- wxClickPanel, wxColorCtrl, wxTextCtrlEx ----

wxClickPanel::wxClickPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style)
{
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
        wxCommandEvent click(wxEVT_CLICK_PANEL_CLICKED, GetId());
        click.SetEventObject(this);
        // Posted, so the handler, which may open a modal dialog, runs after the mouse press has
        // been dealt with.
        wxPostEvent(GetEventHandler(), click);
    });
}

wxColorCtrl::wxColorCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxClickPanel(parent, id, pos, size),
      m_font(wxFontInfo(9).Family(wxFONTFAMILY_DEFAULT))
{
    // The buffered paint DC requires this style; it also leaves the whole background to OnPaint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &wxColorCtrl::OnPaint, this);
}

void wxColorCtrl::SetColour(const wxColour& colour)
{
    m_colour = colour;
    // Red 255, green 128 and blue 0 give "#FF8000".
    m_caption = wxString::Format("#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    Refresh();
}

wxColour wxColorCtrl::GetTextColour(const wxColour& colour)
{
    return property_rows::NeedsLightCaption(colour.Red(), colour.Green(), colour.Blue()) ? *wxWHITE : *wxBLACK;
}

void wxColorCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(wxBrush(m_colour));
    dc.DrawRectangle(0, 0, size.x, size.y);
    dc.SetFont(m_font);
    const wxSize text = dc.GetTextExtent(m_caption);
    dc.SetTextForeground(GetTextColour(m_colour));
    dc.DrawText(m_caption, (size.x - text.x) / 2 + 4, (size.y - text.y) / 2 + 1);
    // The outline is drawn a second time without a filling, because a wide caption may have run
    // over it.
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(0, 0, size.x, size.y);
    // The four corner pixels take the background colour, which makes the swatch look slightly
    // rounded.
    dc.SetPen(wxPen(GetBackgroundColour(), 1));
    dc.DrawPoint(0, 0);
    dc.DrawPoint(size.x - 1, 0);
    dc.DrawPoint(0, size.y - 1);
    dc.DrawPoint(size.x - 1, size.y - 1);
}

wxTextCtrlEx::wxTextCtrlEx(wxWindow* parent, wxWindowID id, const wxString& value, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxTextCtrl(parent, id, value, pos, size, style, wxDefaultValidator, name)
{
    Bind(wxEVT_CHAR, &wxTextCtrlEx::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &wxTextCtrlEx::OnKeyDown, this);
}

// Turns Tab into a move to the next control, Shift+Tab into a move back, and marks it as a window
// change with Ctrl. If nobody handles the move, the key goes on to the text box.
void wxTextCtrlEx::OnChar(wxKeyEvent& event)
{
    if (event.GetKeyCode() != WXK_TAB) {
        event.Skip();
        return;
    }
    wxNavigationKeyEvent navigation;
    navigation.SetFromTab(true);
    navigation.SetDirection(!event.ShiftDown());
    navigation.SetWindowChange(event.ControlDown());
    navigation.SetEventObject(this);
    if (!GetEventHandler()->ProcessEvent(navigation)) event.Skip();
}

void wxTextCtrlEx::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Ctrl+Enter or Alt+Enter asks for a dialogue line and is consumed, so no line break is typed.
    // Plain Enter and combinations with Shift stay with the text box.
    if ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && (event.ControlDown() || event.AltDown()) &&
        !event.ShiftDown()) {
        wxCommandEvent request(wxEVT_DIALOGUE_LINE_REQUEST, GetId());
        request.SetEventObject(this);
        wxPostEvent(GetEventHandler(), request);
        return;
    }
    event.Skip();
}

// ---- wxPropertyContainer ----

wxPropertyContainer::wxPropertyContainer(wxWindow* parent, wxWindowID id, const wxString& title,
                                         const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxTAB_TRAVERSAL, "panel"),
      m_title(title),
      m_titleFont(wxFontInfo(10).Family(wxFONTFAMILY_DEFAULT).Italic())
{
    m_titled = !title.empty();
    m_rows = new wxBoxSizer(wxVERTICAL);
    m_outer = new wxBoxSizer(wxVERTICAL);
    {
        wxClientDC dc(this);
        dc.SetFont(m_titleFont);
        // Measured on a sample whose letters reach below the baseline, so the bar's height does
        // not depend on the title's own letters.
        m_titleHeight = dc.GetTextExtent(wxString::FromUTF8("\xC3\x85" "Agjy")).y;
    }
    if (m_titled) {
        m_rows->AddSpacer(m_titleHeight + 2);
        // Keeps room for the title bar when collapsing takes m_rows, and the spacer in it, out of
        // the outer sizer.
        m_outer->SetMinSize(-1, m_titleHeight + 2);
    } else {
        m_rows->AddSpacer(2);
    }
    m_outer->Add(m_rows, 0, wxEXPAND | wxALL, 3);
    SetSizer(m_outer);
    m_properties.reserve(8);
    SetBackgroundStyle(wxBG_STYLE_PAINT);

    Bind(wxEVT_PAINT, &wxPropertyContainer::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &wxPropertyContainer::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, &wxPropertyContainer::OnLeftDClick, this);
    Bind(wxEVT_SIZE, &wxPropertyContainer::OnSize, this);
    // A focused row must not make the pane jump: the event stops here.
    Bind(wxEVT_CHILD_FOCUS, [](wxChildFocusEvent&) {});
    // Drawing stays off until FinishRows, so the rows do not appear one by one. m_frozen records
    // that a Thaw is still owed.
    Freeze();
    m_frozen = true;
}

wxPropertyContainer::~wxPropertyContainer()
{
    // The wrappers are the container's own. The controls are child windows and go with it, and the
    // properties are not deleted here.
    for (PropertyControlBase* control : m_controls) delete control;
    if (m_collapsed) delete m_rows; // detached from the outer sizer, so nobody else deletes it
    // Balances the constructor's Freeze when FinishRows was never called.
    if (m_frozen) Thaw();
}

// Returns false for a null property and true otherwise, even for a type that gets no control.
bool wxPropertyContainer::AddProperty(hcProperty* property)
{
    if (property == nullptr) return false;
    // The option of a row's first property tells how many following properties join its row. With
    // option 2 the next two calls add their controls beside the first one, without captions, and
    // their own options are not read.
    if (m_joinCountdown > 0) {
        --m_joinCountdown;
    } else {
        m_currentRow = new wxBoxSizer(wxHORIZONTAL);
        auto* caption = new wxStaticText(this, wxID_ANY, wxString::FromUTF8(property->GetName()), wxDefaultPosition,
                                         wxDefaultSize, wxALIGN_RIGHT, "staticText");
        m_rowWindows.push_back(caption);
        // Controls have proportion 2, so the caption keeps a third of the shared width: option 0
        // gives 1 against 2, and option 2 gives 3 against three controls with 6. A negative option
        // counts as 0.
        m_currentRow->Add(caption, std::max(0, property->GetOption()) + 1);
        m_currentRow->AddSpacer(8);
        m_rows->Add(m_currentRow, 0, wxEXPAND);
        m_joinCountdown = std::max(0, property->GetOption());
    }

    // This is the place the property will take in m_properties, and the handlers below keep it in
    // place of a pointer. It holds because both vectors grow together at the end, and a type
    // without a control returns before either grows.
    const int index = static_cast<int>(m_properties.size());
    const bool readOnly = property->IsReadOnly();
    wxWindow* control = nullptr;
    PropertyControlBase* wrapper = nullptr;
    switch (property->GetType()) {
    case PROPERTY_INT:
    case PROPERTY_FLOAT:
    case PROPERTY_STRING:
    case PROPERTY_ANGLE:
    case PROPERTY_LONG_STRING: {
        const bool longText = property->GetType() == PROPERTY_LONG_STRING;
        const long style = wxBORDER_STATIC | (longText ? (wxTE_MULTILINE | wxHSCROLL) : 0);
        auto* box = new wxTextCtrlEx(this, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(-1, longText ? 64 : 18), style, "text");
        // Read-only text can still be selected and copied; AddControl leaves this grey as it is.
        if (readOnly) {
            box->SetEditable(false);
            box->SetForegroundColour(kReadOnlyText);
        }
        box->Bind(wxEVT_TEXT, [this, index](wxCommandEvent& e) { OnText(index, e.GetString()); });
        control = box;
        wrapper = new PropertyControlTextBox(property, box);
        break;
    }
    case PROPERTY_BOOL: {
        auto* check = new wxCheckBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                     wxDefaultValidator, "check");
        if (readOnly) check->Disable();
        check->Bind(wxEVT_CHECKBOX, [this, index](wxCommandEvent& e) { OnCheckBox(index, e.IsChecked()); });
        control = check;
        wrapper = new PropertyControlCheckBox(property, check);
        break;
    }
    case PROPERTY_ENUM:
    case PROPERTY_STRING_ENUM: {
        const bool stringEnum = property->GetType() == PROPERTY_STRING_ENUM;
        const std::vector<std::string>& choices = stringEnum
                                                      ? static_cast<hcPropStringEnum*>(property)->GetChoices()
                                                      : static_cast<hcPropEnum*>(property)->GetChoices();
        wxArrayString texts;
        for (const std::string& choice : choices) texts.Add(wxString::FromUTF8(choice));
        long style = wxBORDER_SIMPLE | wxCB_DROPDOWN;
        // A plain enum accepts nothing but its choices. A string enum that can be edited also
        // takes typed text, which is why it gets the text handler below as well.
        if (!stringEnum || readOnly) style |= wxCB_READONLY;
        auto* box = new wxComboBox(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, texts, style,
                                   wxDefaultValidator, "comboBox");
        if (readOnly && !stringEnum) box->Disable();
        box->Bind(wxEVT_COMBOBOX, [this, index](wxCommandEvent& e) { OnComboBox(index, e.GetSelection()); });
        if (stringEnum && !readOnly)
            box->Bind(wxEVT_TEXT, [this, index](wxCommandEvent& e) { OnText(index, e.GetString()); });
        control = box;
        wrapper = new PropertyControlComboBox(property, box);
        break;
    }
    case PROPERTY_COLOR: {
        auto* swatch = new wxColorCtrl(this, wxID_ANY, wxDefaultPosition, wxSize(50, 18));
        // Without the handler a click on a read-only swatch has no effect.
        if (!readOnly)
            swatch->Bind(wxEVT_CLICK_PANEL_CLICKED, [this, index](wxCommandEvent&) { OnClickControl(index); });
        control = swatch;
        wrapper = new PropertyControlColor(property, swatch);
        break;
    }
    case PROPERTY_SLIDER: {
        const auto* slider = static_cast<hcPropSlider*>(property);
        const int minimum = property_rows::SliderPosition(slider->GetMinimum());
        int maximum = property_rows::SliderPosition(slider->GetMaximum());
        // A slider needs a range, so equal or reversed ends are widened by one step: 5 and 5
        // become 5 to 6. At INT_MAX the addition would overflow, so there the ends stay equal.
        if (maximum <= minimum) maximum = minimum == INT_MAX ? minimum : minimum + 1;
        auto* control_ = new wxSlider(this, wxID_ANY, minimum, minimum, maximum, wxDefaultPosition, wxSize(-1, 20),
                                      wxSL_HORIZONTAL, wxDefaultValidator, "slider");
        control_->SetPageSize(1);
        if (readOnly) control_->Disable();
        const auto scrolled = [this, index](wxScrollEvent& e) { OnScroll(index, e.GetPosition()); };
        // Thumb tracking stores the value while the user drags; the changed event delivers the
        // final position, also after a move by keyboard.
        control_->Bind(wxEVT_SCROLL_THUMBTRACK, scrolled);
        control_->Bind(wxEVT_SCROLL_CHANGED, scrolled);
        control = control_;
        wrapper = new PropertyControlSlider(property, control_);
        break;
    }
    case PROPERTY_CONDITION: {
        auto* list = new wxSimpleConditionListBox(this, static_cast<tesPropCondition*>(property)->GetCondition(),
                                                  wxID_ANY, wxDefaultPosition, wxSize(-1, 50), wxBORDER_SIMPLE,
                                                  "wxVListBox");
        if (!readOnly)
            list->Bind(wxEVT_CONDITION_LIST_CLICKED, [this, index](wxCommandEvent&) { OnClickControl(index); });
        control = list;
        wrapper = new PropertyControlCondition(property, list);
        break;
    }
    case PROPERTY_DYNAMIC: {
        auto* box = new wxDynamicPropComboBox(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                              wxBORDER_SUNKEN | wxTAB_TRAVERSAL);
        // A read-only box gets no property, so its button does nothing and its text appears as the
        // property gives it, without a label lookup.
        box->SetProperty(readOnly ? nullptr : static_cast<tesPropDynamic*>(property));
        if (readOnly) box->SetDisplayValue(wxString::FromUTF8(property->ToString()));
        control = box;
        wrapper = new PropertyControlDynamic(property, box);
        break;
    }
    default:
        return true; // no control for this kind: the caption row stays alone
    }
    AddControl(control, property);
    m_controls.push_back(wrapper);
    m_properties.push_back(property);
    wrapper->Load(); // the pane has just refreshed every property from its owner
    return true;
}

void wxPropertyContainer::AddControl(wxWindow* control, hcProperty* property)
{
    // A check box keeps its own size at the bottom of the row, while the other controls stretch to
    // fill theirs.
    if (property->GetType() == PROPERTY_BOOL)
        m_currentRow->Add(control, 2, wxALIGN_BOTTOM | wxALL, 2);
    else
        m_currentRow->Add(control, 2, wxEXPAND);
    const wxColour background = RowBackground(property);
    control->SetBackgroundColour(background);
    // A read-only control keeps the colour it was given at creation.
    if (!property->IsReadOnly()) control->SetForegroundColour(RowForeground(background));
    // Captions and controls are gathered in one vector so that SetCollapsed can hide and show them
    // together.
    m_rowWindows.push_back(control);
}

// Call once, after the last AddProperty: until then edits are ignored and nothing is drawn. The
// size is fitted while drawing is still off, so the group first appears complete.
void wxPropertyContainer::FinishRows()
{
    m_ready = true;
    m_outer->AddSpacer(2);
    Fit();
    if (m_frozen) {
        m_frozen = false;
        Thaw();
    }
}

// Does nothing once detached, because the properties may no longer exist.
void wxPropertyContainer::RefreshControls()
{
    if (m_detached) return;
    const bool wasReady = m_ready;
    m_ready = false;
    for (PropertyControlBase* control : m_controls) control->UpdateFromProperty();
    // The earlier state is put back instead of true, since the dialogs below call this with
    // m_ready switched off on purpose.
    m_ready = wasReady;
}

hcProperty* wxPropertyContainer::GetProperty(int controlId) const
{
    if (controlId < 0 || static_cast<size_t>(controlId) >= m_properties.size()) return nullptr;
    return m_properties[controlId];
}

void wxPropertyContainer::NotifyEdited()
{
    wxCommandEvent edited(wxEVT_PROPERTY_CHANGED, GetId());
    edited.SetEventObject(this);
    // Posted, so the receiver runs after the control's handler has returned and can then rebuild
    // the rows without pulling them from under it.
    wxPostEvent(GetEventHandler(), edited);
}

// Cuts the rows off from their properties while the windows stay, for example under an open
// dialog. It is final: nothing in this class clears m_detached, and both dialog methods test it
// before going on.
void wxPropertyContainer::DetachProperties()
{
    m_ready = false;
    m_detached = true;
    for (PropertyControlBase* control : m_controls) control->Detach();
}

void wxPropertyContainer::OnText(int controlId, const wxString& text)
{
    if (!m_ready) return;
    // The scope lasts to the end of the method, as in the next three handlers. The notification is
    // merely posted inside it and delivered later.
    PropertyEditScope scope;
    // Runs at every change of the text, so a half-typed number also reaches the property.
    if (hcProperty* property = GetProperty(controlId)) property->SetFromString(text.utf8_string());
    NotifyEdited();
}

void wxPropertyContainer::OnCheckBox(int controlId, bool checked)
{
    if (!m_ready) return;
    PropertyEditScope scope;
    if (hcProperty* property = GetProperty(controlId)) property->SetBool(checked);
    NotifyEdited();
}

void wxPropertyContainer::OnComboBox(int controlId, int selection)
{
    if (!m_ready) return;
    PropertyEditScope scope;
    // Stores the position in the list, which matches the property's choices because the box was
    // filled from them in the same order.
    if (hcProperty* property = GetProperty(controlId)) property->SetInt(selection);
    NotifyEdited();
}

void wxPropertyContainer::OnScroll(int controlId, int position)
{
    if (!m_ready) return;
    PropertyEditScope scope;
    if (hcProperty* property = GetProperty(controlId)) property->SetFloat(property_rows::SliderValue(position));
    NotifyEdited();
}

// Opens the editor that suits the property's type. The notification follows however the dialog was
// closed, cancelling included.
void wxPropertyContainer::OnClickControl(int controlId)
{
    if (!m_ready) return;
    hcProperty* property = GetProperty(controlId);
    if (property != nullptr && property->GetType() == PROPERTY_COLOR) EditColour(property);
    else if (property != nullptr && property->GetType() == PROPERTY_CONDITION) EditCondition(property);
    NotifyEdited();
}

void wxPropertyContainer::EditColour(hcProperty* property)
{
    hcColor* colour = static_cast<hcPropColor*>(property)->GetColor();
    if (colour == nullptr) return;
    wxColourData data;
    data.SetColour(SwatchColour(property));
    data.SetChooseFull(true);
    wxColourDialog dialog(this, &data);
    dialog.Centre(wxBOTH);
    RowModalScope modal; // the pane keeps these rows while the dialog is open
    // The other rows' events are ignored while the dialog is open.
    m_ready = false;
    // The rows may have been detached while the dialog ran, and then the colour pointer must not
    // be used any more.
    if (dialog.ShowModal() == wxID_OK && !m_detached) {
        // Channels from 0 to 255 are stored as 0 to 1, so 128 becomes about 0.502.
        const wxColour chosen = dialog.GetColourData().GetColour();
        // Alpha is kept; the row's refresh callback applies the colour to the owner.
        colour->r = chosen.Red() / 255.0f;
        colour->g = chosen.Green() / 255.0f;
        colour->b = chosen.Blue() / 255.0f;
        RefreshControls();
    }
    // After a detach, edits stay switched off for good.
    m_ready = !m_detached;
}

void wxPropertyContainer::EditCondition(hcProperty* property)
{
    tesCondition* root = static_cast<tesPropCondition*>(property)->GetCondition();
    if (root == nullptr) return;
    RowModalScope modal; // the pane keeps these rows while the editor is open
    m_ready = false;
    {
        // The block destroys the editor before the rows are read again, so anything its destructor
        // does is already included. Its result is not examined: the rows are refreshed however it
        // was closed.
        ConditionEditor editor(this, root);
        editor.ShowModal();
    }
    if (!m_detached) {
        RefreshControls();
        m_ready = true;
    }
    Refresh();
}

void wxPropertyContainer::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    // The window's paint style leaves clearing to this method, so it happens for untitled groups
    // too.
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    if (!m_titled) return;
    const int w = GetClientSize().x;
    dc.SetPen(wxPen(wxColour(192, 192, 192), 1));
    dc.DrawLine(0, m_titleHeight, w - 1, m_titleHeight);
    dc.SetFont(m_titleFont);
    dc.SetTextForeground(*wxBLACK);
    dc.DrawText(m_title, 2, 1);
    // The icon shows the current state and starts 19 pixels from the right edge, about where
    // OnLeftDown accepts its click.
    if (const wxIcon* icon = IconRegistry::Get()->GetIcon(m_collapsed ? 117 : 116)) dc.DrawIcon(*icon, w - 19, 1);
}

// A single click works on the icon's corner: in a group 200 wide, from x 182 onwards and down to y
// 18. A double click works on the rest of the title bar, see OnLeftDClick.
void wxPropertyContainer::OnLeftDown(wxMouseEvent& event)
{
    event.Skip();
    if (m_titled && event.GetX() >= GetClientSize().x - 18 && event.GetY() <= 18) SetCollapsed(!m_collapsed);
}

void wxPropertyContainer::OnLeftDClick(wxMouseEvent& event)
{
    event.Skip();
    if (m_titled && event.GetX() <= GetClientSize().x - 18 && event.GetY() <= 18) SetCollapsed(!m_collapsed);
}

void wxPropertyContainer::OnSize(wxSizeEvent& event)
{
    // The children move one after another during the layout; freezing shows the result in one
    // step. Freezes are counted, so this pair does not end the one from the constructor.
    Freeze();
    Layout();
    Thaw();
    event.Skip();
}

void wxPropertyContainer::SetCollapsed(bool collapse)
{
    // Nothing is posted unless the state really changes.
    if (collapse == m_collapsed) return;
    m_collapsed = collapse;
    wxCommandEvent changed(collapse ? wxEVT_GROUP_COLLAPSED : wxEVT_GROUP_EXPANDED, GetId());
    changed.SetString(m_title);
    changed.SetEventObject(this);
    if (collapse) {
        // Detaching neither deletes the sizer nor hides its windows. The windows are children of
        // this container, so they are hidden one by one, and the destructor deletes the sizer if
        // the group is still collapsed.
        m_outer->Detach(m_rows);
        for (wxWindow* window : m_rowWindows) window->Hide();
    } else {
        // Position 0 puts the rows back before the spacer that FinishRows added, with the same
        // flags and border as in the constructor.
        m_outer->Insert(0, m_rows, 0, wxEXPAND | wxALL, 3);
        for (wxWindow* window : m_rowWindows) window->Show();
    }
    // The new height is known before the pane hears of it.
    const int height = m_outer->GetMinSize().y;
    // The minimum is set along with the size so that a surrounding sizer reserves the same height.
    // With a title height of 16 a collapsed group is 18 high, the minimum set in the constructor.
    SetMinSize(wxSize(-1, height));
    SetSize(wxSize(GetSize().x, height));
    Layout();
    wxPostEvent(GetEventHandler(), changed);
    Refresh();
}
