#pragma once
// Base of the actions on a named object of the current scene (attribute "object"), with the inspector row
// that picks it. Reading and writing "wait" and "time" is left to the kinds that offer waiting.
#include "story/actions/tesWaitAction.h"

#include <string>

class tesObject;

class tesActManipulate : public tesWaitAction
{
public:
    explicit tesActManipulate(int32_t waitKind) : tesWaitAction(waitKind) {}

    // "object" (absent: none); the inspector's copy follows.
    bool Load(hcXML* xml) override;
    // "object", also when empty.
    bool Save(hcXML* xml) override;

    // The "Object" row listing the current scene's objects of the kind (every object for an empty kind).
    virtual void AddObjectProperty(hcPropertySet* set, const std::string& kind);
    // Takes what the action needs from its new target (which may be null).
    virtual void CaptureFromTarget(tesObject* target) { (void)target; }
    // The wrapper of the target in the current scene (an open screen's, else the current page's); null for
    // no name or no scene.
    virtual tesObject* FindTarget() const;

    // Sets the target and captures from it; the inspector's copy stays.
    void SetTarget(const std::string& name);
    const std::string& GetTarget() const { return m_target; }

protected:
    std::string m_target;
    std::string m_targetEdit;

private:
    static void OnObjectEdited(hcProperty* property, void* action);
};
