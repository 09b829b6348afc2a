#pragma once
// The story layer's text object: the smart text with game-variable references "[$name]" expanded in what it
// shows and kept up to date while the story plays. Story code sets its text through SetText as for any text
// object; the displayed text then passes through the dynamic part.
#include "engine/dynamic/tesDynamicTextBase.h"
#include "engine/text/hcSmartText.h"

class tesText : public hcSmartText, public tesDynamicTextBase
{
public:
    tesText();

    // The creator of the story's object kind "Text".
    static hcObject* Create();

    using hcTextBase::SetText;
    using tesDynamicTextBase::SetText;

    void FillPropertySet(hcPropertySet* set) override;
    bool IsKindOf(const std::string& typeName) const override;
    std::string GetTypeName() const override { return "Text"; }
    // The dynamic refresh first, so that a changed variable shows in this frame, then the reveal.
    void Update(float seconds) override;
    bool ExposeProperties(hcPropertySet* set) override;
    void SetDynamicText(std::string& displayed) override;
    void RefreshText() override;

private:
    // The font choice row shared by the page and the exposed rows.
    void AddFontRow(hcPropertySet* set, const std::string& label);
};
