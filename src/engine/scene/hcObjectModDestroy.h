#pragma once
// Removes its target from the target's parent once a time has passed.
#include "engine/scene/hcObjectModifier.h"

class hcObjectModDestroy : public hcObjectModifier
{
public:
    hcObjectModDestroy() = default;
    explicit hcObjectModDestroy(float seconds) : m_time(seconds) {}

    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return "destroy"; }
    std::string GetDisplayName() const override { return "Destroy"; }

private:
    float m_time = 0;
    float m_elapsed = 0;
};
