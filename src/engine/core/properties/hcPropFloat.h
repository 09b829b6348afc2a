#pragma once
// A float row with a range (hcPropFloat), and the same shown as a slider (hcPropSlider).
#include "engine/core/properties/hcProperty.h"

class hcPropFloat : public hcProperty
{
public:
    // The value is stored as given; clamping starts with the first setter.
    hcPropFloat(const std::string& name, float value, float minimum, float maximum);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropFloat(*this)); }
    int32_t GetType() const override { return PROPERTY_FLOAT; }
    // The other setters convert and come here, so they clamp and notify exactly once.
    void SetFloat(float value) override;
    void SetFromString(std::string text) override;
    void SetBool(bool value) override;
    void SetInt(int32_t value) override;
    float GetFloat() const override { return m_value; }
    int32_t GetInt() const override;
    bool GetBool() const override { return m_value != 0.0f; }
    std::string ToString() const override;

    float GetMinimum() const { return m_minimum; }
    float GetMaximum() const { return m_maximum; }

protected:
    hcPropFloat(const hcPropFloat&) = default;

    float m_value;
    float m_minimum;
    float m_maximum;
};

// The inspector's slider positions are the value, minimum and maximum times 50.
class hcPropSlider : public hcPropFloat
{
public:
    using hcPropFloat::hcPropFloat;

    // A copy keeps its kind (a plain float copy would lose the slider).
    hcProperty* Clone() const override { return WithClonedBinding(new hcPropSlider(*this)); }
    int32_t GetType() const override { return PROPERTY_SLIDER; }

protected:
    hcPropSlider(const hcPropSlider&) = default;
};
