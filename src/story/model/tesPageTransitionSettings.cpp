/*
 * Loads, saves and edits the settings of a page's transition. The type is stored as a transition
 * id, while the editor lists display names from the transition registry; choiceIndex links the
 * two. FillPropertySet turns the id into a row position, and OnTypeChosen turns the chosen name
 * back into an id.
 */
#include "story/model/tesPageTransitionSettings.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <cfloat>
#include <cmath>
#include <map>

namespace {
// Display name to transition id, in display-name order.
const std::map<std::string, std::string>& TypeNames() { return tesTransitionRegistry::Get()->GetDisplayNameMap(); }
} // namespace

// The last test is a prefix match: rfind from position 0 can only match at the start, so
// "gradcolor" with any ending counts.
bool tesPageTransitionSettings::UsesColor(const std::string& type)
{
    return type == "color" || type == "flash" || type.rfind("gradcolor", 0) == 0;
}

// A missing time reads as 0, not as the member's initial 1. When both "rgb" and "color" are
// present, "rgb" wins; Save writes "color".
bool tesPageTransitionSettings::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    type = xml->GetString("type");
    time = xml->GetFloat("time", 0);
    // A time that is not finite would hold a waiting story for ever.
    if (!std::isfinite(time)) time = 0;
    color = xml->GetColor(xml->HasAttribute("rgb") ? "rgb" : "color", hcColor(0, 0, 0, 0));
    pause = xml->GetBool("pause", true);
    return true;
}

bool tesPageTransitionSettings::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasCursor()) return false;
    xml->SetString("type", type);
    xml->SetFloat("time", time);
    xml->SetColor("color", color);
    xml->SetBool("pause", pause);
    return true;
}

void tesPageTransitionSettings::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    // The row shows the position of the current type; an unknown type shows "<Select type>" and is kept.
    choiceIndex = 0;
    int32_t position = 1;
    for (const auto& entry : TypeNames()) {
        // Position 0 belongs to "<Select type>", so the second name in the map gives 2. If two
        // names share an id, the first one is shown.
        if (choiceIndex == 0 && entry.second == type) choiceIndex = position;
        ++position;
    }
    hcPropEnum* row = set->AddEnum("Type", &choiceIndex, &OnTypeChosen, this);
    row->AddChoice("<Select type>");
    // Walks the same map in the same order as the search above, which is what makes the position
    // match its row.
    for (const auto& entry : TypeNames()) row->AddChoice(entry.first);
    set->AddFloat("Time", &time, 0, FLT_MAX);
    if (UsesColor(type)) set->AddColor("Color", &color);
    set->AddBool("Wait to complete", &pause);
}

// The chosen text is looked up among the display names. Choosing "<Select type>", or a name that
// isn't found, leaves the type empty.
void tesPageTransitionSettings::OnTypeChosen(hcProperty* property, void* settings)
{
    auto* self = static_cast<tesPageTransitionSettings*>(settings);
    if (self == nullptr) return;
    self->type.clear();
    if (self->choiceIndex > 0 && property != nullptr) {
        auto found = TypeNames().find(property->ToString());
        if (found != TypeNames().end()) self->type = found->second;
    }
    // The "Color" row depends on the type, so the rows must be refreshed.
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}
