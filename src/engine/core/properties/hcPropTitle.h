#pragma once
// The heading of a collapsible group; its name is the group's title.
#include "engine/core/properties/hcPropNoValue.h"

class hcPropTitle : public hcPropNoValue
{
public:
    explicit hcPropTitle(const std::string& title) : hcPropNoValue(title) {}

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropTitle(*this)); }
    int32_t GetType() const override { return PROPERTY_TITLE; }

protected:
    hcPropTitle(const hcPropTitle&) = default;
};
