#pragma once
// Scales its target from a start to an end scale over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModScale : public hcObjectModTween<float>
{
public:
    hcObjectModScale() : hcObjectModScale(0, 0, 0, false) {}
    hcObjectModScale(float start, float end, float seconds, bool sine)
        : hcObjectModTween(start, end, seconds, sine, kSine)
    {
    }

    std::string GetTypeName() const override { return "scale"; }
    std::string GetDisplayName() const override { return "Scale"; }

private:
    void Apply(hcObject& target, const float& value) override;
};
