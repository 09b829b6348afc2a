#pragma once
// The transition a page asks for when play moves on from it: which effect, how long, in which colour, and
// whether the story waits for it.
#include "engine/core/hcColor.h"

#include <cstdint>
#include <string>

class hcProperty;
class hcPropertySet;
class hcXML;

class tesPageTransitionSettings
{
public:
    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;
    void FillPropertySet(hcPropertySet* set);
    // The "Type" row's change callback.
    static void OnTypeChosen(hcProperty* property, void* settings);

    // Whether the "Color" row applies to the type.
    static bool UsesColor(const std::string& type);

    std::string type;
    float time = 1.0f;
    hcColor color{0, 0, 0, 1};
    bool pause = true;
    int32_t choiceIndex = 0;
};
