#pragma once
// An angle row: the value is in radians, the text in degrees followed by the degree sign. Setters wrap the
// value into [0, 2 pi], or into [-2 pi, 2 pi] when negative angles are allowed.
#include "engine/core/properties/hcProperty.h"

class hcPropAngle : public hcProperty
{
public:
    hcPropAngle(const std::string& name, float radians);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropAngle(*this)); }
    int32_t GetType() const override { return PROPERTY_ANGLE; }
    void SetFloat(float radians) override;
    // Degrees; characters after the number (such as the degree sign) are ignored.
    void SetFromString(std::string text) override;
    void SetBool(bool value) override { SetFloat(value ? 1.0f : 0.0f); }
    void SetInt(int32_t radians) override { SetFloat(static_cast<float>(radians)); }
    float GetFloat() const override { return m_value; }
    int32_t GetInt() const override;
    bool GetBool() const override { return m_value != 0.0f; }
    std::string ToString() const override;

    hcPropAngle* SetAllowNegative(bool allow);
    bool GetAllowNegative() const { return m_allowNegative; }

protected:
    hcPropAngle(const hcPropAngle&) = default;

private:
    float m_value;
    bool m_allowNegative = false;
};
