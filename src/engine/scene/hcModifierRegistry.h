#pragma once
// The process-wide registry of modifiers and traits that scene-object markup creates by key, and the trait
// catalogue that the editor's trait menu reads (categories, ids, display names, the object kind each trait
// applies to).
#include "engine/scene/hcFactoryRegistry.h"

#include <functional>
#include <string>
#include <vector>

class hcObjectModifier;

class hcModifierRegistry : public hcFactoryRegistry<hcObjectModifier>
{
public:
    // Creates the registry with the built-in modifiers on first use.
    static hcModifierRegistry* Get();
    static void Destroy();
    static bool Exists();

private:
    hcModifierRegistry();
    ~hcModifierRegistry() = default;

    static hcModifierRegistry* s_instance;
};

// The creator of a modifier or trait class that has a constructor without arguments.
template <class Modifier>
hcObjectModifier* CreateModifier()
{
    return new Modifier();
}

// Registers the creator under the id (never replacing) and enters the trait in the catalogue; false, with the
// catalogue unchanged, when the id is empty or taken. An empty category keeps the trait out of every category.
bool RegisterTrait(const std::string& displayName, const std::string& id, const std::string& category,
                   const std::string& objectKind, hcModifierRegistry::Creator creator);
// The engine's transform traits; called once by the story application.
void RegisterBuiltInTraits();

// Appends every category name, in name order.
void GetTraitCategories(std::vector<std::string>& categories);

// Answers whether the object in question is of a kind (the object's IsKindOf).
using hcObjectKindTest = std::function<bool(const std::string& kind)>;

// Appends the category's ids in id order; with a kind test, ids whose trait applies to an object kind the
// test refuses are left out. False, with the list untouched, for an unknown category.
bool GetTraitsInCategory(const std::string& category, std::vector<std::string>& ids,
                         const hcObjectKindTest& isKindOf = nullptr);

// The same for a scene object (null lists every id of the category).
template <class Object>
bool GetTraitsInCategory(const std::string& category, std::vector<std::string>& ids, Object* object)
{
    if (object == nullptr) return GetTraitsInCategory(category, ids, hcObjectKindTest());
    return GetTraitsInCategory(category, ids,
                               [object](const std::string& kind) { return object->IsKindOf(kind.c_str()); });
}

// The display name stored for the id in the first category that holds it, or an empty text.
std::string GetTraitDisplayName(const std::string& id);
