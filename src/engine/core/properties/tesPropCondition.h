#pragma once
// A row that shows a condition object of its owner and opens the condition editor on it. The row neither
// reads nor owns the condition.
#include "engine/core/properties/hcPropNoValue.h"

class tesCondition;

class tesPropCondition : public hcPropNoValue
{
public:
    tesPropCondition(const std::string& name, tesCondition* condition) : hcPropNoValue(name), m_condition(condition) {}

    // The copy points at the same condition.
    hcProperty* Clone() const override { return WithClonedBinding(new tesPropCondition(*this)); }
    int32_t GetType() const override { return PROPERTY_CONDITION; }

    tesCondition* GetCondition() const { return m_condition; }

protected:
    tesPropCondition(const tesPropCondition&) = default;

private:
    tesCondition* m_condition;
};
