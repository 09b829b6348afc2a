#pragma once
// Moves its target's position from a start to an end point over a time, then finishes.
#include "engine/scene/hcObjectModTween.h"

class hcObjectModPointToPoint : public hcObjectModTween<Vector2>
{
public:
    hcObjectModPointToPoint() : hcObjectModPointToPoint({}, {}, 0, false) {}
    hcObjectModPointToPoint(const Vector2& start, const Vector2& end, float seconds, bool sine)
        : hcObjectModTween(start, end, seconds, sine, kSine)
    {
    }

    std::string GetTypeName() const override { return "point-point"; }
    std::string GetDisplayName() const override { return "Point to point"; }

private:
    void Apply(hcObject& target, const Vector2& value) override;
};
