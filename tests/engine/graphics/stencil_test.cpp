// StencilMaskRenderer: drawing is confined to the intersection of the active masks, for any push and pop
// order three deep, under mirrored parents, and per render target.
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using testsupport::EngineDeviceScope;

namespace {

const gfx::Size kCanvas{12, 4};

struct Span
{
    int from, to; // columns [from, to)
};

// The unit square onto columns [from, to) of the whole strip; mirrored maps it flipped left to right,
// so its triangles wind the other way. Turned by a thousandth of a radian, it covers the same pixels but is
// no longer a rectangle on the pixel grid: it goes through the stencil, where the others use the scissor.
gfx::Mat4 MaskOf(Span s, bool mirrored, gfx::Size canvas = kCanvas, bool turned = false)
{
    const float w = float(s.to - s.from), h = float(canvas.h);
    const gfx::Mat4 turn = turned ? gfx::RotationZ(0.001f) : gfx::Identity();
    if (mirrored) return turn * gfx::Scaling(-w, h, 1) * gfx::Translation(float(s.to), 0, 0) * testsupport::CanvasWorld(canvas);
    return turn * gfx::Scaling(w, h, 1) * gfx::Translation(float(s.from), 0, 0) * testsupport::CanvasWorld(canvas);
}

// Columns of row 1 that a full white quad lights, as a string of '#' and '.'.
std::string DrawAndRead(gfx::Device& d, hcGeometry& quad, gfx::Size canvas = kCanvas)
{
    d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
    d.SetWorld(gfx::Scaling(float(canvas.w), float(canvas.h), 1) * testsupport::CanvasWorld(canvas));
    quad.Draw();
    const gfx::Image img = testsupport::ReadAll(d);
    std::string row;
    for (int x = 0; x < img.w; ++x) row += img.PixelArgb(x, 1) == 0xFFFFFFFFu ? '#' : '.';
    return row;
}


struct MaskCase
{
    const char* steps;
    const char* expected;
};

class MaskOrder : public ::testing::TestWithParam<MaskCase>
{
};

} // namespace

TEST_P(MaskOrder, DrawingStaysInsideEveryActiveMask)
{
    const MaskCase c = GetParam();
    EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    gfx::Device& d = *scope.Device();
    testsupport::SetCanvasTransforms(d, kCanvas);
    d.SetDepth(false, false);
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    hcGeometry quad;
    quad.MakeQuad();
    StencilMaskRenderer* masks = StencilMaskRenderer::Get();
    const Span spans[3] = {{0, 6}, {3, 9}, {4, 10}};
    std::vector<bool> active; // whether each active mask is turned, oldest first
    for (const char* p = c.steps; *p; ++p) {
        if (*p == '-') {
            masks->PopMask();
            if (!active.empty()) active.pop_back();
            continue;
        }
        active.push_back(*p >= '1' && *p <= '3');
        const bool mirrored = *p >= 'a';
        const bool turned = *p >= '1' && *p <= '3';
        const Span s = spans[turned ? *p - '1' : mirrored ? *p - 'a' : *p - 'A'];
        masks->PushMask(MaskOf(s, mirrored, kCanvas, turned));
    }
    EXPECT_EQ(DrawAndRead(d, quad), c.expected) << c.steps;
    EXPECT_EQ(d.State().stencil || d.State().scissor, masks->GetMaskCount() > 0) << c.steps;
    EXPECT_FALSE(d.State().stencil && d.State().scissor) << c.steps;
    EXPECT_EQ(d.State().stencil, std::find(active.begin(), active.end(), true) != active.end()) << c.steps;
}

INSTANTIATE_TEST_SUITE_P(
    PushPop, MaskOrder,
    ::testing::Values(MaskCase{"A", "######......"}, MaskCase{"AB", "...###......"}, MaskCase{"ABC", "....##......"},
                      MaskCase{"ABC-", "...###......"}, MaskCase{"ABC--", "######......"},
                      MaskCase{"ABC---", "############"}, MaskCase{"A-", "############"},
                      MaskCase{"AB-C", "....##......"}, MaskCase{"aBc", "....##......"},
                      MaskCase{"abc-", "...###......"}, MaskCase{"-", "############"},
                      // Turned masks among straight ones: the stencil takes over and hands back.
                      MaskCase{"1", "######......"}, MaskCase{"A2", "...###......"}, MaskCase{"A2C", "....##......"},
                      MaskCase{"A2C-", "...###......"}, MaskCase{"A2C--", "######......"},
                      MaskCase{"A2-C", "....##......"}, MaskCase{"1BC-", "...###......"},
                      MaskCase{"1b3--", "######......"}, MaskCase{"A2--", "############"}));

TEST(StencilMasks, PopOfTheLastMaskClearsTheStencilAndSwitchesTheTestOff)
{
    EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    gfx::Device& d = *scope.Device();
    testsupport::SetCanvasTransforms(d, kCanvas);
    d.SetDepth(false, false);
    StencilMaskRenderer::Get()->PushMask(MaskOf({0, 6}, false));
    StencilMaskRenderer::Get()->PopMask();
    EXPECT_FALSE(d.State().stencil);
    EXPECT_EQ(d.State().stencilFunc, gfx::Cmp::Always);
    // Every stencil value is back at 0: a test for 0 passes everywhere.
    d.SetStencil(true, gfx::Cmp::Equal, 0, gfx::StencilOp::Keep, gfx::StencilOp::Keep);
    hcGeometry quad;
    quad.MakeQuad();
    EXPECT_EQ(DrawAndRead(d, quad), "############");
    // The pass restored the caller's blending and colour writes.
    EXPECT_EQ(d.State().src, gfx::Blend::SrcAlpha);
    EXPECT_TRUE(d.State().colorWrite);
}

TEST(StencilMasks, ASurfaceBegunInsideAMaskHasItsOwnMasks)
{
    EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    gfx::Device& d = *scope.Device();
    testsupport::SetCanvasTransforms(d, kCanvas);
    d.SetDepth(false, false);
    hcGeometry quad;
    quad.MakeQuad();
    StencilMaskRenderer* masks = StencilMaskRenderer::Get();
    masks->PushMask(MaskOf({0, 6}, false));

    std::unique_ptr<hcDXRenderSurface> surface(hcDirectXDevice::Get()->CreateRenderSurface(12, 4, 0xFF000000));
    ASSERT_TRUE(surface);
    surface->Begin();
    EXPECT_EQ(masks->GetMaskCount(), 0u);
    EXPECT_EQ(DrawAndRead(d, quad), "############");
    masks->PushMask(MaskOf({3, 9}, false));
    EXPECT_EQ(DrawAndRead(d, quad), "...######...");
    masks->PopMask();
    surface->End();

    EXPECT_EQ(masks->GetMaskCount(), 1u);
    EXPECT_EQ(DrawAndRead(d, quad), "######......");
    masks->PopMask();
}

TEST(StencilMasks, RebuildGeometryDrawsMasksAgainAfterAReset)
{
    EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    StencilMaskRenderer* masks = StencilMaskRenderer::Get();
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    masks->RebuildGeometry();
    gfx::Device& d = *scope.Device();
    testsupport::SetCanvasTransforms(d, kCanvas);
    d.SetDepth(false, false);
    hcGeometry quad;
    quad.MakeQuad();
    masks->PushMask(MaskOf({3, 9}, false));
    EXPECT_EQ(DrawAndRead(d, quad), "...######...");
    masks->PopMask();
}

TEST(StencilMasks, ARendererMadeBeforeTheDeviceStillWritesMasks)
{
    StencilMaskRenderer::Destroy();
    hcDirectXDevice::Destroy();
    StencilMaskRenderer* masks = StencilMaskRenderer::Get(); // no device yet: no quad
    EngineDeviceScope scope(kCanvas);
    ASSERT_TRUE(scope.Ok());
    ASSERT_EQ(masks, StencilMaskRenderer::Get());
    gfx::Device& d = *scope.Device();
    testsupport::SetCanvasTransforms(d, kCanvas);
    d.SetDepth(false, false);
    hcGeometry quad;
    quad.MakeQuad();
    masks->PushMask(MaskOf({3, 9}, false));
    EXPECT_EQ(DrawAndRead(d, quad), "...######...");
    masks->PopMask();
}
