#pragma once
// Runs the object's colour through a ring of colour stops once per period: the eased factor picks two
// neighbouring stops and blends them, the last stop blending back into the first. With reverse (the
// default) two stops go first -> second -> first.
#include "engine/core/hcColor.h"
#include "engine/scene/tesTraitTransformBase.h"

#include <deque>

class hcProperty;

class tesTraitColor : public tesTraitTransformBase
{
public:
    tesTraitColor();

    std::string GetTypeName() const override { return "AnimateColor"; }
    std::string GetDisplayName() const override { return "Animate color"; }
    bool Update(float seconds, hcObject* target) override;
    void Load(hcXML* xml) override;
    void Save(hcXML* xml, int flag) override;
    void FillPropertySet(hcPropertySet* set) override;

    // Accepts 2 to 10: new stops are white, surplus stops leave from the end.
    void SetColorCount(int count);
    const std::deque<hcColor>& GetStops() const { return m_stops; }
    // The blend at factor v (wrapped into 0..1), or white without stops.
    hcColor ColorAt(float v) const;

private:
    static void OnColorCountChosen(hcProperty* property, void* trait);

    // A deque, so that the inspector's colour rows keep pointing at the stops that stay when stops are added
    // or removed.
    std::deque<hcColor> m_stops;
    // The editor's "Number of colors" choice: stop count - 2.
    int32_t m_colorChoice = 0;
};
