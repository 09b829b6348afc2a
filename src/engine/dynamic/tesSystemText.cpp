/*
 * Joins the native-font system text to the dynamic text base, which receives text through
 * SetDynamicText and is refreshed at the start of each Update.
 */
#include "engine/dynamic/tesSystemText.h"

tesSystemText::tesSystemText() : hcSystemText(nullptr, "") {}

hcObject* tesSystemText::Create() { return new tesSystemText(); }

bool tesSystemText::IsKindOf(const std::string& typeName) const
{
    return typeName == "SystemText" || hcSystemText::IsKindOf(typeName);
}

void tesSystemText::Update(float seconds)
{
    tesDynamicTextBase::Refresh();
    hcSystemText::Update(seconds);
}

void tesSystemText::SetDynamicText(std::string& displayed) { tesDynamicTextBase::SetText(displayed, this); }

// Enters at hcTextBase's setter, not the dynamic overload.
void tesSystemText::RefreshText() { hcTextBase::SetText(GetText(), true); }
