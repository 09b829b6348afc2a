#pragma once
// A drop-down list whose value is the chosen text itself; unless the row is read-only the user may also
// type a text that is not among the choices.
#include "engine/core/properties/hcPropString.h"

#include <vector>

class hcPropStringEnum : public hcPropString
{
public:
    using hcPropString::hcPropString;

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropStringEnum(*this)); }
    int32_t GetType() const override { return PROPERTY_STRING_ENUM; }
    // Takes the choice at the index; an index out of range changes nothing. Does not notify: the member
    // follows with the drop-down's text event (SetFromString).
    void SetInt(int32_t index) override;
    // The index of the first choice equal to the text, or -1.
    int32_t GetInt() const override;

    hcPropStringEnum* AddChoice(const std::string& text);
    const std::vector<std::string>& GetChoices() const { return m_choices; }

protected:
    hcPropStringEnum(const hcPropStringEnum&) = default;

private:
    std::vector<std::string> m_choices;
};
