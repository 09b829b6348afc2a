#pragma once
// Changes its target's colour, all four channels, from a start to an end colour over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModColor : public hcObjectModTween<hcColor>
{
public:
    hcObjectModColor() : hcObjectModColor(hcColor(0, 0, 0, 1), hcColor(0, 0, 0, 1), 0) {}
    hcObjectModColor(const hcColor& start, const hcColor& end, float seconds)
        : hcObjectModTween(start, end, seconds, false, kZeroTimeUnchanged)
    {
    }

    std::string GetTypeName() const override { return "color"; }
    std::string GetDisplayName() const override { return "Color"; }

private:
    void Apply(hcObject& target, const hcColor& value) override;
};
