#pragma once
// Resizes its target from a start to an end size over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModResize : public hcObjectModTween<Vector2>
{
public:
    hcObjectModResize() : hcObjectModResize({}, {}, 0, false) {}
    hcObjectModResize(const Vector2& start, const Vector2& end, float seconds, bool sine)
        : hcObjectModTween(start, end, seconds, sine, kSine | kZeroTimeUnchanged)
    {
    }

    std::string GetTypeName() const override { return "resize"; }
    std::string GetDisplayName() const override { return "Resize"; }

private:
    void Apply(hcObject& target, const Vector2& value) override;
};
