#pragma once
// Shows its object while the story waits for the reader to continue (a "click to go on" marker) and hides
// it while the story runs on; in the editor the object is always shown.
#include "engine/scene/tesObjectTrait.h"

class tesTraitWaitIndicator : public tesObjectTrait
{
public:
    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return "ShowOnWait"; }
    std::string GetDisplayName() const override { return "Waiting indicator"; }
    bool CanAttachTo(hcObject* object) override;
};
