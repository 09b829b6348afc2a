/*
 * Supplies do-nothing defaults for the optional hooks. Load and Save handle the exposures alone,
 * and an override replaces that unless it calls the base.
 */
#include "engine/scene/hcObjectModifier.h"

bool hcObjectModifier::ExposeProperties(hcPropertySet* set)
{
    (void)set;
    return false;
}

void hcObjectModifier::OnAttach(hcObject* target, bool loaded)
{
    (void)target;
    (void)loaded;
}

void hcObjectModifier::OnDetach(hcObject* target) { (void)target; }

void hcObjectModifier::Load(hcXML* xml) { LoadExposures(xml); }

void hcObjectModifier::Save(hcXML* xml, int flag)
{
    (void)flag;
    SaveExposures(xml);
}

void hcObjectModifier::FillPropertySet(hcPropertySet* set) { (void)set; }
