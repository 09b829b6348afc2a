/*
 * Answers to the type name "Group" and creates unnamed, parentless groups.
 */
#include "engine/scene/hcContainer.h"

bool hcContainer::IsKindOf(const std::string& typeName) const
{
    return typeName == "Group" || hcObject::IsKindOf(typeName);
}

hcObject* CreateContainer() { return new hcContainer(nullptr, ""); }
