/*
 * Advances the object's rotation at each update by speed times elapsed time; the property rows
 * edit the two settings in place, and the next update picks them up without a callback.
 */
#include "engine/scene/tesTraitSpin.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/tesTraitTransformBase.h"

#include <cfloat>

bool tesTraitSpin::CanAttachTo(hcObject* object) { return object != nullptr && object->IsKindOf("Object"); }

bool tesTraitSpin::Update(float seconds, hcObject* target)
{
    if (target == nullptr) return true;
    // At speed 2 a step of 0.25 seconds adds 0.5, so the turn follows elapsed time and not the
    // number of updates.
    if (m_preview || IsStoryPlaying()) target->SetRotation(target->GetRotation() + m_speed * seconds);
    return false;
}

void tesTraitSpin::OnDetach(hcObject* target)
{
    // The rotation at attach time isn't stored: an object that began at 0.5 also ends at 0.
    if (target != nullptr) target->SetRotation(0);
}

void tesTraitSpin::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Load(xml);
    m_speed = ReadTraitAngle(xml, "speed", 1.0f);
    // Markup without "preview" turns it on, though a newly built trait starts with it off.
    m_preview = xml->GetBool("preview", true);
}

void tesTraitSpin::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesObjectTrait::Save(xml, flag);
    xml->SetFloat("speed", m_speed);
    xml->SetBool("preview", m_preview);
}

void tesTraitSpin::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddFloat("Angle/sec", &m_speed, -FLT_MAX, FLT_MAX);
    set->AddBool("Preview in editor", &m_preview);
}
