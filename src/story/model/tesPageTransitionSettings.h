#pragma once
// The transition a page asks for when play moves on from it: which effect, how long, in which colour, and
// whether the story waits for it.
#include "engine/core/hcColor.h"

#include <cstdint>
#include <map>
#include <string>

class hcProperty;
class hcPropertySet;
class hcXML;

class tesPageTransitionSettings
{
public:
    // Display name to transition id, in display-name order, as the transition registry lists them.
    using TypeNames = std::map<std::string, std::string>;

    bool Load(hcXML* xml);
    bool Save(hcXML* xml) const;
    void FillPropertySet(hcPropertySet* set);
    // The "Type" row's change callback.
    static void OnTypeChosen(hcProperty* property, void* settings);

    // Whether the "Color" row applies to the type.
    static bool UsesColor(const std::string& type);
    // The names the "Type" row offers; the transition registry installs its map (not owned).
    static void SetTypeNames(const TypeNames* names);

    std::string type;
    float time = 1.0f;
    hcColor color{0, 0, 0, 1};
    bool pause = true;
    int32_t choiceIndex = 0;
};
