#pragma once
// Turns its target from a start to an end angle (radians) over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModRotate : public hcObjectModTween<float>
{
public:
    hcObjectModRotate() : hcObjectModRotate(0, 0, 0, false) {}
    hcObjectModRotate(float start, float end, float seconds, bool sine)
        : hcObjectModTween(start, end, seconds, sine, kSine)
    {
    }

    std::string GetTypeName() const override { return "rotate"; }
    std::string GetDisplayName() const override { return "Rotate"; }

private:
    void Apply(hcObject& target, const float& value) override;
};
