#pragma once
// Fades its target's opacity from a start to an end value over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModAlpha : public hcObjectModTween<float>
{
public:
    hcObjectModAlpha() : hcObjectModAlpha(0, 0, 0) {}
    hcObjectModAlpha(float start, float end, float seconds)
        : hcObjectModTween(start, end, seconds, false, kZeroTimeUnchanged)
    {
    }

    std::string GetTypeName() const override { return "alpha"; }
    std::string GetDisplayName() const override { return "Alpha"; }

private:
    void Apply(hcObject& target, const float& value) override;
};
