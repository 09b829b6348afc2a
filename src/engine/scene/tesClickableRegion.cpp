/*
 * Turns mouse input into action events and draws the region for the author. The constructor
 * registers the region as a mouse listener and the destructor removes it. Moves keep m_hovered in
 * step with a hit test; a change of it runs the enter or leave event, and a left release while it
 * is set runs the click event. All three go through Perform, after which the region may be gone.
 * m_editing decides whether the region is drawn; loading sets it from the play state.
 */
#include "engine/scene/tesClickableRegion.h"

#include "engine/core/hcNameChanges.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/input/hcInputManager.h"
#include "engine/text/hcSystemText.h"

#include <cfloat>
#include <cstdio>

namespace {
constexpr uint32_t kNameBackground = 0xDDFFDD;
constexpr uint32_t kSizeBackground = 0xFFEEDD;
constexpr uint32_t kRotationBackground = 0xDFFFDD;
constexpr uint32_t kScaleBackground = 0xCBE8FF;
// Bits the scene editor and the story's object wrapper read: the region is placed like a frame and offers no
// script-event rows.
constexpr uint32_t kRegionManipulationFlags = 0x11;

// Writes at most six significant digits and no trailing zeros: 0.25 gives "0.25", 800 gives "800"
// and 1234567 gives "1.23457e+06". The longest result fits the buffer easily.
std::string FormatNumber(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

// The x value comes first, with no space after the comma: 400 and 12.5 give "400,12.5".
std::string FormatPair(const Vector2& value) { return FormatNumber(value.x) + "," + FormatNumber(value.y); }

// Adds two number rows for one vector, the second without a label. Both edit the vector in place,
// so it must outlive the rows. A background of 0 leaves the rows' colour alone.
void AddPair(hcPropertySet* set, const char* label, Vector2& value, float minimum, hcPropertyCallback callback,
             void* userData, uint32_t background)
{
    hcProperty* first = set->AddFloat(label, &value.x, minimum, FLT_MAX, callback, userData);
    hcProperty* second = set->AddFloat("", &value.y, minimum, FLT_MAX, callback, userData);
    if (first != nullptr) first->SetOption(1);
    if (background == 0) return;
    if (first != nullptr) first->SetBackgroundColor(background);
    if (second != nullptr) second->SetBackgroundColor(background);
}
} // namespace

tesClickableRegion::tesClickableRegion(hcObject* parent, const std::string& name) : hcObject(parent, name)
{
    hcInputManager::Get()->AddMouseListener(this);
    // The flags are added to those the base constructor set, not put in their place.
    SetManipulationFlags(GetManipulationFlags() | kRegionManipulationFlags);
    m_editing = false;
    m_geometry.MakeQuad();
    SetRGB(0.0f, 0.31f, 1.0f);
    SetOpacity(0.25f);
    m_geometry.SetColor(m_color);
    m_geometry.Invalidate();

    m_caption = new hcSystemText(this, "Caption");
    m_caption->SetFontFace("MS Sans Serif");
    m_caption->SetRelativePosition(hcRelativeVec4("50%"));
    m_caption->SetRelativePivot(hcRelativeVec4("50%"));
    m_caption->SetOpacity(0.7f);
    m_caption->SetText(m_name, true);
    m_caption->SetFixedFontSize(11);

    m_clickEvent.SetCaption("When clicked");
    m_enterEvent.SetCaption("When mouse enters");
    m_leaveEvent.SetCaption("When mouse leaves");
    // From here the caption is an ordinary child of the region; m_caption is a second pointer to
    // it for text changes and for Load.
    AddChild(m_caption, false);
}

tesClickableRegion::~tesClickableRegion()
{
    // At exit the input manager may be gone before the region, and then there is nothing to
    // unregister from.
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
}

bool tesClickableRegion::IsKindOf(const std::string& typeName) const
{
    return typeName == "Hotspot" || hcObject::IsKindOf(typeName);
}

void tesClickableRegion::SetName(const std::string& name)
{
    m_name = name;
    hcNameChanges::Note();
    if (m_caption != nullptr) m_caption->SetText(name, true);
}

// The name row writes straight into m_name, so SetName does not run on such an edit and the
// caption has to be refreshed here.
void tesClickableRegion::OnNameEdited(hcProperty* property, void* object)
{
    (void)property;
    auto* region = static_cast<tesClickableRegion*>(object);
    if (region == nullptr || region->m_caption == nullptr) return;
    region->m_caption->SetText(region->m_name, true);
}

bool tesClickableRegion::OnMouseEnter() { return Perform(m_enterEvent); }

bool tesClickableRegion::OnMouseLeave() { return Perform(m_leaveEvent); }

bool tesClickableRegion::OnClick() { return Perform(m_clickEvent); }

// Static, so it cannot reach into a region that the event has deleted. It answers true during play
// even when the event's type is Nothing.
bool tesClickableRegion::Perform(const tesActionEvent& event)
{
    if (!tesActionEvent::IsStoryPlaying()) return false;
    // Ending play, changing the page or closing the screen deletes this region: the event runs from a copy,
    // last, and nothing of the region is touched afterwards.
    const tesActionEvent copy(event);
    copy.Execute();
    return true;
}

void tesClickableRegion::OnLeftUp(hcMouseEvent& event)
{
    // The press is not checked: a button pressed elsewhere and released over the region counts as
    // a click.
    if (!m_hovered) return;
    // The mouse event is not part of the region, so it can still be written after the click has
    // deleted the region. Outside play this sets handled to false.
    event.handled = OnClick();
}

void tesClickableRegion::OnMouseMove(hcMouseEvent& event)
{
    // Hover follows the cursor whether or not the story plays or the region is visible; only the events wait
    // for play. The move is never claimed, so the listeners behind the region still see it.
    const bool inside = HitTest(event.x, event.y);
    if (inside && !m_hovered) {
        // The flag changes before the event runs, because the region may not exist afterwards; the
        // leave branch keeps the same order.
        m_hovered = true;
        OnMouseEnter();
    } else if (!inside && m_hovered) {
        m_hovered = false;
        OnMouseLeave();
    }
}

void tesClickableRegion::ResetRegionGeometry()
{
    m_geometry.MakeQuad();
    m_geometry.SetColor(m_color);
    m_geometry.Invalidate();
}

bool tesClickableRegion::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The base load deletes every child; the caption is kept out of its way and put back afterwards.
    if (m_caption != nullptr) RemoveChild(m_caption, false);
    if (!hcObject::Load(xml)) {
        // A failed load must put the caption back too, or the region would be left without its
        // child.
        if (m_caption != nullptr) AddChild(m_caption, false);
        return false;
    }
    if (m_caption != nullptr) AddChild(m_caption, false);
    // An event whose element is missing keeps what it had. Leave is called only after a successful
    // EnterChild, so the next lookup starts from the region's element again.
    if (xml->EnterChild("OnClick")) {
        m_clickEvent.Load(xml);
        xml->Leave();
    }
    if (xml->EnterChild("OnEnter")) {
        m_enterEvent.Load(xml);
        xml->Leave();
    }
    if (xml->EnterChild("OnLeave")) {
        m_leaveEvent.Load(xml);
        xml->Leave();
    }
    // The base load may have brought a new name, which the caption has to show.
    if (m_caption != nullptr) m_caption->SetText(m_name, true);
    m_editing = !tesActionEvent::IsStoryPlaying();
    // Whatever opacity the base load left, the region returns to a quarter, and the geometry below
    // then takes its colour from m_color.
    SetOpacity(0.25f);
    ResetRegionGeometry();
    return true;
}

bool tesClickableRegion::Save(hcXML* xml, int flag)
{
    (void)flag;
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The attributes are written here without the base class's Save, and the caption child is not
    // written at all; the constructor makes it anew.
    xml->SetString("name", m_name);
    xml->SetString("position", FormatPair(m_position));
    xml->SetString("pivot", FormatPair(m_pivot));
    xml->SetString("size", FormatPair(m_size));
    xml->SetString("scale", FormatNumber(m_scale));
    xml->SetString("rotation", FormatNumber(m_rotation));
    xml->SetString("visible", m_visible ? "true" : "false");
    xml->SetColor("color", m_color);
    const std::pair<const char*, const tesActionEvent*> events[] = {
        {"OnClick", &m_clickEvent}, {"OnEnter", &m_enterEvent}, {"OnLeave", &m_leaveEvent}};
    for (const auto& [tag, event] : events) {
        // Leave must match a successful AddChild; calling it after a failed one would move the
        // position above the region's element.
        if (!xml->AddChild(tag)) continue;
        event->Save(xml);
        xml->Leave();
    }
    return true;
}

void tesClickableRegion::Render()
{
    // Skipping the base call hides the caption along with the rectangle. Mouse handling does not
    // depend on it.
    if (m_editing) hcObject::Render();
}

void tesClickableRegion::Draw()
{
    if (!m_editing) return;
    // The quad is made without regard to m_size; the pushed scale stretches it, and the pop must
    // follow so that later drawing is unaffected.
    PushSizeScale();
    m_geometry.Draw();
    PopSizeScale();
}

void tesClickableRegion::Rebuild()
{
    m_geometry.SetColor(m_color);
    m_geometry.Invalidate();
}

void tesClickableRegion::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddString("Name", &m_name, &tesClickableRegion::OnNameEdited, this)->SetBackgroundColor(kNameBackground);
    set->AddTitle("Transform");
    AddPair(set, "Position", m_position, -FLT_MAX, nullptr, this, 0);
    AddPair(set, "Pivot point", m_pivot, -FLT_MAX, nullptr, this, 0);
    // Size has a minimum of 0, while position and pivot may be negative. It also has a callback,
    // since a new size needs more than the stored value.
    AddPair(set, "Size", m_size, 0, &hcObject::OnSizeEdited, this, kSizeBackground);
    set->AddAngle("Rotation", &m_rotation)->SetBackgroundColor(kRotationBackground);
    // The minimum of 0.001 keeps the author from setting a scale of zero.
    set->AddFloat("Scale", &m_scale, 0.001f, FLT_MAX)->SetBackgroundColor(kScaleBackground);
    set->AddTitle("Appearance");
    set->AddColor("Color tint", &m_color, &hcObject::OnColorEdited, this);
    set->AddBool("Visible", &m_visible);
    set->AddTitle("Events");
    m_clickEvent.FillPropertySet(set);
    m_enterEvent.FillPropertySet(set);
    m_leaveEvent.FillPropertySet(set);
}

hcObject* CreateClickableRegion() { return new tesClickableRegion(nullptr, ""); }
