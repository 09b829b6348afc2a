#pragma once
// Base of the rows that hold no value of their own (group titles, hints, condition rows): every setter
// does nothing and every getter reads zero, false or an empty text.
#include "engine/core/properties/hcProperty.h"

class hcPropNoValue : public hcProperty
{
public:
    using hcProperty::hcProperty;

    void SetFromString(std::string) override {}
    void SetBool(bool) override {}
    void SetFloat(float) override {}
    void SetInt(int32_t) override {}
    float GetFloat() const override { return 0.0f; }
    int32_t GetInt() const override { return 0; }
    bool GetBool() const override { return false; }
    std::string ToString() const override { return std::string(); }

protected:
    hcPropNoValue(const hcPropNoValue&) = default;
};
