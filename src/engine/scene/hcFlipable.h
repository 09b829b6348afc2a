#pragma once
// A scene object that can be mirrored (horizontally) and flipped (vertically).
#include "engine/scene/hcObject.h"

class hcFlipable : public hcObject
{
public:
    hcFlipable(hcObject* parent, const std::string& name) : hcObject(parent, name) {}

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Flipable"; }
    bool Load(hcXML* xml) override;
    bool Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    virtual void OnFlipChanged() {}
    virtual void OnMirrorChanged() {}

    void SetMirror(bool mirror);
    void SetFlip(bool flip);
    bool IsMirrored() const { return m_mirror; }
    bool IsFlipped() const { return m_flip; }

protected:
    // The "Mirror" and "Flip" rows in the group "Appearance".
    void FillFlipProperties(hcPropertySet* set);
    // Mirrors and flips what is drawn next inside the object's rectangle (the local space of its size).
    gfx::Mat4 MirrorMatrix() const;

    bool m_flip = false;
    bool m_mirror = false;
};
