#pragma once
// Fades its target's opacity from a start to an end value over a time, then finishes.
#include "engine/scene/hcObjectModifier.h"

class hcObjectModAlpha : public hcObjectModifier
{
public:
    hcObjectModAlpha() = default;
    hcObjectModAlpha(float start, float end, float seconds) : m_start(start), m_end(end), m_time(seconds) {}

    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return "alpha"; }
    std::string GetDisplayName() const override { return "Alpha"; }

private:
    float m_start = 0;
    float m_end = 0;
    float m_time = 0;
    float m_elapsed = 0;
};
