// The transition registry: ids, classes, flags and the display names offered to the author.
#include "story/transitions/tesPTColorFade.h"
#include "story/transitions/tesPTCrossFade.h"
#include "story/transitions/tesPTFlash.h"
#include "story/transitions/tesPTFlipPage.h"
#include "story/transitions/tesPTGradientColor.h"
#include "story/transitions/tesPTGradientCross.h"
#include "story/transitions/tesPTTurnPage.h"
#include "story/transitions/tesTransitionRegistry.h"

#include "engine/graphics/hcDirectXDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One expected row of the registry: the id to ask for, a check that the created object has the
// right class, and the value its GetFlags must return.
struct Kind
{
    const char* id;
    // std::function hides the class being tested for, so rows for different classes fit in one
    // vector.
    std::function<bool(tesPageTransition*)> isClass;
    // 2 goes with kinds that switch pages at the midpoint, 3 with kinds that do not; the first
    // test derives SwitchesAtMidpoint from this number.
    int32_t flags;
};

// Makes a check for class T out of a lambda without captures. The dynamic_cast gives null for an
// unrelated class, while a class derived from T would pass too.
template <class T> std::function<bool(tesPageTransition*)> Is()
{
    return [](tesPageTransition* t) { return dynamic_cast<T*>(t) != nullptr; };
}

const std::vector<Kind>& Kinds()
{
    // The row order is part of the expectation: it must equal the order of GetKeys, so a newly
    // registered kind needs its row at the matching place.
    static const std::vector<Kind> kinds = {
        {"color", Is<tesPTColorFade>(), 2},          {"cross", Is<tesPTCrossFade>(), 3},
        {"flash", Is<tesPTFlash>(), 2},              {"gradcross-n", Is<tesPTGradientCrossN>(), 3},
        {"gradcross-s", Is<tesPTGradientCrossS>(), 3}, {"gradcross-e", Is<tesPTGradientCrossE>(), 3},
        {"gradcross-w", Is<tesPTGradientCrossW>(), 3}, {"gradcross-se", Is<tesPTGradientCrossSE>(), 3},
        {"gradcross-ne", Is<tesPTGradientCrossNE>(), 3}, {"gradcross-sw", Is<tesPTGradientCrossSW>(), 3},
        {"gradcross-nw", Is<tesPTGradientCrossNW>(), 3}, {"gradcolor-n", Is<tesPTGradientColorN>(), 2},
        {"gradcolor-s", Is<tesPTGradientColorS>(), 2}, {"gradcolor-e", Is<tesPTGradientColorE>(), 2},
        {"gradcolor-w", Is<tesPTGradientColorW>(), 2}, {"gradcolor-se", Is<tesPTGradientColorSE>(), 2},
        {"gradcolor-ne", Is<tesPTGradientColorNE>(), 2}, {"gradcolor-sw", Is<tesPTGradientColorSW>(), 2},
        {"gradcolor-nw", Is<tesPTGradientColorNW>(), 2}, {"flip", Is<tesPTFlipPageLeft>(), 3},
        {"flip-right", Is<tesPTFlipPageRight>(), 3},   {"turn-left", Is<tesPTTurnPageLeft>(), 3},
        {"turn-right", Is<tesPTTurnPageRight>(), 3},
    };
    return kinds;
}

struct Registry : ::testing::Test
{
    void TearDown() override
    {
        // Both singletons go after each test, so no test sees a registry or device left by the one
        // before.
        tesTransitionRegistry::Destroy();
        hcDirectXDevice::Destroy();
    }
};

TEST_F(Registry, EachIdCreatesItsClassWithItsFlagsInRegistrationOrder)
{
    tesTransitionRegistry* registry = tesTransitionRegistry::Get();
    std::vector<std::string> ids;
    for (const Kind& kind : Kinds()) {
        ids.push_back(kind.id);
        std::unique_ptr<tesPageTransition> t(registry->Create(kind.id));
        // An assertion rather than an expectation, because the lines below dereference t.
        ASSERT_TRUE(t) << kind.id;
        EXPECT_TRUE(kind.isClass(t.get())) << kind.id;
        EXPECT_EQ(t->GetFlags(), kind.flags) << kind.id;
        // For example "flash" with 2 must switch at the midpoint, while "cross" with 3 must not.
        EXPECT_EQ(t->SwitchesAtMidpoint(), kind.flags == 2) << kind.id;
        EXPECT_TRUE(t->DrawsSceneBeneath()) << kind.id;
        // The defaults of a new transition: one second long and opaque black.
        EXPECT_EQ(t->GetDuration(), 1.0f);
        EXPECT_EQ(t->GetColor(), hcColor(0, 0, 0, 1));
    }
    // Comparing whole vectors catches an additional, a lost and a reordered id alike.
    EXPECT_EQ(registry->GetKeys(), ids);
}

TEST_F(Registry, EmptyUnknownAndMiscasedIdsCreateNothing)
{
    // Near misses of real ids: "Flip" differs from "flip" only in case, "turn" and "gradcross"
    // lack their direction, " cross" has a leading blank. The lookup must match exactly, without
    // trimming or prefix search.
    for (const char* id : {"", "fade", "Flip", "turn", "gradcross", " cross"})
        EXPECT_EQ(tesTransitionRegistry::Get()->Create(id), nullptr) << '"' << id << '"';
}

TEST_F(Registry, DisplayNamesAreOrderedByteWiseAndNameTheirIds)
{
    // Byte order decides close cases: "(north)" comes before "(northeast)" because ')' is smaller
    // than 'e', and "Gradient color" before "Gradient crossfade" because 'o' is smaller than 'r'.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Brightness", "flash"},
        {"Color fade", "color"},
        {"Crossfade", "cross"},
        {"Flip page (left)", "flip"},
        {"Flip page (right)", "flip-right"},
        {"Gradient color fade (east)", "gradcolor-e"},
        {"Gradient color fade (north)", "gradcolor-n"},
        {"Gradient color fade (northeast)", "gradcolor-ne"},
        {"Gradient color fade (northwest)", "gradcolor-nw"},
        {"Gradient color fade (south)", "gradcolor-s"},
        {"Gradient color fade (southeast)", "gradcolor-se"},
        {"Gradient color fade (southwest)", "gradcolor-sw"},
        {"Gradient color fade (west)", "gradcolor-w"},
        {"Gradient crossfade (east)", "gradcross-e"},
        {"Gradient crossfade (north)", "gradcross-n"},
        {"Gradient crossfade (northeast)", "gradcross-ne"},
        {"Gradient crossfade (northwest)", "gradcross-nw"},
        {"Gradient crossfade (south)", "gradcross-s"},
        {"Gradient crossfade (southeast)", "gradcross-se"},
        {"Gradient crossfade (southwest)", "gradcross-sw"},
        {"Gradient crossfade (west)", "gradcross-w"},
        {"Turn page (left)", "turn-left"},
        {"Turn page (right)", "turn-right"},
    };
    const auto& map = tesTransitionRegistry::Get()->GetDisplayNameMap();
    // Copied in iteration order, so the comparison checks the order of the map as well as its
    // pairs.
    const std::vector<std::pair<std::string, std::string>> actual(map.begin(), map.end());
    EXPECT_EQ(actual, expected);
}

TEST_F(Registry, DestroyThenGetBuildsANewRegistry)
{
    tesTransitionRegistry::Get();
    tesTransitionRegistry::Destroy();
    tesTransitionRegistry* again = tesTransitionRegistry::Get();
    ASSERT_NE(again, nullptr);
    // The same 23 kinds as in Kinds(): a registry filled twice or left empty after Destroy would
    // show here.
    EXPECT_EQ(again->GetKeys().size(), 23u);
    std::unique_ptr<tesPageTransition> t(again->Create("cross"));
    EXPECT_TRUE(t);
}

} // namespace
