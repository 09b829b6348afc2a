// The render target: a scene captured off-screen and drawn back pixel-exact, the quad's corners, device loss,
// handing the surface over, and targets without a device, a surface or a sensible aspect.
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using testsupport::EngineDeviceScope;

namespace {

// Width and height are even, so the halves and centres the tests work with, such as pixel 100, 50,
// are whole numbers.
constexpr gfx::Size kView{200, 100};

// Draws the vertices as a fan through a buffer the engine's device tracks (it survives device resets).
void DrawFan(const std::vector<gfx::Vertex>& vertices)
{
    hcDXVertexBuffer* buffer = hcDirectXDevice::Get()->CreateVertexBuffer(uint32_t(vertices.size()));
    ASSERT_NE(buffer, nullptr);
    gfx::Vertex* data = nullptr;
    ASSERT_EQ(buffer->Lock(&data), vertices.size());
    std::copy(vertices.begin(), vertices.end(), data);
    buffer->Unlock();
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    // A fan of n vertices has n - 2 triangles, so the four of a quad give two. The count is
    // unsigned: a single vertex would wrap it round to a huge number.
    if (buffer->Bind(device)) device->DrawPrimitive(gfx::Prim::TriFan, 0, uint32_t(vertices.size()) - 2);
    delete buffer;
}

struct RenderTargetTest : ::testing::Test
{
    EngineDeviceScope scope{kView};
    gfx::Device& d() { return *scope.Device(); }
    gfx::Image picture = testsupport::Pattern(kView.w, kView.h, 7);
    hcDXTexture* texture = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(scope.Ok());
        const std::vector<uint8_t> png = gfx::EncodePng(picture);
        texture = hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size()));
        ASSERT_NE(texture, nullptr);
    }
    // Runs before the fixture's members are destroyed, so the texture goes while the scope still
    // exists. If SetUp stopped early the pointer is null and the delete does nothing.
    void TearDown() override { delete texture; }

    // Draws the pattern over the whole target, in its canvas pixels, between the target's begin and end.
    void Capture(tesRenderTarget& target)
    {
        testsupport::SetCanvasTransforms(d(), kView);
        target.BeginRender();
        d().SetWorld(testsupport::CanvasWorld(kView));
        d().SetTexture(0, texture->GetTexture());
        DrawFan(testsupport::Quad(0, 0, float(kView.w), float(kView.h), 0xFFFFFFFF));
        // Takes the pattern off stage 0. Left bound, it could reach the screen in a later draw and
        // hide a target that failed to show its own capture.
        d().SetTexture(0, nullptr);
        target.EndRender();
    }
    // Clears the screen, draws the target's quad with the screen's projection and reads the screen back.
    gfx::Image Shown(tesRenderTarget& target)
    {
        testsupport::SetCanvasTransforms(d(), kView);
        // Opaque black is what remains where the target draws nothing; the tests of a target
        // without a surface look for exactly this value.
        d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
        target.Draw();
        return testsupport::ReadAll(d());
    }
    static std::vector<float> QuadXs(tesRenderTarget& target)
    {
        gfx::Vertex* v = nullptr;
        std::vector<float> xs;
        // An empty list stands for a missing buffer or one with fewer than four vertices, so a
        // comparison with four expected values fails instead of reading past the data.
        if (target.GetVertexBuffer() == nullptr || target.GetVertexBuffer()->Lock(&v) < 4) return xs;
        for (int i = 0; i < 4; ++i) xs.push_back(v[i].x);
        target.GetVertexBuffer()->Unlock();
        return xs;
    }
};

} // namespace

TEST_F(RenderTargetTest, ACapturedSceneIsDrawnBackPixelExactAndTheDeviceStateComesBack)
{
    tesRenderTarget target(uint32_t(kView.w), uint32_t(kView.h), 0);
    ASSERT_NE(target.GetTexture(), nullptr);
    // Wrap is the caller's choice here. The checks after the draw must find it on both axes again,
    // whatever address mode Draw uses in between.
    d().SetSamplerAddress(0, gfx::Address::Wrap, gfx::Address::Wrap);
    Capture(target);
    EXPECT_EQ(d().GetRenderTarget(), nullptr);
    EXPECT_EQ(d().GetViewport(), (gfx::Rect{0, 0, kView.w, kView.h}));
    EXPECT_EQ(d().GetWorld(), testsupport::CanvasWorld(kView));

    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(Shown(target), picture, &first), 0) << first;
    EXPECT_EQ(d().State().sampler[0].u, gfx::Address::Wrap);
    EXPECT_EQ(d().State().sampler[0].v, gfx::Address::Wrap);
    EXPECT_EQ(d().GetWorld(), testsupport::CanvasWorld(kView));
}

TEST_F(RenderTargetTest, TheQuadSitsOnWholePixelsShiftedByAHalf)
{
    // Half the width is rounded down before the shift: 801 / 2 gives 400, and so the same edges,
    // -400.5 and 399.5, as 800. Below, a width of 7 gives 3, hence -3.5 and 2.5, while the surface
    // keeps the full 7 x 3.
    for (uint32_t width : {800u, 801u}) {
        tesRenderTarget target(width, 100, 0);
        EXPECT_EQ(QuadXs(target), (std::vector<float>{-400.5f, 399.5f, 399.5f, -400.5f})) << width;
    }
    tesRenderTarget resized(10, 10, 0);
    resized.Resize(7, 3);
    EXPECT_EQ(QuadXs(resized), (std::vector<float>{-3.5f, 2.5f, 2.5f, -3.5f}));
    EXPECT_EQ(resized.GetSurface()->GetContentSize(), (gfx::Size{7, 3}));
}

TEST_F(RenderTargetTest, AfterADeviceLossTheQuadIsRefilledAndTheSurfaceUsable)
{
    tesRenderTarget target(uint32_t(kView.w), uint32_t(kView.h), 0);
    const std::vector<float> xs = QuadXs(target);
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    EXPECT_EQ(QuadXs(target), xs);
    ASSERT_NE(target.GetTexture(), nullptr);
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    // The test reloads its own texture after the reset; the target gets no such help and must have
    // its quad and surface back by itself.
    texture->CreateFromMemory(&d(), png.data(), uint32_t(png.size()));
    Capture(target);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(Shown(target), picture, &first), 0) << first;
}

TEST_F(RenderTargetTest, DetachSurfaceHandsTheSurfaceOver)
{
    auto target = std::make_unique<tesRenderTarget>(uint32_t(kView.w), uint32_t(kView.h), 0);
    Capture(*target);
    hcDXRenderSurface* surface = target->DetachSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(target->GetTexture(), nullptr);
    target->BeginRender();
    EXPECT_EQ(d().GetRenderTarget(), nullptr);
    target->EndRender();
    // Without its picture the target draws nothing.
    const gfx::Image empty = Shown(*target);
    EXPECT_EQ(empty.PixelArgb(100, 50), 0xFF000000u);
    target.reset();
    // The target is gone, yet the device still tracks the surface: ownership passed to the caller
    // at DetachSurface, and the delete below is the caller's duty.
    EXPECT_TRUE(hcDirectXDevice::Get()->IsTracked(surface));
    EXPECT_NE(surface->GetTexture(), nullptr);
    delete surface;
}

TEST_F(RenderTargetTest, AnAspectSetsTheViewHeightAndTheWorld)
{
    // The screen is 200 x 100, so a square target of 100 (surfaces are never larger than the back buffer).
    tesRenderTarget target(100, 100, 0);
    d().SetWorld(gfx::Translation(5, 5, 0));
    target.BeginRenderWithAspect(2.0f);
    // The width stays 100 and the height is 100 / 2 = 50, negative so that y grows downwards: the
    // view runs from -25 at the top to 25 at the bottom, two pixels to a unit. Row 45 then lies
    // near y = -2, inside the red quad, and row 55 near y = 3, outside it.
    EXPECT_EQ(d().GetProjection(), gfx::OrthoLH(100, -50, 100, 0));
    EXPECT_EQ(d().GetWorld(), gfx::Identity());
    EXPECT_EQ(d().GetViewport(), (gfx::Rect{0, 0, 100, 100}));
    // The view is 100 x 50 units over 100 x 100 pixels: the units above the centre fill the top half.
    DrawFan(testsupport::Quad(-60, -30, 120, 30, 0xFFFF0000));
    // Read before EndRender, while the target is still bound; afterwards the read would return the
    // 200 x 100 screen.
    const gfx::Image inside = testsupport::ReadAll(d());
    target.EndRender();
    EXPECT_EQ(inside.w, 100);
    EXPECT_EQ(inside.h, 100);
    EXPECT_EQ(inside.PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(inside.PixelArgb(99, 45), 0xFFFF0000u);
    EXPECT_EQ(inside.PixelArgb(50, 55), 0u);
    EXPECT_EQ(inside.PixelArgb(50, 99), 0u);
    EXPECT_EQ(d().GetWorld(), gfx::Translation(5, 5, 0));

    // An aspect that cannot give a height is refused and the screen stays the render target. NaN
    // needs its own case because every ordered comparison with it is false. EndRender still
    // follows each refused begin and must leave the world as it was.
    for (float aspect : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        target.BeginRenderWithAspect(aspect);
        EXPECT_EQ(d().GetRenderTarget(), nullptr) << aspect;
        target.EndRender();
        EXPECT_EQ(d().GetWorld(), gfx::Translation(5, 5, 0));
    }
}

TEST_F(RenderTargetTest, AFailedResizeIsLoggedAndTheTargetGoesOnWithoutASurface)
{
    tesRenderTarget target(uint32_t(kView.w), uint32_t(kView.h), 0);
    // Set after the constructor has run, so the failure strikes the surface that Resize asks for
    // and not the first one.
    d().InjectCreateFailure(gfx::ResourceKind::RenderSurface, gfx::Result::OutOfVideoMemory);
    target.Resize(64, 32);
    EXPECT_TRUE(scope.Logged("Failed to create render surface: Out of video memory"));
    EXPECT_EQ(target.GetSurface(), nullptr);
    EXPECT_EQ(target.GetTexture(), nullptr);
    EXPECT_EQ(QuadXs(target), (std::vector<float>{-32.5f, 31.5f, 31.5f, -32.5f}));
    target.BeginRender();
    EXPECT_EQ(d().GetRenderTarget(), nullptr);
    target.EndRender();
    EXPECT_EQ(Shown(target).PixelArgb(100, 50), 0xFF000000u);
    target.Resize(10, 10); // nothing to resize: only the quad follows
    EXPECT_EQ(target.GetSurface(), nullptr);
}

TEST(RenderTargetWithoutDevice, EverythingIsANoOp)
{
    {
        // No device scope exists in this test. The inner block ends the target's life before the
        // two singletons are destroyed below.
        tesRenderTarget target(64, 64, 0);
        EXPECT_EQ(target.GetTexture(), nullptr);
        EXPECT_EQ(target.GetSurface(), nullptr);
        EXPECT_EQ(target.GetVertexBuffer(), nullptr);
        target.BeginRender();
        target.BeginRenderWithAspect(1.0f);
        target.EndRender();
        target.Draw();
        target.Resize(8, 8);
        EXPECT_EQ(target.DetachSurface(), nullptr);
    }
    hcDirectXDevice::Destroy();
    hcDebug::Destroy();
}
