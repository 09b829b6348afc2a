#pragma once
// A container with named states (markup tag "Set"): the objects of the shown state live in a content container
// drawn directly, or through the render image when the set is tinted or blended; its own children (objects
// outside any state, fading snapshots of earlier states) are drawn over the content.
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcStateObject.h"

class hcContainer;

class hcGroupSet : public hcActiveContainer, public hcStateObject
{
public:
    hcGroupSet(hcObject* parent, const std::string& name);
    ~hcGroupSet() override;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Set"; }
    void Update(float seconds) override;
    hcObject* GetChild(uint32_t index) const override;
    hcObject* FindChild(const std::string& name) const override;
    const std::vector<hcObject*>& GetChildren() const override;
    uint32_t GetChildCount() const override;
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void CollectDependencies(hcAssetDependencySet* set) override;
    void Draw() override;
    void RestoreResources() override;
    void OnResize(const Vector2& size) override;
    void DrawIntoTarget() override;

    void ShowState(hcXML* state, bool animate) override;

    hcContainer* GetContent() const { return m_content; }
    // The set's own children (objects outside the states and fading snapshots), not the state content.
    const std::vector<hcObject*>& GetOwnChildren() const { return m_children; }

protected:
    void RemoveQueuedChild(hcObject* child) override;

private:
    void EmptyContent();
    void LoadCurrentState(hcXML* xml);

    hcContainer* m_content = nullptr;
};

hcObject* CreateGroupSet();
