/*
 * Maps keys to the functions that create modifiers and traits, and keeps a catalogue of the traits
 * beside it. The first Get builds the registry with the built-in modifiers; RegisterBuiltInTraits
 * then adds traits through RegisterTrait, which touches the catalogue only after the registry has
 * accepted the id. The catalogue is two static maps, one by display name and one by category, and
 * the display name links them. It outlives Destroy, while the creators do not.
 */
#include "engine/scene/hcModifierRegistry.h"

#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModDestroy.h"
#include "engine/scene/hcObjectModPointToPoint.h"
#include "engine/scene/hcObjectModResize.h"
#include "engine/scene/hcObjectModRotate.h"
#include "engine/scene/hcObjectModScale.h"
#include "engine/scene/tesTraitColor.h"
#include "engine/scene/tesTraitSpin.h"
#include "engine/scene/tesTraitTextureScroll.h"
#include "engine/scene/tesTraitTransforms.h"

#include <map>
#include <utility>

namespace {

struct BuiltIn
{
    const char* key;
    hcModifierRegistry::Creator creator;
};

// The modifiers that markup may name, in registration order. The colour fade ("color") and the shake
// ("shake") are made only by actions and are deliberately absent: markup naming them creates nothing.
const BuiltIn kBuiltInModifiers[] = {
    {"alpha", &CreateModifier<hcObjectModAlpha>},
    {"destroy", &CreateModifier<hcObjectModDestroy>},
    {"point-point", &CreateModifier<hcObjectModPointToPoint>},
    {"resize", &CreateModifier<hcObjectModResize>},
    {"rotate", &CreateModifier<hcObjectModRotate>},
    {"scale", &CreateModifier<hcObjectModScale>},
};

// A null shortId means the trait has just the one id. The objectKind is what a menu's kind test is
// asked about.
struct BuiltInTrait
{
    const char* displayName;
    const char* id;
    const char* shortId;
    const char* objectKind;
    hcModifierRegistry::Creator creator;
};

// The transform traits. The short ids came first and stay creatable from markup; "scale" and "rotate"
// are taken by the modifiers of the same keys, which markup keeps creating.
const BuiltInTrait kTransformTraits[] = {
    {"Constant rotation", "ConstantRotation", "spin", "Object", &CreateModifier<tesTraitSpin>},
    {"Animate scale", "AnimateScale", "scale", "Object", &CreateModifier<tesTraitScale>},
    {"Animate opacity", "AnimateOpacity", "opacity", "Object", &CreateModifier<tesTraitOpacity>},
    {"Animate position (x)", "AnimateX", "position-x", "Object", &CreateModifier<tesTraitPositionX>},
    {"Animate position (y)", "AnimateY", "position-y", "Object", &CreateModifier<tesTraitPositionY>},
    {"Animate rotation", "AnimateRotation", "rotate", "Object", &CreateModifier<tesTraitRotate>},
    {"Animate color", "AnimateColor", nullptr, "Object", &CreateModifier<tesTraitColor>},
    {"Scroll texture (u)", "AnimateTextureX", nullptr, "Image", &CreateModifier<tesTraitTextureU>},
    {"Scroll texture (v)", "AnimateTextureY", nullptr, "Image", &CreateModifier<tesTraitTextureV>},
};

// Holds the id registered last under a display name, since a later registration overwrites the
// entry.
struct TraitEntry
{
    std::string id;
    std::string objectKind;
};

// Display name -> (id, object kind). Lives for the whole process, like the categories.
std::map<std::string, TraitEntry>& TraitEntries()
{
    static std::map<std::string, TraitEntry> entries;
    return entries;
}

// Category -> (id -> display name).
std::map<std::string, std::map<std::string, std::string>>& TraitCategories()
{
    // Both levels are sorted maps, which gives the name order and id order that the lists promise.
    static std::map<std::string, std::map<std::string, std::string>> categories;
    return categories;
}

} // namespace

hcModifierRegistry* hcModifierRegistry::s_instance = nullptr;

hcModifierRegistry::hcModifierRegistry()
{
    // Runs before any trait can be registered. As Register does not replace, the keys in this
    // table win over trait ids of the same name.
    for (const BuiltIn& modifier : kBuiltInModifiers) Register(modifier.key, modifier.creator, false);
}

hcModifierRegistry* hcModifierRegistry::Get()
{
    if (s_instance == nullptr) s_instance = new hcModifierRegistry();
    return s_instance;
}

void hcModifierRegistry::Destroy()
{
    // Deleting null does nothing, so this may be called before Get or twice. The next Get starts
    // again with the built-in modifiers alone, and traits would have to be registered anew.
    delete s_instance;
    s_instance = nullptr;
}

bool hcModifierRegistry::Exists()
{
    return s_instance != nullptr;
}

bool RegisterTrait(const std::string& displayName, const std::string& id, const std::string& category,
                   const std::string& objectKind, hcModifierRegistry::Creator creator)
{
    if (!hcModifierRegistry::Get()->Register(id, creator, false)) return false;
    // Written for every accepted id: "Constant rotation" first points to "spin" and later to
    // "ConstantRotation".
    TraitEntries()[displayName] = TraitEntry{id, objectKind};
    if (!category.empty()) TraitCategories()[category][id] = displayName;
    return true;
}

void RegisterBuiltInTraits()
{
    // The short ids must go first so that the second pass leaves the long id in each entry. The
    // other way round, "Animate opacity" would end at "opacity", and GetTraitsInCategory would no
    // longer match it to "AnimateOpacity" and would skip the kind test.
    for (const BuiltInTrait& trait : kTransformTraits) {
        // "scale" and "rotate" are refused here because modifiers hold those keys; the result is
        // ignored, and these traits enter the catalogue with their long ids below. The empty
        // category keeps short ids out of the menu.
        if (trait.shortId != nullptr) RegisterTrait(trait.displayName, trait.shortId, "", trait.objectKind, trait.creator);
    }
    for (const BuiltInTrait& trait : kTransformTraits)
        RegisterTrait(trait.displayName, trait.id, "Transform", trait.objectKind, trait.creator);
}

void GetTraitCategories(std::vector<std::string>& categories)
{
    for (const auto& category : TraitCategories()) categories.push_back(category.first);
}

bool GetTraitsInCategory(const std::string& category, std::vector<std::string>& ids, const hcObjectKindTest& isKindOf)
{
    const auto& categories = TraitCategories();
    auto found = categories.find(category);
    if (found == categories.end()) return false;
    for (const auto& [id, displayName] : found->second) {
        if (isKindOf) {
            auto entry = TraitEntries().find(displayName);
            // The entry counts only if it belongs to this very id. An id whose display name was
            // taken over by another trait is listed untested. With a matching entry,
            // "AnimateTextureX" is left out when the test refuses "Image".
            const bool hasEntry = entry != TraitEntries().end() && entry->second.id == id;
            if (hasEntry && !isKindOf(entry->second.objectKind)) continue;
        }
        ids.push_back(id);
    }
    return true;
}

std::string GetTraitDisplayName(const std::string& id)
{
    // Only categories are searched, so an id registered without one, such as "spin", gives an
    // empty text.
    for (const auto& category : TraitCategories()) {
        auto found = category.second.find(id);
        if (found != category.second.end()) return found->second;
    }
    return std::string();
}
