#pragma once
// A state object whose shown state is always rendered into its own texture (markup tag "CanvasSet"): the whole
// set is one textured quad, so a state switch can cross-fade the old picture and the set can be masked, tinted
// and blended as a unit.
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcStateObject.h"

class hcImageSet : public hcContainerImage, public hcStateObject
{
public:
    hcImageSet(hcObject* parent, const std::string& name);
    ~hcImageSet() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "CanvasSet"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;

    void ShowState(hcXML* state, bool animate) override;

    // The set's own children: objects outside the states and fading snapshots.
    const std::vector<hcObject*>& GetOwnChildren() const { return m_children; }

private:
    void EmptyContent();
    void AppendObjects(hcXML* xml);
};

hcObject* CreateImageSet();
