// hcOverlayRenderer: batches and their vertex counts, dropping shapes that do not fit, one draw per Begin,
// gradients, textured quads with clamped addressing, wireframes; pixels of fills, gradients and outlines.
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

using testsupport::EngineDeviceScope;

namespace {

const hcColor kRed(1, 0, 0, 1);
const hcColor kBlue(0, 0, 1, 1);

// As with the device scope itself, canvas comes first because scope is built from it. Prepare()
// sets the transforms and clears to opaque black, so each pixel check starts from a known
// background.
struct Overlay
{
    gfx::Size canvas{16, 16};
    EngineDeviceScope scope{canvas};
    gfx::Device& d() { return *scope.Device(); }
    void Prepare()
    {
        testsupport::SetCanvasTransforms(d(), canvas);
        d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    }
};

} // namespace

TEST(Overlay, ShapesBecomeBatchesOfTheirSizes)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    hcOverlayRenderer r;
    // Room for 200 vertices is more than these shapes need together, so none is dropped and the
    // batches can be found by index.
    r.Begin(o.scope.Device(), 200);
    ASSERT_TRUE(r.IsReady());
    // Four segments need 4 + 1 = 5 vertices, since the strip returns to its first point to close
    // the circle.
    r.AddCircle(Vector2(8, 8), 4, kRed, 2); // fewer than four segments: four
    // The fan has a centre, six rim points and the first rim point again: 1 + 6 + 1 = 8 vertices
    // for 6 triangles.
    r.AddFilledCircle(Vector2(8, 8), 4, kRed, 6);
    r.AddHandle(Vector2(4, 4), 2, kRed, kBlue);
    // The frame takes four batches, numbers 4 to 7, after one for each circle and two for the
    // handle. With the line list at 8 that makes nine.
    r.AddFrame(hcPoint{2, 2}, hcPoint{4, 4}, 1, kRed);
    r.AddLineStrip({Vector2(0, 0)}, kRed); // too short: nothing
    // Lines are taken in pairs of points, so three points give one line and the third is left
    // over.
    r.AddLineList({Vector2(0, 0), Vector2(1, 1), Vector2(2, 2)}, kRed);
    const auto& b = r.GetBatches();
    ASSERT_EQ(b.size(), 9u);
    EXPECT_EQ(b[0].type, gfx::Prim::LineStrip);
    EXPECT_EQ(b[0].vertexCount, 5u);
    EXPECT_EQ(b[1].type, gfx::Prim::TriFan);
    EXPECT_EQ(b[1].vertexCount, 8u);
    EXPECT_EQ(b[1].primitiveCount, 6u);
    EXPECT_EQ(b[2].vertexCount, 4u); // handle fill
    EXPECT_EQ(b[3].vertexCount, 5u); // handle outline
    EXPECT_EQ(b[8].type, gfx::Prim::LineList);
    EXPECT_EQ(b[8].primitiveCount, 1u);
}

TEST(Overlay, AShapeThatDoesNotFitIsDroppedWhole)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    o.Prepare();
    hcOverlayRenderer r;
    // The fill takes 4 of the 8 vertices. The outline needs 5 and would reach 9, so it is dropped,
    // while the later line needs 2 and still fits: 4 + 2 = 6.
    r.Begin(o.scope.Device(), 8);
    r.AddFilledRect(Vector2(0, 0), Vector2(4, 4), kRed);
    r.AddRectOutline(Vector2(8, 8), Vector2(4, 4), kBlue);
    r.AddLine(Vector2(0, 10), Vector2(4, 10), kBlue);
    ASSERT_EQ(r.GetBatches().size(), 2u);
    EXPECT_EQ(r.GetVerticesUsed(), 6u);
    r.FlushWithTransform(testsupport::CanvasWorld(o.canvas));
    EXPECT_FALSE(r.IsReady());
    const gfx::Image img = testsupport::ReadAll(o.d());
    EXPECT_EQ(img.PixelArgb(1, 1), 0xFFFF0000u);
    EXPECT_EQ(img.PixelArgb(3, 3), 0xFFFF0000u);
    // The rectangle covers pixels 0 to 3 on both axes, so (4, 4) is the first one outside its
    // corner.
    EXPECT_EQ(img.PixelArgb(4, 4), 0xFF000000u);

    // A second flush after the same Begin draws nothing.
    o.Prepare();
    // The canvas was cleared again just before, so a red pixel could come from this second flush
    // alone.
    r.Flush();
    EXPECT_EQ(testsupport::ReadAll(o.d()).PixelArgb(1, 1), 0xFF000000u);
}

TEST(Overlay, GradientModesColourTheirEdges)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    struct Case
    {
        int mode;
        uint32_t topLeft, bottomRight;
    } cases[] = {{0, 0xFF0000FF, 0xFFFF0000}, {2, 0xFFFF0000, 0xFF0000FF}, {7, 0xFFFF0000, 0xFFFF0000}};
    // Mode 0 puts the second colour at the top left and the first at the bottom right, mode 2 does
    // the reverse, and mode 7 fills with the first colour throughout.
    for (const Case& c : cases) {
        o.Prepare();
        hcOverlayRenderer r;
        // Four vertices are exactly what one rectangle needs; a smaller capacity would drop it and
        // leave the canvas black.
        r.Begin(o.scope.Device(), 4);
        r.AddGradientRect(hcRectF{0, 0, 16, 16}, c.mode, kRed, kBlue);
        r.FlushWithTransform(testsupport::CanvasWorld(o.canvas));
        const gfx::Image img = testsupport::ReadAll(o.d());
        // Interpolated colours near the corners: compare the dominant channel.
        const uint32_t tl = img.PixelArgb(0, 0), br = img.PixelArgb(15, 15);
        // The shift binds tighter than the mask, so each side extracts a whole channel. For an
        // expected 0xFF0000FF the red part is 0, so red must not exceed blue in the pixel that was
        // drawn.
        EXPECT_EQ((tl >> 16 & 0xFF) > (tl & 0xFF), (c.topLeft >> 16 & 0xFF) > 0) << c.mode;
        EXPECT_EQ((br >> 16 & 0xFF) > (br & 0xFF), (c.bottomRight >> 16 & 0xFF) > 0) << c.mode;
        if (c.mode == 7) {
            EXPECT_EQ(img.PixelArgb(8, 8), 0xFFFF0000u);
        }
    }
}

TEST(Overlay, TexturedQuadsSampleClampedAndLeaveTheCallersAddressing)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    o.Prepare();
    gfx::Image img = testsupport::Pattern(4, 4, 5);
    const auto png = gfx::EncodePng(img);
    std::unique_ptr<hcDXTexture> t(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())));
    ASSERT_TRUE(t);
    // Sets the caller's addressing to something other than the clamping used by the quads, so the
    // check after the flush can tell whether it was put back.
    o.d().SetSamplerAddress(0, gfx::Address::Wrap, gfx::Address::Wrap);
    hcOverlayRenderer r;
    r.Begin(o.scope.Device(), 8);
    r.AddTexturedQuad(hcPoint{0, 0}, hcPoint{4, 4}, t.get(), Vector2(0, 0), Vector2(1, 1), hcColor(1, 1, 1, 1));
    // Texture coordinates past 1: clamped, the quad repeats the last column instead of wrapping.
    r.AddTexturedQuad(Vector2(8, 0), Vector2(8, 4), t.get(), Vector2(0, 0), Vector2(2, 1), hcColor(1, 1, 1, 1));
    r.FlushWithTransform(testsupport::CanvasWorld(o.canvas));
    const gfx::Image out = testsupport::ReadAll(o.d());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(out.PixelArgb(x, y), img.PixelArgb(x, y)) << x << "," << y;
    EXPECT_EQ(out.PixelArgb(15, 1), img.PixelArgb(3, 1));
    EXPECT_EQ(o.d().State().sampler[0].u, gfx::Address::Wrap);
    // The flush also unbinds the texture, so the device does not go on pointing at it when the
    // test frees it.
    EXPECT_EQ(o.d().GetTexture(0), nullptr);
}

TEST(Overlay, WireframeSegmentsPerPrimitiveType)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    struct Case
    {
        int type;
        uint32_t vertices, segments;
    } cases[] = {{hcPrimTriangleList, 6, 6}, {hcPrimTriangleStrip, 5, 7}, {hcPrimTriangleFan, 5, 8}, {hcPrimNone, 5, 0}};
    // A list of 6 has two triangles of three edges, 6 in all. A strip of 5 has 4 edges between
    // neighbours and 3 that skip a vertex, 7 in all, so shared edges are drawn once.
    for (const Case& c : cases) {
        hcGeometry g;
        g.Create(c.vertices, true);
        g.SetPrimitiveType(c.type);
        hcOverlayRenderer r;
        // Two vertices for each segment make at most 16 here, so the capacity never decides the
        // result.
        r.Begin(o.scope.Device(), 64);
        r.AddWireframe(g, kRed);
        if (c.segments == 0) {
            EXPECT_TRUE(r.GetBatches().empty());
            // Leaves before the checks below, which read the first batch and have none to read for
            // this type.
            continue;
        }
        ASSERT_EQ(r.GetBatches().size(), 1u) << c.type;
        EXPECT_EQ(r.GetBatches()[0].primitiveCount, c.segments) << c.type;
    }
}

TEST(Overlay, FlushInSceneDrawsAroundTheViewCentreAndRestoresTheWorld)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    o.Prepare();
    // A world matrix that differs from the identity, so that restoring it can be told apart from
    // resetting it.
    const gfx::Mat4 world = gfx::Translation(3, 4, 0);
    o.d().SetWorld(world);
    hcOverlayRenderer r;
    r.Begin(o.scope.Device(), 4);
    // The rectangle is centred on the origin, which lands at the canvas centre (8, 8), so it
    // covers about 4..12 on both axes. Had the caller's world been applied as well, the shift by 3
    // would have moved it off (6, 6).
    r.AddFilledRect(Vector2(-4, -4), Vector2(8, 8), kRed);
    r.FlushInScene();
    EXPECT_EQ(o.d().GetWorld(), world);
    const gfx::Image img = testsupport::ReadAll(o.d());
    EXPECT_EQ(img.PixelArgb(6, 6), 0xFFFF0000u);
    EXPECT_EQ(img.PixelArgb(9, 9), 0xFFFF0000u);
    EXPECT_EQ(img.PixelArgb(1, 1), 0xFF000000u);
    EXPECT_EQ(img.PixelArgb(14, 14), 0xFF000000u);
}

TEST(Overlay, NothingWithoutADevice)
{
    hcOverlayRenderer r;
    // A null device leaves the renderer not ready. Shapes added after that are ignored, and the
    // flush must return without using the device.
    r.Begin(nullptr, 16);
    EXPECT_FALSE(r.IsReady());
    r.AddFilledRect(Vector2(0, 0), Vector2(1, 1), kRed);
    EXPECT_TRUE(r.GetBatches().empty());
    r.FlushInScene();
}

TEST(Overlay, RectOutlineAndLinesLieOnTheirEdgesWithinAPixel)
{
    Overlay o;
    ASSERT_TRUE(o.scope.Ok());
    o.Prepare();
    hcOverlayRenderer r;
    r.Begin(o.scope.Device(), 16);
    // The second point is a size, so the edges are at x 2 and 2 + 8 = 10, and at y 2 and 2 + 6 =
    // 8. For AddLine() the second point is the end of the line instead.
    r.AddRectOutline(hcPoint{2, 2}, hcPoint{8, 6}, kRed);
    r.AddLine(hcPoint{1, 13}, hcPoint{14, 13}, kRed);
    r.FlushWithTransform(testsupport::CanvasWorld(o.canvas));
    const gfx::Image img = testsupport::ReadAll(o.d());
    // Expected ink: the rectangle's border (x 2..10, y 2..8) and the row 13 from x 1 to 14.
    const auto onShape = [](int x, int y) {
        const bool border = ((x == 2 || x == 10) && y >= 2 && y <= 8) || ((y == 2 || y == 8) && x >= 2 && x <= 10);
        return border || (y == 13 && x >= 1 && x <= 14);
    };
    const auto red = [&](int x, int y) {
        // Positions outside the image count as not red, so a pixel on the border can have its
        // neighbours tested without reading out of bounds.
        return x >= 0 && y >= 0 && x < img.w && y < img.h && (img.PixelArgb(x, y) & 0x00FF0000) != 0;
    };
    // Looks at the pixel and its eight neighbours, because a line on a pixel boundary may be
    // rasterized to either side.
    const auto near = [&](int x, int y, auto test) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (test(x + dx, y + dy)) return true;
        return false;
    };
    // Checked in both directions: expected ink must have red near it, which catches gaps, and red
    // must have the shape near it, which catches stray pixels.
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            if (onShape(x, y)) {
                EXPECT_TRUE(near(x, y, red)) << "no ink near " << x << "," << y;
            }
            if (red(x, y)) {
                EXPECT_TRUE(near(x, y, onShape)) << "stray ink at " << x << "," << y;
            }
        }
    EXPECT_FALSE(red(6, 5)); // inside stays empty
}
