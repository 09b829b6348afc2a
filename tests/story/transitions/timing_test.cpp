// Timing of a transition: phases, the midpoint hand-over, finishing, clamping, and durations that are not
// a positive finite number.
#include "TransitionHarness.h"
#include "story/transitions/tesMeshTransition.h"
#include "story/transitions/tesTransitionRegistry.h"

#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace transitiontest;

namespace {

// A kind that only counts its starts; timing needs nothing else.
class Probe : public tesPageTransition
{
public:
    // The flags are left to each test, since they decide whether the transition passes through a
    // midpoint.
    explicit Probe(int32_t flags) : tesPageTransition(flags) {}
    void Render() override {}
    void OnStart() override
    {
        ++starts;
        // Read inside the hook, so a test can tell whether Restart cleared the clock before or
        // after calling it.
        elapsedAtStart = GetElapsed();
    }
    int starts = 0;
    // A restarted clock reads 0, so -1 shows that the hook has not run.
    float elapsedAtStart = -1;
};

struct Timing : ::testing::Test
{
    void TearDown() override
    {
        tesTransitionRegistry::Destroy();
        hcDirectXDevice::Destroy();
    }
};

TEST_F(Timing, MidpointSwitchRunsThroughThreePhasesAndFinishesExactlyOnTime)
{
    Probe t(tesPageTransition::kSceneBeneath);
    t.Restart();
    // The clock reads 0.2, 0.4, 0.6, 0.8 and 1.0. The first update past 0.5 gives phase 1 for that
    // one update, and the next moves on to 2.
    const int phases[] = {0, 0, 1, 2, 2};
    for (int i = 0; i < 5; ++i) {
        t.Update(0.2f);
        EXPECT_EQ(t.GetPhase(), phases[i]) << "after update " << i + 1;
        EXPECT_EQ(t.IsAtMidpoint(), phases[i] == 1);
        EXPECT_EQ(t.IsFinished(), i == 4) << "after update " << i + 1;
    }
    EXPECT_EQ(t.GetElapsed(), 1.0f);
}

TEST_F(Timing, OneLongUpdateReachesTheMidpointAndFinishesTogether)
{
    Probe t(tesPageTransition::kSceneBeneath);
    t.Restart();
    // One step jumps past both 0.5 and the end. The phase still stops at 1, so a caller that hands
    // over the new page at the midpoint does not miss it, and the clock is held at the duration
    // instead of reading 3.
    t.Update(3.0f);
    EXPECT_EQ(t.GetPhase(), 1);
    EXPECT_TRUE(t.IsFinished());
    EXPECT_EQ(t.GetElapsed(), 1.0f);
}

TEST_F(Timing, BothImagesAtStartNeverReachAMidpoint)
{
    Probe t(tesPageTransition::kBothImagesAtStart | tesPageTransition::kSceneBeneath);
    t.Restart();
    // Six steps of 0.2 add up to 1.2, beyond both the midpoint and the end.
    for (int i = 0; i < 6; ++i) {
        t.Update(0.2f);
        EXPECT_EQ(t.GetPhase(), 0);
        EXPECT_FALSE(t.IsAtMidpoint());
    }
    EXPECT_TRUE(t.IsFinished());
}

TEST_F(Timing, RestartResetsTheClockBeforeItsStartHook)
{
    Probe t(tesPageTransition::kSceneBeneath);
    t.Restart();
    // Leaves the transition finished and in phase 1, so the second Restart has something to clear.
    t.Update(5.0f);
    t.Restart();
    EXPECT_EQ(t.starts, 2);
    // This is the value of the second start. Had the hook run before the reset, it would hold the
    // 1.0 of the finished run.
    EXPECT_EQ(t.elapsedAtStart, 0.0f);
    EXPECT_EQ(t.GetPhase(), 0);
    EXPECT_FALSE(t.IsFinished());
    EXPECT_EQ(t.GetElapsed(), 0.0f);
}

TEST_F(Timing, DurationsThatAreNotPositiveAndFiniteEndInTheFirstUpdateWithProgressOne)
{
    // Plain division by these breaks: zero gives infinity or NaN, a negative duration turns the
    // sign, NaN fails each comparison, and an infinite one would never end.
    const float durations[] = {0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(),
                               std::numeric_limits<float>::infinity()};
    for (float duration : durations) {
        Probe t(tesPageTransition::kSceneBeneath);
        t.SetDuration(duration);
        t.Restart();
        // Progress is already 1 before any update, but the midpoint and the end are checked after
        // the first one, which must report both together.
        EXPECT_EQ(t.GetProgress(), 1.0f) << duration;
        EXPECT_FALSE(t.IsFirstHalf()) << duration;
        t.Update(0.016f);
        EXPECT_TRUE(t.IsAtMidpoint()) << duration;
        EXPECT_TRUE(t.IsFinished()) << duration;
        // Catches a clock that was clamped to the duration itself and so became infinite or NaN.
        EXPECT_TRUE(std::isfinite(t.GetElapsed())) << duration;
    }
}

TEST_F(Timing, ProgressStaysWithinZeroAndOne)
{
    Probe t(tesPageTransition::kSceneBeneath);
    t.SetDuration(2.0f);
    t.Restart();
    // The clock may go below zero; only the progress is clamped.
    t.Update(-1.0f);
    EXPECT_EQ(t.GetProgress(), 0.0f);
    t.Update(std::numeric_limits<float>::quiet_NaN()); // an unusable frame time adds nothing
    EXPECT_EQ(t.GetElapsed(), -1.0f);
    t.Update(2.0f);
    // -1 + 2 gives 1 of 2 seconds, so 0.5. Exactly half no longer counts as the first half.
    EXPECT_FLOAT_EQ(t.GetProgress(), 0.5f);
    EXPECT_FALSE(t.IsFirstHalf());
}

TEST_F(Timing, ColourComponentsAreClampedBeforeTheyArePacked)
{
    Probe t(tesPageTransition::kSceneBeneath);
    // 1.5 and 2.0 come down to 1, while -0.5 and NaN become 0. Packed as ARGB that is FF for alpha
    // and red and 00 for green and blue.
    t.SetColor(1.5f, -0.5f, std::numeric_limits<float>::quiet_NaN(), 2.0f);
    EXPECT_EQ(t.GetColor(), hcColor(1, 0, 0, 1));
    EXPECT_EQ(t.GetColor().ToARGB(), 0xFFFF0000u);
}

// Every kind with a zero duration on a device: the first update ends it, midway kinds pass the midpoint,
// and every vertex written is finite.
TEST_F(Timing, ZeroDurationOnEveryKindWritesOnlyFiniteVertices)
{
    Harness h({320, 240});
    ASSERT_TRUE(h.Ok());
    for (const std::string& id : tesTransitionRegistry::Get()->GetKeys()) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
        // Kinds that switch at the midpoint start with the old page alone; the others need both
        // pictures from the start.
        if (!t->SwitchesAtMidpoint()) t->SetTarget(h.B());
        t->SetSource(h.A());
        t->SetDuration(0.0f);
        t->Restart();
        h.Advance(*t, 0.016f);
        EXPECT_TRUE(t->IsFinished()) << id;
        if (t->SwitchesAtMidpoint()) {
            EXPECT_TRUE(t->IsAtMidpoint()) << id;
        }
        h.Frame(t.get());
        auto* mesh = dynamic_cast<tesMeshTransition*>(t.get());
        // Kinds without a mesh have no vertices to check.
        if (mesh == nullptr) continue;
        ASSERT_NE(mesh->GetVertexBuffer(), nullptr) << id;
        gfx::Vertex* v = nullptr;
        // Lock returns the number of vertices that v points to, which bounds the loop below;
        // Unlock has to follow before the buffer is drawn again.
        const uint32_t n = mesh->GetVertexBuffer()->Lock(&v);
        ASSERT_GT(n, 0u) << id;
        for (uint32_t i = 0; i < n; ++i)
            for (float f : {v[i].x, v[i].y, v[i].u, v[i].v})
                EXPECT_TRUE(std::isfinite(f)) << id << " vertex " << i;
        mesh->GetVertexBuffer()->Unlock();
    }
}

TEST_F(Timing, TexCoordsDivideByTheTextureSize)
{
    // With power-of-two textures only, an 800 x 600 picture sits in a 1024 x 1024 texture, so
    // picture size and texture size differ.
    Harness h({800, 600}, [] {
        gfx::DeviceOptions o;
        o.pow2Only = true;
        return o;
    }());
    ASSERT_TRUE(h.Ok());
    std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create("flip"));
    auto* mesh = static_cast<tesMeshTransition*>(t.get());
    EXPECT_EQ(mesh->GetTexCoord(800, 600), Vector2(0, 0)); // no picture yet: texture size (0, 0)
    t->SetSource(h.A());
    EXPECT_EQ(mesh->GetPictureSize(), Vector2(800, 600));
    EXPECT_EQ(mesh->GetTextureSize(), Vector2(1024, 1024));
    EXPECT_EQ(mesh->GetPictureRect(), (hcRectF{0, 0, 800, 600}));
    const Vector2 uv = mesh->GetTexCoord(800, 600);
    // 800 / 1024 and 600 / 1024: the far corner of the picture lies inside the texture, not at 1.
    EXPECT_FLOAT_EQ(uv.x, 0.78125f);
    EXPECT_FLOAT_EQ(uv.y, 0.5859375f);
}

} // namespace
