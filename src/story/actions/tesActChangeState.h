#pragma once
// "change_state": switches a scene object with named visual states (a "Set" or "CanvasSet") to one of them,
// with the object's own cross-blend. Play follows the state name ("desc"); the row number ("state") only
// selects the inspector's choice. Never waits. The editor previews the state on the object without the blend.
#include "story/actions/PreviewedObject.h"
#include "story/actions/tesActManipulate.h"

#include <string>

class hcStateObject;

class tesActChangeState : public tesActManipulate
{
public:
    static constexpr const char* kSelectState = "<Select state>";

    tesActChangeState() : tesActManipulate(0) {}
    // Target and inspector copy set to the object name, the state by name (row 0).
    tesActChangeState(const std::string& object, const std::string& state);

    void FillPropertySet(hcPropertySet* set) override;
    // "object", "state", "desc".
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml) override;
    void Execute() override;
    bool ApplyInstantly(bool full) override;
    void UndoPreview() override;
    std::string GetTypeName() const override { return "change_state"; }
    std::string GetDescription() const override { return "Change the state of a set object"; }
    std::string GetDisplayName() const override { return "Change state"; }
    std::string GetSummary() const override;

    const std::string& GetStateName() const { return m_stateName; }
    int32_t GetStateChoice() const { return m_stateChoice; }

private:
    static void OnStateEdited(hcProperty* property, void* action);
    // Shows the state on the target without the blend, first remembering what the object showed, once per
    // preview. False when the target has no named states.
    bool Preview(const std::string& state);

    std::string m_stateName;
    int32_t m_stateChoice = 0;
    std::string m_previousState;
    PreviewedObject m_preview;
};
