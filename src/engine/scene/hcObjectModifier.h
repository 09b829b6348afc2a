#pragma once
// Base of the timed behaviours (modifiers) and the lasting behaviours (traits) that a scene object runs every
// frame after its children. A modifier's key (GetTypeName) is its registry id and its markup tag.
#include "engine/scene/hcExposedPropsObject.h"

#include <string>

class hcObject;
class hcPropertySet;
class hcXML;

class hcObjectModifier : public hcExposedPropsObject
{
public:
    hcObjectModifier() = default;
    hcObjectModifier(const hcObjectModifier&) = delete;
    hcObjectModifier& operator=(const hcObjectModifier&) = delete;

    bool ExposeProperties(hcPropertySet* set) override;
    virtual ~hcObjectModifier() = default;
    // Advances the behaviour on its target; true once it has finished (the object then detaches and deletes it).
    virtual bool Update(float seconds, hcObject* target) = 0;
    virtual std::string GetTypeName() const = 0;
    virtual std::string GetDisplayName() const = 0;
    virtual void OnAttach(hcObject* target, bool loaded);
    virtual void OnDetach(hcObject* target);
    virtual void Load(hcXML* xml);
    virtual void Save(hcXML* xml, int flag);
    virtual void FillPropertySet(hcPropertySet* set);
};
