/*
 * Binds the periodic value of the base class to single properties of an object, each Apply passing
 * it to one setter. The rotation trait also reads and edits its range as angles, and the position
 * traits take their starting range from the object.
 */
#include "engine/scene/tesTraitTransforms.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"

void tesTraitRotate::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    // Must come first: the base reads these attributes as plain floats, and the angles read below
    // replace them.
    tesTraitTransformBase::Load(xml);
    // "range" stays plain radians.
    if (xml->HasAttribute("min")) {
        m_from = ReadTraitAngle(xml, "min", 0);
        m_to = ReadTraitAngle(xml, "max", 0);
    } else if (xml->HasAttribute("from")) {
        m_from = ReadTraitAngle(xml, "from", 0);
        m_to = ReadTraitAngle(xml, "to", 0);
    }
}

void tesTraitRotate::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddAngle("From/To", &m_from, nullptr, nullptr, true)->SetOption(1);
    set->AddAngle("", &m_to, nullptr, nullptr, true);
    FillTimingRows(set, "Interval");
}

void tesTraitRotate::Apply(hcObject& target, float value) { target.SetRotation(value); }

void tesTraitPositionX::OnAttach(hcObject* target, bool loaded)
{
    // A loaded trait keeps the range it read from markup.
    if (target == nullptr || loaded) return;
    SetRange(target->GetPosition().x, target->GetPosition().x);
}

// Passes the current y back, so an x and a y trait can drive the same object together.
void tesTraitPositionX::Apply(hcObject& target, float value) { target.SetPositionXY(value, target.GetPosition().y); }

void tesTraitPositionY::OnAttach(hcObject* target, bool loaded)
{
    if (target == nullptr || loaded) return;
    SetRange(target->GetPosition().y, target->GetPosition().y);
}

void tesTraitPositionY::Apply(hcObject& target, float value) { target.SetPositionXY(target.GetPosition().x, value); }

void tesTraitOpacity::Apply(hcObject& target, float value) { target.SetOpacity(value); }

void tesTraitScale::Apply(hcObject& target, float value) { target.SetScale(value); }
