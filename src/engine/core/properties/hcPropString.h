#pragma once
// Text rows: a one-line field (hcPropString) and a multi-line field (hcPropLongString).
#include "engine/core/properties/hcProperty.h"

class hcPropString : public hcProperty
{
public:
    hcPropString(const std::string& name, const std::string& text);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropString(*this)); }
    int32_t GetType() const override { return PROPERTY_STRING; }
    void SetFromString(std::string text) override;
    void SetBool(bool value) override;
    // Six decimals, as printf "%f".
    void SetFloat(float value) override;
    void SetInt(int32_t value) override;
    float GetFloat() const override;
    int32_t GetInt() const override;
    // False for "0", "", "false", "FALSE", "no" and "No"; true for any other text.
    bool GetBool() const override;
    std::string ToString() const override { return m_text; }

protected:
    hcPropString(const hcPropString&) = default;

    std::string m_text;
};

class hcPropLongString : public hcPropString
{
public:
    using hcPropString::hcPropString;

    // A copy keeps its kind (a plain string copy would lose the multi-line field).
    hcProperty* Clone() const override { return WithClonedBinding(new hcPropLongString(*this)); }
    int32_t GetType() const override { return PROPERTY_LONG_STRING; }

protected:
    hcPropLongString(const hcPropLongString&) = default;
};
