#pragma once
// The named visual states of a scene object: each "State" element of the object's markup is kept as a copy and
// shown by building its objects afresh. The owner (group set, image set) decides how a state is shown.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class hcAssetDependencySet;
class hcObject;
class hcProperty;
class hcPropertySet;
class hcXML;

class hcStateObject
{
public:
    enum Transition { TransitionNone = 0, TransitionFast = 1, TransitionSlow = 2, TransitionSlower = 3, TransitionSlowest = 4 };

    hcStateObject();
    virtual ~hcStateObject();
    hcStateObject(const hcStateObject&) = delete;
    hcStateObject& operator=(const hcStateObject&) = delete;

    // Builds the content of a stored state; animate asks for the old content to fade out.
    virtual void ShowState(hcXML* state, bool animate) = 0;

    // Reads "state", "transition" and the "State" children of the cursor's element; false only without a document.
    bool LoadStates(hcXML* xml, bool apply);
    bool SaveStates(hcXML* xml);
    // Records the name as current and shows its state when one of that name exists.
    void SetState(const std::string& name, bool animate);
    bool HasState(const std::string& name) const;
    const std::vector<std::string>& GetStateNames() const { return m_names; }
    const std::string& GetCurrentState() const { return m_current; }
    const std::string& GetInitialState() const { return m_initial; }
    int GetTransition() const { return m_transition; }
    void SetTransition(int transition) { m_transition = transition; }
    // Seconds the old content takes to fade out for the current transition (0 for none).
    float GetFadeDuration() const;
    static float FadeDurationFor(int transition);
    void CollectStateDependencies(hcAssetDependencySet* set);
    void AddStateRows(hcPropertySet* set);

    // The state part of a group set or an image set, else null.
    static hcStateObject* FromObject(hcObject* object);

protected:
    hcXML* FindStateDocument(const std::string& name) const;
    // The extent of the objects, from (0, 0): the largest right and bottom edges ignoring rotation.
    static void MeasureContent(const std::vector<hcObject*>& objects, float& width, float& height);
    // A fading picture of the previous state: a passing object that stays out of the markup.
    static bool IsSnapshot(const hcObject* child);
    // With the state flag 1, writes the shown objects under a "CurrentState" child so loading rebuilds them.
    static void SaveCurrentState(hcXML* xml, const hcObject* content, int flag);

    std::map<std::string, std::unique_ptr<hcXML>> m_states;
    std::vector<std::string> m_names;
    std::string m_current;
    std::string m_initial;
    int32_t m_transition = 0;

private:
    static void OnStateNameEdited(hcProperty* property, void* object);
};
