/*
 * Runs, stores and edits a story menu. Execute hands the template and the options whose conditions
 * hold to the shared InteractiveMenuRuntime, and Update then polls that runtime until no menu is
 * open, which ends the action. Load and Save move the options between markup and a fixed array of
 * slots, of which the first m_count are in use. The inspector rows point straight into the same
 * slots.
 */
#include "story/actions/tesActInteractiveMenu.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyBind.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropCondition.h"
#include "engine/dynamic/tesPropDynamic.h"
#include "engine/dynamic/tesPropDynamicListProviders.h"
#include "story/player/InteractiveMenuRuntime.h"

#include <algorithm>

tesActInteractiveMenu::tesActInteractiveMenu() : tesAction(2) { SetAllowedOnScreens(0); }

tesActInteractiveMenu::~tesActInteractiveMenu()
{
    // A menu deleted while it waits (the page changed, the list was cleared) takes its buttons along.
    if (!IsDone() && InteractiveMenuRuntime::Exists()) InteractiveMenuRuntime::Get()->Close();
}

void tesActInteractiveMenu::Execute()
{
    ClearDone();
    InteractiveMenuRuntime* runtime = InteractiveMenuRuntime::Get();
    if (!runtime->Prepare(m_template)) return;
    for (int32_t i = 0; i < m_count; ++i) {
        const Option& option = m_options[size_t(i)];
        if (option.condition.GetChildren().empty() || option.condition.Evaluate())
            runtime->AddOption(option.phrase, option.event);
    }
    // On success the done flag stays cleared, so the action holds the story and Update ends it
    // later.
    if (runtime->Show()) return;
    SetDone();
    ReportFailure("Failed to create menu from template");
}

void tesActInteractiveMenu::Update(float seconds)
{
    (void)seconds;
    // A runtime that no longer exists counts as a closed menu, so the action cannot wait for ever.
    if (!InteractiveMenuRuntime::Exists() || !InteractiveMenuRuntime::Get()->IsOpen()) SetDone();
}

bool tesActInteractiveMenu::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_template = xml->GetString("menu");
    int32_t count = 0;
    if (xml->EnterChild("Option")) {
        do {
            // In a do-while, continue still evaluates the loop condition, so another tag is passed
            // over without using up a slot.
            if (xml->GetTag() != "Option") continue;
            Option& option = m_options[size_t(count)];
            option.phrase = xml->GetString("phrase");
            // Slots are reused when an action is loaded again, so the event starts afresh here.
            option.event = tesActionEvent();
            option.event.Load(xml);
            option.condition.Load(xml);
            // The count is tested before NextElement: after the eighth option 8 < 8 fails, so a
            // ninth is never stored.
            ++count;
        } while (count < kMaxOptions && xml->NextElement());
        xml->Leave();
    }
    m_count = count;
    return true;
}

bool tesActInteractiveMenu::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("menu", m_template);
    for (int32_t i = 0; i < std::min(m_count, kMaxOptions); ++i) {
        // Leave below pairs with a successful AddChild, so a failed one must skip it too.
        if (!xml->AddChild("Option")) continue;
        Option& option = m_options[size_t(i)];
        xml->SetString("phrase", option.phrase);
        option.event.Save(xml);
        option.condition.Save(xml);
        xml->Leave();
    }
    return true;
}

std::string tesActInteractiveMenu::GetSummary() const
{
    std::string summary;
    for (int32_t i = 0; i < std::min(m_count, kMaxOptions); ++i) {
        const Option& option = m_options[size_t(i)];
        if (!summary.empty()) summary += "\n";
        summary += "[ " + option.phrase + " ] -> " + option.event.GetSummary();
    }
    return summary;
}

void tesActInteractiveMenu::CollectDependencies(hcAssetDependencySet& set)
{
    if (!m_template.empty()) {
        set.Add("Menu", m_template);
        set.AddFromAsset("Menu", m_template);
    }
    // Slots beyond the count may still hold events, but these contribute no assets.
    for (int32_t i = 0; i < std::min(m_count, kMaxOptions); ++i) m_options[size_t(i)].event.CollectAssets(set);
}

// The count decides how many option rows exist, so the owning set is notified as well as the
// action.
void tesActInteractiveMenu::OnCountEdited(hcProperty* property, void* action)
{
    static_cast<tesActInteractiveMenu*>(action)->NotifyChanged();
    if (property != nullptr && property->GetOwnerSet() != nullptr) property->GetOwnerSet()->NotifyChanged();
}

void tesActInteractiveMenu::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    hcProperty* menu =
        set->AddProperty(new tesPropDynamic("Menu template", m_template, new tesPropDynamicAssetProvider("Menu", "menu")));
    new hcPropertyBind<std::string>(menu, &m_template, nullptr, nullptr);
    hcPropEnum* count = set->AddEnum("Number of options", &m_count, &OnCountEdited, this);
    // Choices are added in counting order, "(None)" at index 0 and "8" at index 8, so the index
    // equals the count.
    count->AddChoice("(None)");
    for (int i = 1; i <= kMaxOptions; ++i) count->AddChoice(std::to_string(i));
    for (int32_t i = 0; i < std::min(m_count, kMaxOptions); ++i) {
        Option& option = m_options[size_t(i)];
        set->AddTitle("Option " + std::to_string(i + 1));
        set->AddString("Phrase", &option.phrase, &tesAction::OnPropertyEdited, this);
        option.event.FillPropertySet(set);
        set->AddProperty(new tesPropCondition("Condition", &option.condition));
    }
}
