#pragma once
// A fixed drop-down list whose value is the index of the chosen text. The range is 0..2147483647, so a
// negative index is raised to 0 but an index past the last choice is kept (and prints as out of bounds).
#include "engine/core/properties/hcPropInt.h"

#include <vector>

class hcPropEnum : public hcPropInt
{
public:
    hcPropEnum(const std::string& name, int32_t index);

    hcProperty* Clone() const override { return WithClonedBinding(new hcPropEnum(*this)); }
    int32_t GetType() const override { return PROPERTY_ENUM; }
    // The index of the first choice equal to the text (case-sensitive), else 0. Neither clamps nor
    // notifies: the member follows with the drop-down's selection (SetInt) or the next refresh.
    void SetFromString(std::string text) override;
    // The chosen text, or "##OUT_OF_BOUNDS##" when the index names no choice.
    std::string ToString() const override;

    // Appends a choice in display order; duplicates are allowed.
    hcPropEnum* AddChoice(const std::string& text);
    const std::vector<std::string>& GetChoices() const { return m_choices; }

protected:
    hcPropEnum(const hcPropEnum&) = default;

private:
    std::vector<std::string> m_choices;
};
