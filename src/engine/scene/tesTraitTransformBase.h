#pragma once
// Base of the traits that animate one property of their object periodically: a phase runs from 0 to 1 once
// per interval, is shifted by an offset, optionally folded into a triangle wave, eased, and mapped onto the
// range from..to. The value reaches the object only while the story plays or the author asked for a preview
// in the editor; the phase advances in every frame either way.
#include "engine/scene/tesObjectTrait.h"

#include <cstdint>

class tesTraitTransformBase : public tesObjectTrait
{
public:
    enum Mode : int32_t { ModeLinear = 0, ModeCurve = 1, ModeSquared = 2, ModeSquareRoot = 3 };

    bool Update(float seconds, hcObject* target) override;
    bool CanAttachTo(hcObject* object) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    // The value at the current phase.
    float Evaluate() const;
    // The preview flag, or the process-wide story-playing flag.
    bool ShouldAnimate() const;
    // phase + seconds / interval, kept below 1 (an interval of 0 or less freezes it).
    void AdvancePhase(float seconds);

    int32_t GetMode() const { return m_mode; }
    float GetInterval() const { return m_interval; }
    float GetFrom() const { return m_from; }
    float GetTo() const { return m_to; }
    float GetOffset() const { return m_offset; }
    bool IsReverse() const { return m_reverse; }
    float GetPhase() const { return m_phase; }
    bool IsPreview() const { return m_preview; }
    void SetMode(int32_t mode) { m_mode = mode; }
    void SetInterval(float interval) { m_interval = interval; }
    void SetRange(float from, float to)
    {
        m_from = from;
        m_to = to;
    }
    void SetOffset(float offset) { m_offset = offset; }
    void SetReverse(bool reverse) { m_reverse = reverse; }
    void SetPhase(float phase) { m_phase = phase; }
    void SetPreview(bool preview) { m_preview = preview; }

protected:
    // The kind of object the trait can be attached to.
    virtual const char* GetAttachableKind() const { return "Object"; }
    // Gives the object the evaluated value; the base applies nothing.
    virtual void Apply(hcObject& target, float value);

    // Interval, offset, mode, preview, reverse and, with the state flag, the phase: what every periodic
    // trait writes after its own range or stops.
    void SaveTiming(hcXML* xml, int flag) const;
    // The rows after "From/To": interval (under the label given), mode, offset, reverse, preview.
    void FillTimingRows(hcPropertySet* set, const char* intervalLabel);

    int32_t m_mode = ModeLinear;
    float m_interval = 1.0f;
    float m_from = 0.0f;
    float m_to = 1.0f;
    float m_offset = 0.0f;
    bool m_reverse = false;
    float m_phase = 0.0f;
    bool m_preview = false;
};

// A float read from markup: the default when the attribute is absent or its number is not finite.
float ReadTraitFloat(hcXML* xml, const char* name, float def);
// The same through the angle reader ("90d" is in degrees, else radians).
float ReadTraitAngle(hcXML* xml, const char* name, float def);
