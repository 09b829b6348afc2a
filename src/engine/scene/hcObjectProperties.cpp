// The scene-object base's rows of the inspector's property page, and the exposures that a container shows
// for its children.
#include "engine/core/properties/hcPropAngle.h"
#include "engine/core/properties/hcPropBool.h"
#include "engine/core/properties/hcPropColor.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropFloat.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModifier.h"

#include <cfloat>

namespace {

// Tints for the size, rotation and scale rows, shared by the object's own page and the exposed
// rows so that both look alike.
constexpr uint32_t kSizeBackground = 0xFFEEDD;
constexpr uint32_t kRotationBackground = 0xDFFFDD;
constexpr uint32_t kScaleBackground = 0xCBE8FF;

// True while the set that owns the row has its notifications switched off; the edit callbacks
// below then do nothing. A row without a set counts as not suppressed.
bool Suppressed(hcProperty* property)
{
    return property != nullptr && property->GetOwnerSet() != nullptr && property->GetOwnerSet()->IsNotifySuppressed();
}

// Shows a vector as two number rows bound to its own x and y, so an edit lands in the object's
// member before the callback runs. The second row has an empty label.
void AddPair(hcPropertySet* set, const std::string& label, Vector2& v, float minimum, hcPropertyCallback callback,
             void* object, uint32_t background)
{
    hcProperty* first = set->AddFloat(label, &v.x, minimum, FLT_MAX, callback, object);
    hcProperty* second = set->AddFloat("", &v.y, minimum, FLT_MAX, callback, object);
    first->SetOption(1);
    // Zero stands for no tint, so black can't be asked for.
    if (background != 0) {
        first->SetBackgroundColor(background);
        second->SetBackgroundColor(background);
    }
}

// The caller words the third choice; the other two are fixed.
void AddBlendChoice(hcPropertySet* set, const std::string& label, int* mode, void* object, const char* additive)
{
    set->AddEnum(label, mode, &hcObject::OnBlendingEdited, object)
        ->AddChoice("Normal")
        ->AddChoice("Multiply")
        ->AddChoice(additive);
}

} // namespace

// Leaves out the colour rows. A subclass that wants them calls FillColorProperties itself, as the
// scroll canvas does when it is dynamic.
void hcObject::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    FillTransformProperties(set);
    FillAppearanceProperties(set);
}

void hcObject::FillTransformProperties(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Transform");
    // Position and pivot have no callback: an edit changes the member and nothing else. Size
    // differs, because its edits have to go through SetSize.
    AddPair(set, "Position", m_position, -FLT_MAX, nullptr, this, 0);
    AddPair(set, "Pivot point", m_pivot, -FLT_MAX, nullptr, this, 0);
    AddPair(set, "Size", m_size, 0, &hcObject::OnSizeEdited, this, kSizeBackground);
    set->AddAngle("Rotation", &m_rotation, nullptr, nullptr, true)->SetBackgroundColor(kRotationBackground);
    // The lower bound keeps an edited scale above zero.
    set->AddFloat("Scale", &m_scale, 0.001f, FLT_MAX)->SetBackgroundColor(kScaleBackground);
}

void hcObject::FillColorProperties(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Appearance");
    set->AddColor("Color", &m_color, &hcObject::OnColorEdited, this);
    // Bound to the alpha of the same m_color as the row above, so opacity has no storage of its
    // own and both rows share one callback.
    set->AddSlider("Opacity", &m_color.a, 0, 1, &hcObject::OnColorEdited, this);
    AddBlendChoice(set, "Blending", &m_blendMode, this, "Addition ");
}

void hcObject::FillAppearanceProperties(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Appearance");
    set->AddBool("Visible", &m_visible);
    // The heading has to be added before the children add their rows, when it isn't known yet
    // whether any will come. If none do, it is taken out again.
    hcProperty* custom = set->AddTitle("Custom");
    bool exposed = false;
    // The call stands to the left of ||, so each child is asked. The other way round, the first
    // child that exposed something would keep the later ones from adding their rows.
    for (hcObject* child : m_children)
        if (child != nullptr) exposed = child->ExposeProperties(set) || exposed;
    if (!exposed) set->RemoveProperty(custom, true);
    for (hcObjectModifier* modifier : m_modifiers) {
        if (modifier == nullptr) continue;
        set->AddTitle("[Trait] " + modifier->GetDisplayName());
        modifier->FillPropertySet(set);
    }
}

// Adds a row for each attribute this object exposes, under the label stored for it, then passes
// the set on to its children and modifiers, so one call covers the whole subtree. The result
// counts exposure entries, not rows: a name that matches none of the attributes below still gives
// true.
bool hcObject::ExposeProperties(hcPropertySet* set)
{
    if (set == nullptr) return false;
    bool result = !m_exposures.empty();
    // Null means the attribute isn't exposed. The pointer leads into m_exposures and holds only
    // while that map is unchanged.
    auto label = [this](const char* attribute) -> const std::string* {
        auto found = m_exposures.find(attribute);
        return found == m_exposures.end() ? nullptr : &found->second;
    };
    if (const std::string* l = label("position")) AddPair(set, *l, m_position, -FLT_MAX, nullptr, this, 0);
    if (const std::string* l = label("pivot")) AddPair(set, *l, m_pivot, -FLT_MAX, nullptr, this, 0);
    // Uses the same callback as the object's own page, so a size edited from a container also goes
    // through SetSize.
    if (const std::string* l = label("size")) AddPair(set, *l, m_size, 0, &hcObject::OnSizeEdited, this, kSizeBackground);
    if (const std::string* l = label("rotation"))
        set->AddAngle(*l, &m_rotation, nullptr, nullptr, false)->SetBackgroundColor(kRotationBackground);
    if (const std::string* l = label("scale"))
        set->AddFloat(*l, &m_scale, 0.001f, FLT_MAX)->SetBackgroundColor(kScaleBackground);
    if (const std::string* l = label("color")) set->AddColor(*l, &m_color, &hcObject::OnColorEdited, this);
    if (const std::string* l = label("opacity")) set->AddSlider(*l, &m_color.a, 0, 1, &hcObject::OnColorEdited, this);
    if (const std::string* l = label("blending")) AddBlendChoice(set, *l, &m_blendMode, this, "Additive");
    if (const std::string* l = label("visible")) set->AddBool(*l, &m_visible);
    for (hcObject* child : m_children)
        if (child != nullptr) result = child->ExposeProperties(set) || result;
    for (hcObjectModifier* modifier : m_modifiers)
        if (modifier != nullptr) result = modifier->ExposeProperties(set) || result;
    return result;
}

// The row has already written m_size; handing it to SetSize lets the setter do the work that goes
// with a new size. The void pointer has to be the hcObject pointer given when the row was added,
// since it is cast straight back to that type.
void hcObject::OnSizeEdited(hcProperty* property, void* object)
{
    if (Suppressed(property) || object == nullptr) return;
    auto* self = static_cast<hcObject*>(object);
    self->SetSize(self->m_size);
}

// Serves the colour and opacity rows. Both have changed m_color in place, so Invalidate is all
// that remains to be called.
void hcObject::OnColorEdited(hcProperty* property, void* object)
{
    if (Suppressed(property) || object == nullptr) return;
    static_cast<hcObject*>(object)->Invalidate();
}

// The row writes the chosen number into m_blendMode, and SetBlendMode then receives it as any
// other caller would pass it.
void hcObject::OnBlendingEdited(hcProperty* property, void* object)
{
    if (Suppressed(property) || object == nullptr) return;
    auto* self = static_cast<hcObject*>(object);
    self->SetBlendMode(self->m_blendMode);
}
