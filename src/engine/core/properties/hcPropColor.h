#pragma once
// A colour row. The colour belongs to the owner; the row points at it and edits it in place.
#include "engine/core/properties/hcProperty.h"

class hcColor;

class hcPropColor : public hcProperty
{
public:
    hcPropColor(const std::string& name, hcColor* color);

    // The copy points at the same colour.
    hcProperty* Clone() const override { return WithClonedBinding(new hcPropColor(*this)); }
    int32_t GetType() const override { return PROPERTY_COLOR; }
    // A colour name, "#" with six or eight hexadecimal digits, or comma-separated floats.
    void SetFromString(std::string text) override;
    void SetBool(bool) override {}
    void SetFloat(float) override {}
    // Packed 0xAARRGGBB.
    void SetInt(int32_t argb) override;
    float GetFloat() const override { return 0.0f; }
    int32_t GetInt() const override;
    bool GetBool() const override { return false; }
    // "r,g,b,a" with each component as "%g".
    std::string ToString() const override;

    hcColor* GetColor() const { return m_color; }

protected:
    hcPropColor(const hcPropColor&) = default;

private:
    hcColor* m_color;
};
