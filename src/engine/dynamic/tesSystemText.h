#pragma once
// The story's native-font text object (object kind "SystemText"): a system text whose game-variable
// references "[$name]" show the variables' values and follow them while the story plays. Its markup is that
// of any "SystemText" element.
#include "engine/dynamic/tesDynamicTextBase.h"
#include "engine/text/hcSystemText.h"

class tesSystemText : public hcSystemText, public tesDynamicTextBase
{
public:
    tesSystemText();

    // The creator of the story's object kind "SystemText".
    static hcObject* Create();

    using hcTextBase::SetText;
    using tesDynamicTextBase::SetText;

    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "SystemText"; }
    // The dynamic refresh first, so that a changed variable shows in this frame, then the reveal.
    void Update(float seconds) override;
    void SetDynamicText(std::string& displayed) override;
    void RefreshText() override;
};
