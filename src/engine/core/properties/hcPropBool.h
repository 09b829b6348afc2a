#pragma once
// A check-box row.
#include "engine/core/properties/hcProperty.h"

class hcPropBool : public hcProperty
{
public:
    hcPropBool(const std::string& name, bool value);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropBool(*this)); }
    int32_t GetType() const override { return PROPERTY_BOOL; }
    // False for "", "false", "FALSE", "no" and "NO"; true for every other text, "0" included.
    void SetFromString(std::string text) override;
    void SetBool(bool value) override;
    // Any value but 0 is true (NaN too).
    void SetFloat(float value) override;
    void SetInt(int32_t value) override;
    float GetFloat() const override { return m_value ? 1.0f : 0.0f; }
    int32_t GetInt() const override { return m_value ? 1 : 0; }
    bool GetBool() const override { return m_value; }
    std::string ToString() const override { return m_value ? "true" : "false"; }

protected:
    hcPropBool(const hcPropBool&) = default;

private:
    bool m_value;
};
