// hcGeometry: primitive counts, offsets applied at upload, the mask range check, shapes, wireframes' source.
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

using testsupport::EngineDeviceScope;

namespace {

// Members are built in declaration order, so canvas has to stay above scope, which is constructed
// from it. A test checks scope.Ok() before it touches d(), because d() dereferences the device
// pointer without a check.
struct Scene
{
    gfx::Size canvas{16, 8};
    EngineDeviceScope scope{canvas};
    gfx::Device& d() { return *scope.Device(); }
    // Clears to opaque black, the colour Lit() counts as unlit. A test calls it again before a
    // second draw, so that pixels of the earlier draw are not counted with the new ones.
    void Prepare()
    {
        testsupport::SetCanvasTransforms(d(), canvas);
        d().SetDepth(false, false);
        d().Clear(true, true, true, 0xFF000000, 1.0f, 0);
    }
    int Lit()
    {
        const gfx::Image img = testsupport::ReadAll(d());
        int n = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) n += img.PixelArgb(x, y) != 0xFF000000u;
        return n;
    }
};

hcShapeVertex At(float x, float y) { return hcShapeVertex(Vector2(x, y), hcColor(1, 1, 1, 1)); }

} // namespace

TEST(Geometry, PrimitiveCountsFollowTheType)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    s.Prepare();
    hcGeometry g;
    // With false the vertex list starts empty and 7 is just its capacity, so AddVertex() fills it.
    // With true, as in VertexListFollowsTheBuffer, the list is full from the start.
    ASSERT_TRUE(g.Create(7, false));
    // Two 4x4 triangles making a square at x 0..4, and a seventh vertex that must not form a triangle.
    for (auto p : {At(0, 0), At(4, 0), At(4, 4), At(0, 0), At(4, 4), At(0, 4), At(15, 7)}) EXPECT_TRUE(g.AddVertex(p));
    EXPECT_FALSE(g.AddVertex(At(1, 1))); // capacity is fixed
    g.SetPrimitiveType(hcPrimTriangleList);
    g.Invalidate();
    g.Draw();
    // Seven vertices make 7 / 3 = 2 whole triangles and the odd one is left out. The two halves
    // cover a 4 x 4 square, which is 16 pixels.
    EXPECT_EQ(s.Lit(), 16);

    hcGeometry fan;
    fan.Create(3, false);
    for (auto p : {At(8, 0), At(16, 0), At(16, 8)}) fan.AddVertex(p);
    fan.SetPrimitiveType(hcPrimTriangleFan);
    fan.Invalidate();
    s.Prepare();
    fan.Draw();
    // The triangle has two legs of 8, so its area is 32 pixels. The loose bound leaves room for
    // how the pixels on the diagonal are rasterized.
    EXPECT_GT(s.Lit(), 20);

    hcGeometry two;
    two.Create(2, false);
    two.AddVertex(At(0, 0));
    two.AddVertex(At(16, 8));
    two.SetPrimitiveType(hcPrimTriangleFan);
    two.Invalidate();
    s.Prepare();
    two.Draw();
    // A fan of n vertices has n - 2 triangles, so two vertices give 0 and the canvas must stay
    // black.
    EXPECT_EQ(s.Lit(), 0);
}

TEST(Geometry, MaskOffsetsSetAndClearTheRangeFlagAtTheNextDraw)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    s.Prepare();
    hcGeometry q;
    q.MakeQuad();
    // Mask coordinates from exactly 0 to exactly 1 count as in range, so the edges themselves must
    // not set the flag.
    q.MapMaskRect(0, 0, 1, 1);
    q.Draw();
    EXPECT_FALSE(q.IsMaskOutOfRange());
    // Moves the mask's u from 0..1 to 0.5..1.5, which passes 1 on one side.
    q.SetMaskOffsetU(0.5f);
    q.Invalidate();
    EXPECT_FALSE(q.IsMaskOutOfRange()); // decided at upload
    q.Draw();
    EXPECT_TRUE(q.IsMaskOutOfRange());
    q.SetMaskOffsetU(0);
    q.Invalidate();
    q.Draw();
    EXPECT_FALSE(q.IsMaskOutOfRange());

    // A texture offset never asks for the check: the flag keeps its value.
    q.SetMaskOffsetV(2);
    q.Invalidate();
    q.Draw();
    EXPECT_TRUE(q.IsMaskOutOfRange());
    // The mask's v offset is still 2, so its coordinates still run from 2 to 3 and the flag has to
    // survive this upload.
    q.SetTextureOffsetU(0.25f);
    q.Invalidate();
    q.Draw();
    EXPECT_TRUE(q.IsMaskOutOfRange());

    // The offset is applied to the uploaded copy, not to the stored coordinates.
    gfx::Vertex* data = nullptr;
    ASSERT_EQ(q.GetVertexBuffer()->Lock(&data), 4u);
    // Vertex 1 has a stored u of 1, and 1 + 0.25 = 1.25 in the buffer. Because the stored value
    // stays 1, uploading again does not add the offset twice.
    EXPECT_FLOAT_EQ(data[1].u, 1.25f);
    q.GetVertexBuffer()->Unlock();
    EXPECT_FLOAT_EQ(q.GetVertex(1)->uv.x, 1.0f);
}

TEST(Geometry, TextureRectMapsOnlyAutoMappedVertices)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    hcGeometry q;
    q.MakeQuad();
    // Takes vertex 0 out of the automatic mapping. Its u stays 0, where the rectangle would have
    // given it 0.25.
    q.GetVertex(0)->autoUv = false;
    q.MapTextureRect(0.25f, 0.5f, 0.75f, 1.0f);
    EXPECT_FLOAT_EQ(q.GetVertex(0)->uv.x, 0.0f);
    // The arguments are left, top, right, bottom. Vertex 2 is the right bottom corner and gets
    // (0.75, 1.0), while vertex 1 lies on the top edge and gets v 0.5.
    EXPECT_FLOAT_EQ(q.GetVertex(2)->uv.x, 0.75f);
    EXPECT_FLOAT_EQ(q.GetVertex(2)->uv.y, 1.0f);
    EXPECT_FLOAT_EQ(q.GetVertex(1)->uv.y, 0.5f);
    q.SetColor(hcColor(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(q.GetVertex(3)->color.g, 0.0f);
    EXPECT_EQ(q.GetVertex(4), nullptr);

    std::vector<hcShapeVertex> shape{At(0, 0), At(1, 0), At(1, 1)};
    // The shape replaces the quad's vertices, so the count goes from 4 to 3, and the geometry is
    // dirty until it is uploaded again.
    q.LoadFromShape(&shape, hcPrimTriangleStrip);
    EXPECT_EQ(q.GetVertexCount(), 3u);
    EXPECT_EQ(q.GetPrimitiveType(), hcPrimTriangleStrip);
    EXPECT_TRUE(q.IsDirty());
    // A null shape changes nothing, not even the type: the fan passed here is ignored and the
    // strip stays.
    q.LoadFromShape(nullptr, hcPrimTriangleFan);
    EXPECT_EQ(q.GetPrimitiveType(), hcPrimTriangleStrip);

    q.Release();
    EXPECT_EQ(q.GetVertexCount(), 0u);
    EXPECT_EQ(q.GetVertexBuffer(), nullptr);
    q.RestoreBuffer(); // nothing to restore
    EXPECT_EQ(q.GetVertexBuffer(), nullptr);
}

TEST(Geometry, BindAndDrawRangeDrawPartsOfTheBuffer)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    s.Prepare();
    hcGeometry g;
    g.Create(8, false);
    for (auto p : {At(0, 0), At(2, 0), At(2, 2), At(0, 2), At(8, 0), At(10, 0), At(10, 2), At(8, 2)}) g.AddVertex(p);
    g.SetPrimitiveType(hcPrimTriangleFan);
    g.Invalidate();
    // No Draw() has run since Invalidate(), so the white pixel below also shows that this path
    // uploads the vertices.
    ASSERT_TRUE(g.Bind());
    // Starts at vertex 4 and draws 2 triangles, so it uses vertices 4 to 7, the square at x 8..10.
    // The first square, which covers (1, 1), must stay black.
    g.DrawRange(hcPrimTriangleFan, 4, 2);
    const gfx::Image img = testsupport::ReadAll(s.d());
    EXPECT_EQ(img.PixelArgb(1, 1), 0xFF000000u);
    EXPECT_EQ(img.PixelArgb(9, 1), 0xFFFFFFFFu);
}

TEST(Geometry, VertexListFollowsTheBuffer)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    hcGeometry g;
    EXPECT_FALSE(g.AddVertex(At(0, 0))); // no buffer yet
    EXPECT_EQ(g.GetVertexCount(), 0u);

    // The list is filled at once with five white vertices at the origin, which leaves no room for
    // AddVertex().
    ASSERT_TRUE(g.Create(5, true));
    ASSERT_EQ(g.GetVertexCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const hcShapeVertex* v = g.GetVertex(i);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(Vector3(v->coord.x, v->coord.y, v->coord.z), Vector3(0, 0, 0));
        EXPECT_EQ(v->color, hcColor(1, 1, 1, 1));
        EXPECT_EQ(v->uv, Vector2(0, 0));
        EXPECT_EQ(v->maskUv, Vector2(0, 0));
    }
    EXPECT_EQ(g.GetVertex(5), nullptr);
    EXPECT_FALSE(g.AddVertex(At(1, 1))); // full
    EXPECT_EQ(g.GetVertexCount(), 5u);
}

TEST(Geometry, ComesBackAfterADeviceLossAndAfterItsBufferWasDestroyed)
{
    Scene s;
    ASSERT_TRUE(s.scope.Ok());
    s.Prepare();
    hcGeometry g;
    ASSERT_TRUE(g.Create(3, false));
    for (auto p : {At(0, 0), At(8, 0), At(0, 8)}) g.AddVertex(p);
    g.SetPrimitiveType(hcPrimTriangleList);
    g.Invalidate();
    g.Draw();
    const int lit = s.Lit();
    // Without this check, two empty canvases would compare as equal after the reset and the test
    // would prove nothing.
    ASSERT_GT(lit, 0);

    // The buffer comes back empty from a reset; the geometry refills it at its next draw.
    hcDXVertexBuffer* buffer = g.GetVertexBuffer();
    // The reset keeps the buffer object, so the pointer stays the same, but its contents are lost.
    // The dirty flag is what makes the next Draw() upload the vertices again.
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    EXPECT_EQ(g.GetVertexBuffer(), buffer);
    EXPECT_TRUE(g.IsDirty());
    s.Prepare();
    g.Draw();
    EXPECT_EQ(s.Lit(), lit);

    // A destroyed buffer is forgotten; RestoreBuffer makes a new one of the same size for the owner to refill.
    delete buffer;
    // The local pointer dangles from here on. The geometry must have dropped its own copy, or its
    // next draw would use freed memory.
    EXPECT_EQ(g.GetVertexBuffer(), nullptr);
    g.RestoreBuffer();
    ASSERT_NE(g.GetVertexBuffer(), nullptr);
    // The vertex count outlives the buffer and gives the new one its size, unlike after Release(),
    // which sets the count to 0.
    EXPECT_EQ(g.GetVertexCount(), 3u);
    EXPECT_TRUE(g.IsDirty());
    hcDXVertexBuffer* again = g.GetVertexBuffer();
    g.RestoreBuffer(); // still there: nothing happens
    EXPECT_EQ(g.GetVertexBuffer(), again);
}
