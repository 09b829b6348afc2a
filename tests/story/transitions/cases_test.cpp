// Pictures at particular moments: the turn's shading, the flip's fold, the gradient bands, the image kinds'
// overlays, a translucent transition colour, a canvas wider than the flash overlay and a canvas resize.
#include "TransitionHarness.h"
#include "engine/scene/hcImage.h"
#include "story/transitions/tesPTColorFade.h"
#include "story/transitions/tesPTFlash.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace transitiontest;

namespace {

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};
const Rgb kYellow{255, 255, 0}, kCyan{0, 255, 255}, kBlack{0, 0, 0};
const hcColor kOpaqueBlack(0, 0, 0, 1);

// Pass a braced Rgb in extra parentheses, since the preprocessor would otherwise split it at its
// commas. The comparison uses Near's default tolerance of 3 per channel.
#define EXPECT_PIXEL(h, x, y, want)                                                                                    \
    EXPECT_TRUE(Near((h).At(x, y), want)) << "(" << (x) << "," << (y) << ") is " << Describe((h).At(x, y))              \
                                          << ", expected " << Describe(want)

struct Cases : ::testing::Test
{
    Harness h{{800, 600}};
    // A fatal assertion here keeps the test body from running on a harness without a device.
    void SetUp() override { ASSERT_TRUE(h.Ok()); }
    void Show(const std::string& id, float p, const hcColor& color = kOpaqueBlack)
    {
        t = h.Start(id, p, color);
        ASSERT_TRUE(t);
        h.Frame(t.get());
    }
    // Declared after the harness so that it is destroyed first, while the device and the targets
    // it was given still exist.
    std::unique_ptr<tesPageTransition> t;
};

TEST_F(Cases, TurnRightShadesTheStayingHalfAndShowsTheNewPageOnTheLeafPastTheCentre)
{
    // b = sin(p * pi / 2) = 0.75: edge at 200, lift about 21, shades 63 (stay) and 191 (leaf at the centre).
    Show("turn-right", std::asin(0.75f) * 2.0f / 3.1415927f);
    EXPECT_PIXEL(h, 0, 100, kRed);
    // The staying half darkens toward the centre line. At pixel 100 the centre is 100.5, so the
    // shade is 1 - 0.753 * 0.251 = 0.811 and 255 becomes 207.
    const float shade = 1.0f - (1.0f - 63.0f / 255.0f) * 100.5f / 400.0f;
    EXPECT_PIXEL(h, 100, 100, (Rgb{int(std::lround(255 * shade)), 0, 0}));
    EXPECT_PIXEL(h, 100, 500, (Rgb{0, 0, int(std::lround(255 * shade))}));
    // The three rows cover the leaf's height. At the moving edge its bottom is lifted to about
    // 579, so row 570 is still on it. The leaf goes from nearly unshaded at x = 201 to 191 beside
    // the centre.
    for (int y : {30, 300, 570}) {
        EXPECT_PIXEL(h, 201, y, (Rgb{254, 254, 0}));
        EXPECT_PIXEL(h, 399, y, (Rgb{191, 191, 0}));
    }
    EXPECT_PIXEL(h, 300, 300, (Rgb{223, 223, 0}));
    EXPECT_PIXEL(h, 450, 300, kCyan);
    EXPECT_PIXEL(h, 799, 599, kCyan);
}

TEST_F(Cases, TurnShowsTheWholeOldPageAtTheStartAndTheWholeNewPageAtTheEnd)
{
    for (const char* id : {"turn-right", "turn-left"}) {
        Show(id, 0);
        EXPECT_EQ(testsupport::CountDifferences(h.Image(), h.Frame(nullptr)), 0) << id << ": the live scene shows";
        Show(id, 0);
        EXPECT_PIXEL(h, 1, 1, kRed);
        EXPECT_PIXEL(h, 798, 1, kGreen);
        EXPECT_PIXEL(h, 1, 598, kBlue);
        EXPECT_PIXEL(h, 798, 598, kWhite);
        // Here b = 1: the moving edge has reached the outer side, the lift is back to 0 and the
        // leaf's shade is 255/255, so the new page shows undimmed.
        Show(id, 1);
        EXPECT_PIXEL(h, 1, 1, kYellow);
        EXPECT_PIXEL(h, 798, 598, kCyan);
    }
}

TEST_F(Cases, FlipLeftFoldsTheTopRightCornerAway)
{
    Show("flip", 0);
    EXPECT_PIXEL(h, 798, 1, kGreen);
    EXPECT_PIXEL(h, 798, 598, kWhite);
    // The fold meets the top edge at 800 - 800 * 0.25 * 2 = 400 and runs down to the right at 45
    // degrees. Pixel (750, 50) lies beyond it on the new page; (100, 500) is left of 400, where
    // the old page is still flat and must read back exactly.
    Show("flip", 0.25f);
    EXPECT_PIXEL(h, 750, 50, kCyan);
    EXPECT_EQ(h.At(100, 500).r, 0);
    EXPECT_EQ(h.At(100, 500).g, 0);
    EXPECT_EQ(h.At(100, 500).b, 255);
    // The flap beside the fold: grey along the fold, lighter toward its tip.
    // The flap beside the fold shows the folded-away corner (green), grey along the fold.
    const Rgb flap = h.At(430, 60);
    EXPECT_EQ(flap.r, 0);
    EXPECT_LT(flap.g, 200);
    EXPECT_GT(flap.g, 100);
    // The fold's top end is now at -800, so even the bottom left corner lies beyond it.
    Show("flip", 1);
    EXPECT_PIXEL(h, 1, 1, kYellow);
    EXPECT_PIXEL(h, 1, 598, kYellow);
    EXPECT_PIXEL(h, 798, 598, kCyan);
}

// The flap's far edge maps onto the picture's right edge, where linear filtering reaches the padding of a
// padded texture: those edge pixels may differ; everything else reads back the same.
TEST(PaddedTextures, FlipReadsTheSameWhenTexturesArePaddedToPowersOfTwo)
{
    // The lambda returns the image by value, so the copy outlives its harness. Each call has a
    // harness of its own, because the device options are fixed when the device is made.
    auto frame = [](const gfx::DeviceOptions& options) {
        Harness h({800, 600}, options);
        EXPECT_TRUE(h.Ok());
        auto t = h.Start("flip", 0.25f);
        return h.Frame(t.get());
    };
    gfx::DeviceOptions pow2;
    pow2.pow2Only = true;
    const gfx::Image plain = frame({}), padded = frame(pow2);
    int differences = 0, onEdge = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            if (plain.PixelArgb(x, y) == padded.PixelArgb(x, y)) continue;
            // The flap's far edge runs from (400, 340) to (800, 400) at p = 0.25.
            const float edgeY = 340.0f + (float(x) + 0.5f - 400.0f) * 60.0f / 400.0f;
            // At x = 600 the edge is at about 370.1, so rows 368 to 371 count as edge pixels.
            if (x >= 400 && std::fabs(float(y) + 0.5f - edgeY) < 2.0f)
                ++onEdge;
            else
                ++differences;
        }
    }
    EXPECT_EQ(differences, 0);
    // The edge crosses 400 columns, so this allows fewer than two differing pixels per column on
    // average.
    EXPECT_LT(onEdge, 800);
}

TEST_F(Cases, GradientCrossfadesWipeInTheirDirection)
{
    // The band lies between y = 150 and y = 450: the new page is complete above it, the old page
    // untouched below, and row 300 is an even blend.
    Show("gradcross-s", 0.5f);
    EXPECT_PIXEL(h, 200, 100, kYellow);
    EXPECT_PIXEL(h, 200, 500, kBlue);
    EXPECT_PIXEL(h, 200, 300, (Rgb{127, 127, 128})); // half blue, half yellow
    Show("gradcross-n", 0.5f);
    EXPECT_PIXEL(h, 200, 100, kRed);
    EXPECT_PIXEL(h, 200, 500, kYellow);
    // The band lies between x = 200 and x = 600, with the new page on its left.
    Show("gradcross-e", 0.5f);
    EXPECT_PIXEL(h, 100, 100, kYellow);
    EXPECT_PIXEL(h, 700, 100, kGreen);
    Show("gradcross-se", 0);
    EXPECT_EQ(testsupport::CountDifferences(h.Image(), [&] {
                  auto a = h.Start("cross", 0);
                  return h.Frame(a.get());
              }()), 0);
    // Along the diagonal, positions run from 0 at the top left to 1600 at the bottom right. The
    // band covers 600 to 1000, so both corners are clear of it.
    Show("gradcross-se", 0.5f);
    EXPECT_PIXEL(h, 0, 0, kYellow);
    EXPECT_PIXEL(h, 799, 599, kWhite);
    Show("gradcross-se", 1);
    EXPECT_EQ(testsupport::CountDifferences(h.Image(), h.Frame(nullptr)), 0);
}

TEST_F(Cases, GradientColourFadeSweepsTheColourInThenOff)
{
    Show("gradcolor-s", 0);
    EXPECT_PIXEL(h, 200, 100, kRed);
    EXPECT_PIXEL(h, 600, 500, kWhite);
    // The first sweep is half done: rows above 150 are fully covered and rows below 450 are still
    // the old page.
    Show("gradcolor-s", 0.25f);
    EXPECT_PIXEL(h, 200, 100, kBlack);
    EXPECT_PIXEL(h, 200, 500, kBlue);
    Show("gradcolor-s", 0.5f);
    // Between the two sweeps the colour covers the whole canvas, so rows near both edges and in
    // the middle are black.
    for (int y : {1, 300, 598}) EXPECT_PIXEL(h, 400, y, kBlack);
    // The second sweep is half done: the new page is uncovered from the top while the colour still
    // holds the bottom.
    Show("gradcolor-s", 0.75f);
    EXPECT_PIXEL(h, 200, 100, kYellow);
    EXPECT_PIXEL(h, 600, 500, kBlack);
    Show("gradcolor-s", 1);
    EXPECT_PIXEL(h, 200, 100, kYellow);
    EXPECT_PIXEL(h, 600, 500, kCyan);
}

TEST_F(Cases, GradientColourFadeWithHalfAlphaShowsTheOldPageThrough)
{
    Show("gradcolor-s", 0.25f, hcColor(0x80000000u));
    // An alpha of 128/255 leaves 255 - 128 = 127 of the old page's red, even where the band is at
    // full weight.
    EXPECT_PIXEL(h, 200, 100, (Rgb{127, 0, 0}));
}

TEST_F(Cases, FlashAddsWhiteRisingToTheMidpoint)
{
    Show("flash", 0.25f);
    // Half of 255 rounds to 128 and is added to red; the red channel is already full and stays at
    // 255.
    EXPECT_PIXEL(h, 200, 150, (Rgb{255, 128, 128}));
    Show("flash", 0.5f);
    EXPECT_PIXEL(h, 200, 150, kWhite);
    EXPECT_PIXEL(h, 600, 450, kWhite);
    Show("flash", 0.75f);
    EXPECT_PIXEL(h, 600, 450, (Rgb{128, 255, 255}));
}

TEST_F(Cases, ColourFadeReachesTheFullColourAtTheMidpointWhateverItsAlpha)
{
    Show("color", 0.5f);
    EXPECT_PIXEL(h, 200, 150, kBlack);
    EXPECT_PIXEL(h, 600, 450, kBlack);
    Show("color", 0.75f);
    EXPECT_PIXEL(h, 200, 150, (Rgb{128, 128, 0}));
    // The components times 255 give 51, 102 and 153. An alpha of 0.3 that took part would let the
    // page show through here.
    Show("color", 0.5f, hcColor(0.2f, 0.4f, 0.6f, 0.3f));
    EXPECT_PIXEL(h, 200, 150, (Rgb{51, 102, 153}));
    Show("color", 0.5001f);
    EXPECT_LT(h.At(600, 450).r, 3);
}

TEST_F(Cases, CrossfadeFadesTheOldPageOut)
{
    Show("cross", 0);
    EXPECT_PIXEL(h, 200, 150, kRed);
    Show("cross", 0.25f);
    EXPECT_PIXEL(h, 200, 150, (Rgb{255, 64, 0}));
    Show("cross", 1);
    EXPECT_PIXEL(h, 200, 150, kYellow);
}

TEST_F(Cases, KindsThatSwitchMidwayTakeTheirTargetAtTheMidpointAndDoNotDrawIt)
{
    for (const char* id : {"flash", "color", "gradcolor-nw"}) {
        auto withB = h.Start(id, 0.0f);
        auto withA = h.Start(id, 0.0f);
        // Updated directly and not through Advance, so that no target is handed over and the null
        // texture can be checked.
        withA->Update(0.5f);
        ASSERT_TRUE(withA->IsAtMidpoint()) << id;
        EXPECT_EQ(withA->GetTargetTexture(), nullptr) << id;
        // A picture other than the live scene: drawing it would show.
        withA->SetTarget(h.A());
        EXPECT_NE(withA->GetTargetTexture(), nullptr) << id;
        // Both transitions take the same steps, 0.5 and then 0.25, so their targets are the only
        // difference between the two frames.
        h.Advance(*withB, 0.5f);
        withA->Update(0.25f);
        h.Advance(*withB, 0.25f);
        // This has to be a copy: the next Frame call draws into the image that the returned
        // reference points to.
        const gfx::Image expected = h.Frame(withB.get());
        EXPECT_EQ(CountRgbDifferences(h.Frame(withA.get()), expected), 0) << id;
    }
}

// The overlay has a fixed size of 2000 units, so on a 2400 wide canvas the strip past x = 2000
// keeps the old page's green even at full flash. The samples at 1990 and 2100 bracket that edge.
TEST(WideCanvas, FlashOverlayStopsAtTwoThousandUnits)
{
    Harness h({2400, 600});
    ASSERT_TRUE(h.Ok());
    auto t = h.Start("flash", 0.5f);
    h.Frame(t.get());
    EXPECT_PIXEL(h, 100, 100, kWhite);
    EXPECT_PIXEL(h, 2100, 100, kGreen);
    EXPECT_PIXEL(h, 1990, 100, kWhite);
    EXPECT_PIXEL(h, 2300, 100, kGreen);
}

TEST_F(Cases, ResizeFitsTheColourFadeToTheCanvasButNotTheFlash)
{
    auto color = h.Start("color", 0.25f);
    auto flash = h.Start("flash", 0.25f);
    // Only the project's size changes, not the device's. The transitions take it up when OnResize
    // is called, and the next harness sets its own size again.
    Harness::SetProjectCanvas({1024, 768});
    color->OnResize();
    flash->OnResize();
    // The cast is unchecked, so the id passed to Start must be the one registered for this class.
    auto* c = static_cast<tesPTColorFade*>(color.get());
    EXPECT_EQ(c->GetOverlay()->GetSize(), Vector2(1024, 768));
    EXPECT_EQ(c->GetFirstImage()->GetSize(), Vector2(1024, 768));
    auto* f = static_cast<tesPTFlash*>(flash.get());
    EXPECT_EQ(f->GetOverlay()->GetSize(), Vector2(2000, 2000));
    EXPECT_EQ(f->GetFirstImage()->GetSize(), Vector2(1024, 768));
}

} // namespace
