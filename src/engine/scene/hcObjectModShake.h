#pragma once
// Shakes its target by moving its pivot (never its position) a random distance in a random direction every
// frame; the distance decays linearly from the magnitude to nothing over the time, and at the end the pivot
// is back at its resting place exactly. Not creatable from markup: only code builds shakes.
#include "engine/scene/hcObjectModTimed.h"

class hcObjectModShake : public hcObjectModTimed
{
public:
    hcObjectModShake() : hcObjectModShake(64.0f, 1.0f, true, true) {}
    hcObjectModShake(float magnitude, float seconds, bool horizontal, bool vertical)
        : hcObjectModTimed(seconds), m_magnitude(magnitude), m_horizontal(horizontal), m_vertical(vertical)
    {
    }

    bool Update(float seconds, hcObject* target) override;
    std::string GetTypeName() const override { return "shake"; }
    std::string GetDisplayName() const override { return "Shake"; }
    // The target's pivot becomes the resting pivot and the shake starts over.
    void OnAttach(hcObject* target, bool loaded) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;

    // A saved game taken during a shake holds the displaced pivot and, in the shake's element, the resting
    // one ("origpos"); reading such an element puts the object's pivot back to rest. False, with the object
    // unchanged, for an element without that state.
    static bool RestoreRestingPivot(hcObject& object, hcXML* xml);

    float GetMagnitude() const { return m_magnitude; }
    bool IsHorizontal() const { return m_horizontal; }
    bool IsVertical() const { return m_vertical; }
    const Vector2& GetRestingPivot() const { return m_restingPivot; }

private:
    float m_magnitude = 64.0f;
    bool m_horizontal = true;
    bool m_vertical = true;
    Vector2 m_restingPivot;
};
