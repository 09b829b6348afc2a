/*
 * Carries the label's name between the inspector row, the "name" attribute and m_name; Load and
 * Save use the XML cursor unchecked, so callers must pass one.
 */
#include "story/actions/tesActLabel.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"

void tesActLabel::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    set->AddString("Name", &m_name, &tesAction::OnPropertyEdited, this);
}

bool tesActLabel::Load(hcXML* xml)
{
    m_name = xml->GetString("name");
    return true;
}

bool tesActLabel::Save(hcXML* xml)
{
    xml->SetString("name", m_name);
    return true;
}
