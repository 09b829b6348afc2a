// Transitions when things go wrong: a vertex buffer that cannot be made, a lost device, no device, targets
// without pictures, deletion in every phase, pictures handed over twice, and the device state a
// transition must leave as it found it.
#include "TransitionHarness.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcImage.h"
#include "story/transitions/tesImageTransition.h"
#include "story/transitions/tesMeshTransition.h"
#include "story/transitions/tesPTGradientColor.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <gtest/gtest.h>

using namespace transitiontest;

namespace {

std::vector<std::string> Ids() { return tesTransitionRegistry::Get()->GetKeys(); }

struct Resilience : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so injected faults and lost resources stay
    // within one test.
    Harness h{{400, 300}};
    // A fatal failure in SetUp keeps the test body from running, so the bodies can use the device
    // without checking it.
    void SetUp() override { ASSERT_TRUE(h.Ok()); }
    // The live scene alone: what a transition that draws nothing leaves.
    gfx::Image LiveScene() { return h.Frame(nullptr); }
};

TEST_F(Resilience, AFailedVertexBufferIsLoggedDrawsNothingAndKeepsTime)
{
    const gfx::Image live = LiveScene();
    for (const char* id : {"turn-right", "gradcolor-s", "gradcross-e", "flip-right"}) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
        t->SetTarget(h.B());
        t->SetSource(h.A());
        // Armed before Restart, so that the buffer creation expected from there on meets the
        // fault.
        h.Device().InjectCreateFailure(gfx::ResourceKind::VertexBuffer, gfx::Result::OutOfVideoMemory);
        t->Restart();
        h.Advance(*t, 0.25f);
        EXPECT_TRUE(h.Scope().Logged("Failed to create vertex buffer: Out of video memory")) << id;
        // The static_cast checks nothing, so the id list above may hold only kinds derived from
        // tesMeshTransition.
        EXPECT_EQ(static_cast<tesMeshTransition*>(t.get())->GetVertexBuffer(), nullptr);
        // Also no "First" for the colour fade: the picture is the live scene alone.
        EXPECT_EQ(testsupport::CountDifferences(h.Frame(t.get()), live), 0) << id;
        // 0.25 + 0.5 leaves the clock at 0.75, short of the end, and the last 0.25 reaches it.
        // Quarters are exact in binary, so no rounding blurs the check.
        h.Advance(*t, 0.5f);
        EXPECT_FALSE(t->IsFinished());
        h.Advance(*t, 0.25f);
        EXPECT_TRUE(t->IsFinished()) << id;
        EXPECT_EQ(t->GetElapsed(), 1.0f);
    }
}

TEST_F(Resilience, AfterADeviceResetTheNextFrameEqualsTheOneBeforeTheLoss)
{
    for (const std::string& id : Ids()) {
        auto t = h.Start(id, 0.4f);
        const gfx::Image before = h.Frame(t.get());
        ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
        // The target pictures are painted again, but the transition is not restarted: it must
        // carry its own state over the reset.
        h.PaintTargets();
        std::string first;
        EXPECT_EQ(testsupport::CountDifferences(h.Frame(t.get()), before, &first), 0) << id << " " << first;
        // 0.4 + 0.6 reaches the full second, which shows that the reset did not disturb the clock
        // either.
        h.Advance(*t, 0.6f);
        EXPECT_TRUE(t->IsFinished()) << id;
    }
}

TEST_F(Resilience, ADeviceMadeAnewAfterAFailedResetDrawsTheSameFrame)
{
    for (const char* id : {"turn-left", "gradcolor-s", "color", "cross", "flash"}) {
        auto t = h.Start(id, 0.4f);
        const gfx::Image before = h.Frame(t.get());
        // Device() is asked for in each round, because a reference kept from the round before
        // could name the device that was replaced.
        h.Device().InjectFault(gfx::Device::Fault::ResetFails);
        // Reset still has to report success: the failed reset is answered with a new device, not
        // passed on to the caller.
        ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
        h.PaintTargets();
        std::string first;
        EXPECT_EQ(CountRgbDifferences(h.Frame(t.get()), before, &first), 0) << id << " " << first;
    }
}

TEST_F(Resilience, DrawingWhileTheDeviceIsLostDrawsNothingAndTimeRuns)
{
    auto t = h.Start("turn-left", 0.4f);
    const gfx::Image before = h.Frame(t.get());
    auto* mesh = static_cast<tesMeshTransition*>(t.get());
    // Lost: every resource gives up its device object until the reset.
    mesh->GetVertexBuffer()->OnDeviceLost();
    // Only this buffer was told of a loss. The device itself still works, so the scene can be
    // drawn and read back without the transition.
    h.Advance(*t, 0.1f);
    EXPECT_EQ(testsupport::CountDifferences(h.Frame(t.get()), LiveScene()), 0);
    mesh->GetVertexBuffer()->OnDeviceReset();
    // The negative step takes the clock from 0.5 back to 0.4, where the restored buffer must give
    // the same picture as before.
    h.Advance(*t, -0.1f);
    EXPECT_EQ(testsupport::CountDifferences(h.Frame(t.get()), before), 0);
    // Compared with a tolerance, as adding and taking away 0.1 in floats need not land on exactly
    // 0.4.
    EXPECT_FLOAT_EQ(t->GetElapsed(), 0.4f);
}

TEST_F(Resilience, ABufferDeletedElsewhereIsForgottenNotDeletedTwice)
{
    auto t = h.Start("gradcross-n", 0.3f);
    auto* mesh = static_cast<tesMeshTransition*>(t.get());
    delete mesh->GetVertexBuffer();
    // Null shows that the transition noticed the deletion. With the old pointer still held, its
    // destructor would delete the buffer a second time at the end of this test.
    EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
    h.Advance(*t, 0.1f);
    EXPECT_EQ(testsupport::CountDifferences(h.Frame(t.get()), LiveScene()), 0);
}

TEST_F(Resilience, DeletingATransitionInAnyPhaseLeavesTheTargetsAndTheDeviceSound)
{
    // Counted before any transition exists, so it covers just what the harness itself keeps on the
    // device.
    const size_t baseline = hcDirectXDevice::Get()->GetTrackedCount();
    // Run at once as a lambda, so that the transition used for the reference picture is gone
    // before the loop starts counting.
    const gfx::Image pageA = [&] {
        auto cross = h.Start("cross", 0.0f);
        return h.Frame(cross.get());
    }();
    for (const std::string& id : Ids()) {
        for (float p : {0.0f, 0.5f, 0.75f, 1.0f}) { // phase 0, 1, 2 and finished
            auto t = h.Start(id, 0.0f);
            // The later cases take two steps, because a single long update stops in phase 1 even
            // when it finishes. 0.75 is reached as 0.5 + 0.25 and ends in phase 2, 1.0 as 0.5 +
            // 0.5; 0.5 itself is one step and stays in phase 1.
            if (p >= 0.75f) h.Advance(*t, 0.5f);
            if (p > 0.0f) h.Advance(*t, p >= 0.75f ? p - 0.5f : p);
            // Drawn before the deletion, so that resources a kind makes only while drawing are
            // counted too.
            h.Frame(t.get());
            t.reset();
            // A higher count means a resource was left behind, a lower one that the transition
            // deleted something belonging to the harness.
            EXPECT_EQ(hcDirectXDevice::Get()->GetTrackedCount(), baseline) << id << " p=" << p;
        }
    }
    // The targets still hold their pictures.
    auto cross = h.Start("cross", 0.0f);
    EXPECT_EQ(testsupport::CountDifferences(h.Frame(cross.get()), pageA), 0);
    cross.reset();
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    EXPECT_EQ(hcDirectXDevice::Get()->GetTrackedCount(), baseline);
}

TEST_F(Resilience, SamplerAddressingIsPutBackAndAMaskLeftOnStageOneDoesNotApply)
{
    // A transparent picture on stage 1 would hide anything it masked.
    tesRenderTarget mask(16, 16, 0x00000000);
    for (const std::string& id : Ids()) {
        auto t = h.Start(id, 0.3f);
        const gfx::Image clean = h.Frame(t.get());
        gfx::Device& d = h.Device();
        // Two different modes are set, so swapping u and v or restoring just one of them would be
        // noticed. Neither is Clamp, which the loop sets at its end.
        h.Frame(t.get(), [&] {
            d.SetSamplerAddress(0, gfx::Address::Wrap, gfx::Address::Mirror);
            d.SetTexture(1, mask.GetTexture());
        });
        EXPECT_EQ(testsupport::CountDifferences(h.Image(), clean), 0) << id << ": a mask left on stage 1 applied";
        // The values found must come back, not some default: Wrap and Mirror are what the callback
        // had set.
        EXPECT_EQ(d.State().sampler[0].u, gfx::Address::Wrap) << id;
        EXPECT_EQ(d.State().sampler[0].v, gfx::Address::Mirror) << id;
        // Unlike the addressing, the texture on stage 1 is not put back: it has to be empty
        // afterwards.
        EXPECT_EQ(d.GetTexture(1), nullptr) << id;
        // Clamp again for the next round, whose reference frame must not be drawn with Wrap and
        // Mirror.
        d.SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
    }
}

TEST_F(Resilience, TargetsWithoutAPictureGiveNoImage)
{
    tesRenderTarget empty(400, 300, 0);
    // DetachSurface hands the surface to the caller, who deletes it; the target stays alive
    // without a picture.
    delete empty.DetachSurface();
    const gfx::Image live = LiveScene();
    for (const char* id : {"cross", "flash", "color", "gradcolor-w", "turn-right", "flip"}) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
        t->SetTarget(&empty);
        t->SetSource(&empty);
        // Null after a target without a picture: both ways of having no source must end in a null
        // texture.
        t->SetSource(nullptr);
        EXPECT_EQ(t->GetSourceTexture(), nullptr) << id;
        EXPECT_EQ(t->GetTargetTexture(), nullptr) << id;
        t->SetDuration(1);
        t->Restart();
        t->Update(0.5f);
        h.Frame(t.get()); // the flash and the colour fade draw only their overlay; the others nothing or untextured
        // Only the cross is held to the live scene, since other kinds may still draw an overlay or
        // untextured shapes.
        if (std::string(id) == "cross") {
            EXPECT_EQ(testsupport::CountDifferences(h.Image(), live), 0);
        }
        // Not every id in the list is an image transition; the cast gives null for the others and
        // skips the check.
        if (auto* image = dynamic_cast<tesImageTransition*>(t.get())) {
            EXPECT_EQ(image->GetFirstImage(), nullptr);
        }
    }
}

TEST_F(Resilience, HandingPicturesOverAgainReplacesTheOldOnes)
{
    for (const char* id : {"cross", "gradcolor-e"}) {
        // Both variants end with the same SetSource(h.B()). With `again` four other calls come
        // first, and they must leave no visible trace in the frame at 0.1.
        auto start = [&](bool again) {
            std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
            if (again) {
                t->SetTarget(h.B());
                t->SetSource(h.A());
                t->SetSource(h.A());
                t->SetTarget(h.B());
            }
            // The renderer re-hands its new targets: here B becomes the old page.
            t->SetSource(h.B());
            t->SetDuration(1);
            t->Restart();
            t->Update(0.1f);
            return t;
        };
        auto once = start(false), thrice = start(true);
        const gfx::Image expected = h.Frame(once.get());
        std::string first;
        EXPECT_EQ(CountRgbDifferences(h.Frame(thrice.get()), expected, &first), 0) << id << " " << first;
    }
}

// A plain TEST without the fixture, because the fixture would bring up a device through its
// harness.
TEST(NoDevice, TransitionsKeepTimeAndDrawNothing)
{
    // No harness exists here to set the canvas size, so the test does it.
    Harness::SetProjectCanvas({800, 600});
    tesRenderTarget target(800, 600, 0xFF000000);
    // Confirms the premise: without a device a render target has no surface.
    EXPECT_EQ(target.GetSurface(), nullptr);
    for (const std::string& id : tesTransitionRegistry::Get()->GetKeys()) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
        t->SetTarget(&target);
        t->SetSource(&target);
        t->SetDuration(1);
        t->Restart();
        // Rendering before the first update, resizing midway and rendering again must each cope
        // without a buffer.
        t->Render();
        t->Update(0.6f);
        t->OnResize();
        t->Render();
        // 0.6 + 0.6 passes the one second set above, so the clock has to finish although nothing
        // was ever drawn.
        t->Update(0.6f);
        EXPECT_TRUE(t->IsFinished()) << id;
        if (auto* mesh = dynamic_cast<tesMeshTransition*>(t.get())) {
            EXPECT_EQ(mesh->GetVertexBuffer(), nullptr);
        }
    }
    // There is no TearDown here, so the singletons are dropped by hand for the tests that follow.
    tesTransitionRegistry::Destroy();
    hcDirectXDevice::Destroy();
}

} // namespace
