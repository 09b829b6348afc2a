#pragma once
// The plain scene object that only groups its children (markup tag "Group"); the story application's scene
// root and camera are containers.
#include "engine/scene/hcObject.h"

class hcContainer : public hcObject
{
public:
    hcContainer(hcObject* parent, const std::string& name) : hcObject(parent, name) {}

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Group"; }
};

hcObject* CreateContainer();
