#pragma once
// A 32-bit integer row with a range; every setter clamps into it.
#include "engine/core/properties/hcProperty.h"

class hcPropInt : public hcProperty
{
public:
    // The value is stored as given; clamping starts with the first setter.
    hcPropInt(const std::string& name, int32_t value, int32_t minimum, int32_t maximum);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropInt(*this)); }
    int32_t GetType() const override { return PROPERTY_INT; }
    void SetFromString(std::string text) override;
    void SetBool(bool value) override;
    // Truncates towards zero.
    void SetFloat(float value) override;
    void SetInt(int32_t value) override;
    float GetFloat() const override { return static_cast<float>(m_value); }
    int32_t GetInt() const override { return m_value; }
    bool GetBool() const override { return m_value != 0; }
    std::string ToString() const override;

protected:
    hcPropInt(const hcPropInt&) = default;

    // Raises to the minimum, then lowers to the maximum: with minimum > maximum the maximum wins.
    void StoreClamped(int32_t value);

    int32_t m_value;
    int32_t m_minimum;
    int32_t m_maximum;
};
