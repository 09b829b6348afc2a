/*
 * Keeps the named states of a scene object as copies of their markup and switches between them by
 * handing the chosen copy to the owner's ShowState. Loading fills two parallel stores, a map from
 * name to document and a list of names in markup order, and saving walks the list so that the
 * order survives. The state being shown and the one picked in the editor are separate strings, and
 * comparing them is how an edit is recognised. Static helpers for the owners measure content,
 * recognise fading snapshots and write out the objects now shown.
 */
#include "engine/scene/hcStateObject.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropStringEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/scene/hcObject.h"

#include <algorithm>

hcStateObject::hcStateObject() = default;

hcStateObject::~hcStateObject() = default;

// The default branch covers TransitionFast as well as values outside the enum, so both 1 and 7
// give 0.25 seconds.
float hcStateObject::FadeDurationFor(int transition)
{
    switch (transition) {
    case TransitionNone: return 0.0f;
    case TransitionSlow: return 0.5f;
    case TransitionSlower: return 1.0f;
    case TransitionSlowest: return 2.0f;
    default: return 0.25f;
    }
}

float hcStateObject::GetFadeDuration() const { return FadeDurationFor(m_transition); }

bool hcStateObject::LoadStates(hcXML* xml, bool apply)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // Cleared only after the document check, so a failed load leaves the earlier states in place.
    m_states.clear();
    m_names.clear();
    m_current = xml->GetString("state");
    m_initial = m_current;
    m_transition = xml->GetInt("transition", 0);
    if (xml->EnterChild("State")) {
        do {
            const std::string name = xml->GetString("name");
            // In a do-while loop, continue still evaluates NextSibling, so a nameless state is
            // skipped without looping forever.
            if (name.empty()) continue;
            auto found = m_states.find(name);
            // A repeated name keeps its first place in the list; the later content wins.
            if (found == m_states.end()) m_names.push_back(name);
            m_states[name] = std::make_unique<hcXML>(*xml);
        } while (xml->NextSibling("State"));
        xml->Leave();
    }
    // Without a "state" attribute the first named state becomes both current and initial; with no
    // states at all both stay empty.
    if (m_current.empty() && !m_names.empty()) {
        m_current = m_names.front();
        m_initial = m_current;
    }
    if (apply) SetState(m_current, false);
    return true;
}

bool hcStateObject::SaveStates(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    // The current name is written, not the initial one, so the next load starts from the state
    // shown now.
    xml->SetString("state", m_current);
    if (m_transition != 0) xml->SetInt("transition", m_transition);
    for (const std::string& name : m_names) {
        hcXML* state = FindStateDocument(name);
        // AddChild comes last in the test: Leave must run only after a child was really entered.
        if (state == nullptr || !xml->AddChild("State")) continue;
        xml->SetString("name", name);
        xml->AppendChildrenOf(*state);
        xml->Leave();
    }
    return true;
}

hcXML* hcStateObject::FindStateDocument(const std::string& name) const
{
    auto found = m_states.find(name);
    return found == m_states.end() ? nullptr : found->second.get();
}

void hcStateObject::SetState(const std::string& name, bool animate)
{
    m_current = name;
    hcXML* state = FindStateDocument(name);
    if (state == nullptr) {
        // The name stays current (and is saved as such) so that a state added later under it shows.
        if (!name.empty()) LogWarning(hcDebug::Get(), "No state named \"%s\"; nothing new is shown", name.c_str());
        return;
    }
    ShowState(state, animate);
}

bool hcStateObject::HasState(const std::string& name) const { return m_states.count(name) != 0; }

void hcStateObject::CollectStateDependencies(hcAssetDependencySet* set)
{
    if (set == nullptr) return;
    for (auto& entry : m_states)
        if (entry.second) set->AddFromMarkup(entry.second.get());
}

void hcStateObject::OnStateNameEdited(hcProperty* property, void* object)
{
    (void)property;
    auto* self = static_cast<hcStateObject*>(object);
    // The row has already written the new name into m_initial; if it equals the current state
    // there is nothing to rebuild.
    if (self == nullptr || self->m_initial == self->m_current) return;
    self->SetState(self->m_initial, true);
}

void hcStateObject::AddStateRows(hcPropertySet* set)
{
    if (set == nullptr) return;
    set->AddTitle("States");
    hcPropStringEnum* names = set->AddStringEnum("State name", &m_initial, &hcStateObject::OnStateNameEdited, this);
    if (names != nullptr) {
        for (const std::string& name : m_names) names->AddChoice(name);
        names->SetReadOnly(true);
    }
    hcPropEnum* transition = set->AddEnum("Transition", &m_transition);
    if (transition == nullptr) return;
    // The order must follow the Transition values, because a choice's position is stored as the
    // number: "Slow" is 2, which fades for 0.5 seconds.
    for (const char* text : {"None", "Fast", "Slow", "Slower", "Slowest"}) transition->AddChoice(text);
}

hcStateObject* hcStateObject::FromObject(hcObject* object)
{
    if (object == nullptr) return nullptr;
    if (!object->IsKindOf("Set") && !object->IsKindOf("CanvasSet")) return nullptr;
    return dynamic_cast<hcStateObject*>(object);
}

void hcStateObject::MeasureContent(const std::vector<hcObject*>& objects, float& width, float& height)
{
    width = 0;
    height = 0;
    for (const hcObject* object : objects) {
        if (object == nullptr) continue;
        const Vector2& position = object->GetPosition();
        const Vector2& size = object->GetSize();
        const Vector2& pivot = object->GetPivot();
        const float scale = object->GetScale();
        // Only the part beyond the pivot counts: position 10, size 100, pivot 50 and scale 2 reach
        // 10 + 50 * 2 = 110. Starting from 0 means objects wholly left of or above the origin add
        // nothing.
        width = std::max(width, position.x + (size.x - pivot.x) * scale);
        height = std::max(height, position.y + (size.y - pivot.y) * scale);
    }
}

bool hcStateObject::IsSnapshot(const hcObject* child)
{
    return child != nullptr && child->GetName() == "Copy" && child->IsKindOf("Canvas");
}

void hcStateObject::SaveCurrentState(hcXML* xml, const hcObject* content, int flag)
{
    if (flag != 1 || content == nullptr || xml == nullptr || !xml->AddChild("CurrentState")) return;
    for (hcObject* object : content->GetChildren()) {
        // The type name becomes the element's tag, and each AddChild that succeeds is matched by
        // one Leave.
        if (object == nullptr || !xml->AddChild(object->GetTypeName())) continue;
        object->Save(xml, flag);
        xml->Leave();
    }
    xml->Leave();
}
