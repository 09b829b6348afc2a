// The modifier and trait registry with its trait catalogue.
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObjectModifier.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Keys = std::vector<std::string>;

// Stands in for a scene object: answers IsKindOf for its own kinds.
struct FakeObject
{
    std::set<std::string> kinds;
    bool IsKindOf(const char* kind) const { return kinds.count(kind) != 0; }
};

// Counts the runs of CountingCreator. It outlives the fixture, so a test that reads it sets it to
// 0 first.
int g_created = 0;
// Returns null, so a caller may drop the result without leaking; the counter alone shows that the
// creator ran.
hcObjectModifier* CountingCreator()
{
    ++g_created;
    return nullptr;
}

class ModifierRegistry : public ::testing::Test
{
protected:
    // The registry is process-wide; every test starts from a fresh one with the engine's traits.
    void SetUp() override
    {
        // Destroy has to come first: after RegisterBuiltInTraits it would throw away the traits
        // just registered.
        hcModifierRegistry::Destroy();
        RegisterBuiltInTraits();
    }
    void TearDown() override { hcModifierRegistry::Destroy(); }
};

TEST_F(ModifierRegistry, KeysAfterStartUp)
{
    // Keys come in registration order: the six modifiers a new registry already holds, then from
    // "spin" on what RegisterBuiltInTraits adds.
    EXPECT_EQ(hcModifierRegistry::Get()->GetKeys(),
              (Keys{"alpha", "destroy", "point-point", "resize", "rotate", "scale", "spin", "opacity", "position-x",
                    "position-y", "ConstantRotation", "AnimateScale", "AnimateOpacity", "AnimateX", "AnimateY",
                    "AnimateRotation", "AnimateColor", "AnimateTextureX", "AnimateTextureY"}));
}

TEST_F(ModifierRegistry, FreshRegistryHoldsOnlyTheModifiers)
{
    hcModifierRegistry::Destroy();
    // Asked before Get(), because Get() makes a new registry when there is none.
    EXPECT_FALSE(hcModifierRegistry::Exists());
    EXPECT_EQ(hcModifierRegistry::Get()->GetKeys(),
              (Keys{"alpha", "destroy", "point-point", "resize", "rotate", "scale"}));
}

TEST_F(ModifierRegistry, ActionOnlyModifiersAreNotCreatable)
{
    // "color" and "shake" get the same null as a key that does not exist.
    EXPECT_EQ(hcModifierRegistry::Get()->Create("color"), nullptr);
    EXPECT_EQ(hcModifierRegistry::Get()->Create("shake"), nullptr);
    EXPECT_EQ(hcModifierRegistry::Get()->Create("unknown"), nullptr);
}

TEST_F(ModifierRegistry, RegisterTraitCreatesByIdAndRefusesTakenIds)
{
    g_created = 0;
    EXPECT_TRUE(RegisterTrait("Blink", "Blink", "Story", "Text", CountingCreator));
    hcModifierRegistry::Get()->Create("Blink");
    EXPECT_EQ(g_created, 1);

    // Taken ids and empty ids are refused and leave the catalogue alone.
    EXPECT_FALSE(RegisterTrait("Blink again", "Blink", "Story", "Object", CountingCreator));
    EXPECT_FALSE(RegisterTrait("Nameless", "", "Story", "Object", CountingCreator));
    // Traits and modifiers share one set of keys, so an id held by the modifier "scale" is refused
    // as well. The category "Other" must not show up below.
    EXPECT_FALSE(RegisterTrait("Scale", "scale", "Other", "Object", CountingCreator));
    Keys categories;
    GetTraitCategories(categories);
    // "Story" was registered after the built-in "Transform" traits and is still listed first, so
    // categories do not follow registration order.
    EXPECT_EQ(categories, (Keys{"Story", "Transform"}));
    EXPECT_EQ(GetTraitDisplayName("Blink"), "Blink");

    // The modifier's own creator still makes "scale", not the refused trait's.
    std::unique_ptr<hcObjectModifier> scale(hcModifierRegistry::Get()->Create("scale"));
    EXPECT_NE(scale, nullptr);
    EXPECT_EQ(g_created, 1);
}

TEST_F(ModifierRegistry, TraitsInCategoryFilterByObjectKind)
{
    Keys all;
    EXPECT_TRUE(GetTraitsInCategory("Transform", all));
    // Sorted by id, unlike GetKeys(). "spin", "opacity", "position-x" and "position-y" are
    // registered keys but do not belong to this category.
    EXPECT_EQ(all, (Keys{"AnimateColor", "AnimateOpacity", "AnimateRotation", "AnimateScale", "AnimateTextureX",
                         "AnimateTextureY", "AnimateX", "AnimateY", "ConstantRotation"}));

    FakeObject image{{"Image", "Object"}};
    Keys forImage;
    EXPECT_TRUE(GetTraitsInCategory("Transform", forImage, &image));
    EXPECT_EQ(forImage, all);

    FakeObject group{{"Group", "Object"}};
    // The list starts with an entry to show that results are appended and not assigned. A group is
    // not an "Image", so the two AnimateTexture traits drop out and seven of the nine remain.
    Keys forGroup{"kept"};
    EXPECT_TRUE(GetTraitsInCategory("Transform", forGroup, &group));
    EXPECT_EQ(forGroup, (Keys{"kept", "AnimateColor", "AnimateOpacity", "AnimateRotation", "AnimateScale", "AnimateX",
                              "AnimateY", "ConstantRotation"}));

    // A null object means no filter: the result equals the call without an object.
    FakeObject* none = nullptr;
    Keys forNone;
    EXPECT_TRUE(GetTraitsInCategory("Transform", forNone, none));
    EXPECT_EQ(forNone, all);

    Keys untouched{"x"};
    // An unknown category returns false and leaves the caller's list as it was.
    EXPECT_FALSE(GetTraitsInCategory("No such category", untouched, &image));
    EXPECT_EQ(untouched, (Keys{"x"}));
}

TEST_F(ModifierRegistry, DisplayNames)
{
    // "spin" is a registered key without a display name, and gets the same empty string as an
    // unknown id.
    EXPECT_EQ(GetTraitDisplayName("spin"), "");
    EXPECT_EQ(GetTraitDisplayName("AnimateX"), "Animate position (x)");
    EXPECT_EQ(GetTraitDisplayName("AnimateTextureY"), "Scroll texture (v)");
    EXPECT_EQ(GetTraitDisplayName("nothing"), "");
}

} // namespace
