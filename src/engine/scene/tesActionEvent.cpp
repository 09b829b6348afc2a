#include "engine/scene/tesActionEvent.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"

namespace {
struct StoryHooks
{
    tesActionEvent::PlayQuery isPlaying;
    tesActionEvent::Performer perform;
};

StoryHooks& Hooks()
{
    static StoryHooks hooks;
    return hooks;
}

const char* const kKindNames[] = {"Nothing", "Change page", "Play thread", "Go to label", "Set variable",
                                  "Run script", "Play sound", "Load game", "Save game", "End novel",
                                  "Open screen", "Close screen"};
const char* const kOperationNames[] = {"Assign", "Add", "Subtract", "Multiply", "Divide", "Append"};
} // namespace

void tesActionEvent::SetStoryHooks(PlayQuery isPlaying, Performer perform)
{
    Hooks().isPlaying = std::move(isPlaying);
    Hooks().perform = std::move(perform);
}

bool tesActionEvent::IsStoryPlaying() { return Hooks().isPlaying && Hooks().isPlaying(); }

void tesActionEvent::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    m_kind = xml->GetInt("action", KindNone);
    m_target = xml->GetString("target");
    m_value = xml->GetString("value");
    m_operation = xml->GetInt("operation", 0);
}

void tesActionEvent::Save(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasDocument()) return;
    xml->SetInt("action", m_kind);
    if (!m_target.empty()) xml->SetString("target", m_target);
    if (!m_value.empty()) xml->SetString("value", m_value);
    if (m_operation != 0) xml->SetInt("operation", m_operation);
}

void tesActionEvent::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    if (hcPropEnum* kind = set->AddEnum(m_title, &m_kind); kind != nullptr)
        for (const char* name : kKindNames) kind->AddChoice(name);
    set->AddString("Target", &m_target);
    if (hcPropEnum* operation = set->AddEnum("Operation", &m_operation); operation != nullptr)
        for (const char* name : kOperationNames) operation->AddChoice(name);
    set->AddString("Value", &m_value);
}

bool tesActionEvent::Execute() const
{
    if (!IsStoryPlaying()) return false;
    if (m_kind <= KindNone || m_kind > KindCloseScreen) return true;
    return Hooks().perform ? Hooks().perform(*this) : true;
}
