#pragma once
// A lasting behaviour the author attaches to a scene object from the editor's trait menu or markup; it says
// which objects it can be attached to.
#include "engine/scene/hcObjectModifier.h"

class tesObjectTrait : public hcObjectModifier
{
public:
    virtual bool CanAttachTo(hcObject* object) = 0;
};
