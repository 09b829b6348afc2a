/*
 * Adds mirroring and flipping to a scene object. Both flags are stored in markup, and a change
 * from a setter or the property page ends in the same virtual hook, so derived classes need only
 * override that.
 */
#include "engine/scene/hcFlipable.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"

bool hcFlipable::IsKindOf(const std::string& typeName) const
{
    return typeName == "Flipable" || hcObject::IsKindOf(typeName);
}

gfx::Mat4 hcFlipable::MirrorMatrix() const
{
    // Scales first, then moves back into the rectangle: at width 100 a mirrored x of 30 becomes
    // -30, then 70.
    return gfx::Scaling(m_mirror ? -1.0f : 1.0f, m_flip ? -1.0f : 1.0f, 1) *
           gfx::Translation(m_mirror ? m_size.x : 0.0f, m_flip ? m_size.y : 0.0f, 0);
}

void hcFlipable::SetMirror(bool mirror)
{
    m_mirror = mirror;
    OnMirrorChanged();
}

void hcFlipable::SetFlip(bool flip)
{
    m_flip = flip;
    OnFlipChanged();
}

bool hcFlipable::Load(hcXML* xml)
{
    if (xml == nullptr || !hcObject::Load(xml)) return false;
    m_mirror = xml->GetBool("mirror", false);
    m_flip = xml->GetBool("flip", false);
    return true;
}

bool hcFlipable::Save(hcXML* xml, int flag)
{
    if (!hcObject::Save(xml, flag)) return false;
    // Written only when set, since Load reads a missing attribute as false.
    if (m_mirror) xml->SetString("mirror", "true");
    if (m_flip) xml->SetString("flip", "true");
    return true;
}

void hcFlipable::FillPropertySet(hcPropertySet* set)
{
    hcObject::FillPropertySet(set);
    FillFlipProperties(set);
}

void hcFlipable::FillFlipProperties(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("Appearance");
    // The callback casts back from void pointer, so it must be given exactly an hcFlipable
    // pointer.
    set->AddBool("Mirror", &m_mirror, [](hcProperty*, void* self) { static_cast<hcFlipable*>(self)->OnMirrorChanged(); }, this);
    set->AddBool("Flip", &m_flip, [](hcProperty*, void* self) { static_cast<hcFlipable*>(self)->OnFlipChanged(); }, this);
}
