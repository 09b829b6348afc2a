/*
 * Puts a state object into a named state, for good when the story runs and as a reversible preview
 * in the editor. The name is what takes effect; the row number only holds the panel's choice.
 * Preview, reached from both ApplyInstantly and a panel edit, saves the state shown before, and
 * UndoPreview restores it.
 */
#include "story/actions/tesActChangeState.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcStateObject.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"

namespace {

// The named-state part of a wrapper's object, when the wrapper is a kind of state object.
hcStateObject* StatesOf(const tesObject* wrapper)
{
    if (wrapper == nullptr || !wrapper->IsKindOf("StateObject")) return nullptr;
    return hcStateObject::FromObject(wrapper->GetEngineObject());
}

} // namespace

tesActChangeState::tesActChangeState(const std::string& object, const std::string& state)
    : tesActManipulate(0), m_stateName(state)
{
    m_target = object;
    m_targetEdit = object;
}

void tesActChangeState::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    tesScene* scene = CurrentScene();
    if (scene == nullptr) return;
    AddObjectProperty(set, "StateObject");
    // The State row appears only once the target names a state object in the current scene; until
    // then the panel stops at the object row.
    hcStateObject* states = m_target.empty() ? nullptr : StatesOf(scene->FindObject(m_target));
    if (states == nullptr) return;
    // Row 0 is the prompt, so the state at index i sits at row i + 1 and the row number may equal
    // the count: three states give rows 0 to 3.
    const std::vector<std::string>& names = states->GetStateNames();
    // A row number that names no state (a hand-edited file) shows the first row.
    if (m_stateChoice < 0 || m_stateChoice > static_cast<int32_t>(names.size())) m_stateChoice = 0;
    hcPropEnum* row = set->AddEnum("State", &m_stateChoice, &OnStateEdited, this);
    row->AddChoice(kSelectState);
    for (const std::string& name : names) row->AddChoice(name);
    if (names.size() == 1)
        set->AddProperty(new tesPropMessage("This object only has a single state that cannot change", 2, 0));
}

bool tesActChangeState::Load(hcXML* xml)
{
    if (!tesActManipulate::Load(xml)) return false;
    // The number and the name are read independently. With state 2 and desc "open", Execute sets
    // "open" whatever row 2 is called.
    m_stateChoice = xml->GetInt("state", 0);
    m_stateName = xml->GetString("desc");
    return true;
}

bool tesActChangeState::Save(hcXML* xml)
{
    if (!tesActManipulate::Save(xml)) return false;
    xml->SetInt("state", m_stateChoice);
    xml->SetString("desc", m_stateName);
    return true;
}

void tesActChangeState::Execute()
{
    tesObject* target = FindTarget();
    hcObject* object = target != nullptr ? target->GetEngineObject() : nullptr;
    // A wrapper without an engine object also gives null here and is reported as not a Set; only a
    // missing wrapper counts as not found.
    hcStateObject* states = object != nullptr && object->IsKindOf("StateObject") ? hcStateObject::FromObject(object) : nullptr;
    if (target == nullptr)
        ReportFailure("Object not found");
    else if (states == nullptr)
        ReportFailure("Object is not a Set");
    else
        states->SetState(m_stateName, true);
    SetDone();
}

bool tesActChangeState::Preview(const std::string& state)
{
    tesObject* target = FindTarget();
    hcStateObject* states = StatesOf(target);
    // Returns before Take, so a failed preview leaves the earlier one in place for UndoPreview.
    if (states == nullptr) return false;
    // A preview already on this object keeps what the object showed before the first one; one on another
    // object is taken back first.
    tesObject* previewed = m_preview.Take();
    // Say an object showing "closed" is previewed as "open" and then as "broken". The second time
    // previewed equals target, so m_previousState stays "closed" and the undo returns to "closed",
    // not to "open".
    if (previewed != target) {
        if (hcStateObject* earlier = StatesOf(previewed)) earlier->SetState(m_previousState, false);
        m_previousState = states->GetCurrentState();
    }
    m_preview.Remember(*target);
    states->SetState(state, false);
    return true;
}

bool tesActChangeState::ApplyInstantly(bool full)
{
    (void)full;
    return Preview(m_stateName);
}

void tesActChangeState::UndoPreview()
{
    // StatesOf accepts null, so an undo with no remembered object changes nothing.
    if (hcStateObject* states = StatesOf(m_preview.Take())) states->SetState(m_previousState, false);
}

// The row's text becomes the state name ("<Select state>" for row 0); a real state shows on the object at once.
void tesActChangeState::OnStateEdited(hcProperty* property, void* action)
{
    auto* self = static_cast<tesActChangeState*>(action);
    auto* row = dynamic_cast<hcPropEnum*>(property);
    if (self == nullptr || row == nullptr) return;
    const std::vector<std::string>& choices = row->GetChoices();
    const int32_t choice = self->m_stateChoice;
    if (choice >= 0 && choice < static_cast<int32_t>(choices.size())) self->m_stateName = choices[size_t(choice)];
    // Row 0 names no state, so choosing it leaves the object showing what it did.
    if (choice > 0) self->Preview(self->m_stateName);
    self->NotifyChanged();
}

std::string tesActChangeState::GetSummary() const
{
    if (m_target.empty()) return "Change state of object ...";
    return "Change state of #ICON:Set##LINE[" + m_target + "]#END to #LINE[" + m_stateName + "]#END";
}
