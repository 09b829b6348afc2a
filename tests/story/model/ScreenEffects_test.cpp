// The show and hide effects of screens: where each of the twelve starts and ends, the first frame applied at
// once, the hide effect removing the container when it is over, and effects that cannot play.
#include "engine/scene/hcContainer.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScreenPage.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Look
{
    Vector2 position;
    float opacity;
    float scale;
};

Look LookOf(const hcObject& o) { return {o.GetPosition(), o.GetColor().a, o.GetScale()}; }

void ExpectLook(const hcObject& o, const Look& expected, const std::string& what)
{
    const Look actual = LookOf(o);
    EXPECT_NEAR(actual.position.x, expected.position.x, 0.01f) << what;
    EXPECT_NEAR(actual.position.y, expected.position.y, 0.01f) << what;
    EXPECT_NEAR(actual.opacity, expected.opacity, 0.001f) << what;
    EXPECT_NEAR(actual.scale, expected.scale, 0.001f) << what;
}

struct ScreenEffects : ::testing::Test
{
    void SetUp() override { tesProjectManager::Get()->SetCanvasSize({800, 600}); }
    void TearDown() override { tesProjectManager::Destroy(); }
};

} // namespace

// Each effect on an 800x600 canvas over 0.5 s: the look of the first frame, half way and at the end, for
// showing (ending at rest: the centre, opaque, unscaled) and hiding (starting at rest), after which the
// container is gone from the screens root.
TEST_F(ScreenEffects, EachEffectShowsAndHidesTheContainer)
{
    const Vector2 centre(400, 300);
    const struct
    {
        int transition;
        Look away; // where showing starts and hiding ends
    } cases[] = {
        {1, {{400, 900}, 1, 1}},   {2, {{400, -300}, 1, 1}},  {3, {{1200, 300}, 1, 1}}, {4, {{-400, 300}, 1, 1}},
        {5, {centre, 0, 1}},       {6, {centre, 0, 0.8f}},    {7, {centre, 0, 1.2f}},   {8, {{400, 900}, 0, 1}},
        {9, {{400, -300}, 0, 1}},  {10, {{1200, 300}, 0, 1}}, {11, {{-400, 300}, 0, 1}},
    };
    const Look rest{centre, 1, 1};
    auto half = [&rest](const Look& away) {
        return Look{{(away.position.x + rest.position.x) / 2, (away.position.y + rest.position.y) / 2},
                    (away.opacity + rest.opacity) / 2, (away.scale + rest.scale) / 2};
    };
    for (const auto& c : cases) {
        const std::string name = tesScreenPage::kTransitionNames[c.transition];
        tesScreenPage screen;
        screen.SetTransition(c.transition);
        ASSERT_TRUE(screen.HasTransition()) << name;
        hcContainer root(nullptr, "");
        hcObject* container = root.AddChild(new hcContainer(nullptr, ""));
        container->SetPosition(centre);

        screen.PlayShowEffect(container);
        ExpectLook(*container, c.away, name + ": first frame");
        root.Update(0.25f);
        ExpectLook(*container, half(c.away), name + ": showing");
        root.Update(0.25f);
        ExpectLook(*container, rest, name + ": shown");

        screen.PlayHideEffect(container);
        root.Update(0.25f);
        ExpectLook(*container, half(c.away), name + ": hiding");
        ASSERT_EQ(root.GetChildCount(), 1u) << name;
        root.Update(0.25f);
        EXPECT_EQ(root.GetChildCount(), 0u) << name;
    }
}

// Effects play only for a known effect with a time that is a positive number; a screen without one
// attaches nothing, so its container neither moves nor removes itself.
TEST_F(ScreenEffects, NoEffectWithoutAKnownEffectAndAPositiveTime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        int transition;
        float time;
    } cases[] = {{0, 0.5f}, {12, 0.5f}, {-1, 0.5f}, {5, 0}, {5, -1}, {5, nan}, {5, inf}};
    for (const auto& c : cases) {
        tesScreenPage screen;
        screen.SetTransition(c.transition);
        screen.SetTransitionTime(c.time);
        EXPECT_FALSE(screen.HasTransition()) << c.transition << " " << c.time;
        hcContainer container(nullptr, "");
        screen.PlayShowEffect(&container);
        screen.PlayHideEffect(&container);
        EXPECT_TRUE(container.GetModifiers().empty()) << c.transition << " " << c.time;
    }
    // A second effect replaces the running one rather than adding to it.
    tesScreenPage screen;
    screen.SetTransition(8);
    hcContainer container(nullptr, "");
    screen.PlayShowEffect(&container);
    screen.PlayShowEffect(&container);
    EXPECT_EQ(container.GetModifiers().size(), 2u);
}
