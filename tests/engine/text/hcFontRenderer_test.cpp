// The font renderer's own work with a measurer of fixed metrics: glyph batches per texture page, the
// vertices and colours it writes, membership after reflows, scale through the world transform, and
// building without a device.
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/hcFontRenderer.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Letters before "n" live on page 1, the others on page 2; a space and a line end have no image.
class FixedRenderer : public hcFontRenderer
{
protected:
    bool MeasureGlyph(hcFontGlyph& g, char16_t previous) override
    {
        (void)previous;
        g.lineHeight = 10;
        g.advance = static_cast<unsigned>(6 * g.sizeFactor);
        if (g.character == u' ' || g.character == u'\n') return true;
        g.drawable = true;
        g.width = 4;
        g.height = 8;
        g.texRight = 1;
        g.texBottom = 1;
        g.textureKey = g.character < u'n' ? 1 : 2;
        SetPageTexture(g.textureKey, nullptr);
        return true;
    }
};

std::vector<gfx::Vertex> Vertices(const hcFontRenderBatch& batch)
{
    gfx::Vertex* v = nullptr;
    const uint32_t n = batch.vertexBuffer->Lock(&v);
    std::vector<gfx::Vertex> out(v, v + n);
    batch.vertexBuffer->Unlock();
    return out;
}

} // namespace

TEST(FontRenderer, BatchesHoldSixVerticesPerGlyphInTheirColours)
{
    testsupport::EngineDeviceScope scope{{64, 64}};
    ASSERT_TRUE(scope.Ok());
    FixedRenderer r;
    r.SetColor(hcColor(1, 1, 1, 0.5f));
    r.Layout(u"ab [#ff0000]c[/]x");
    ASSERT_EQ(r.GetBatches().size(), 2u);
    EXPECT_EQ(r.GetBatches().at(1).glyphCount, 3u);
    EXPECT_EQ(r.GetBatches().at(2).glyphCount, 1u);
    r.GetGlyphs()[1].color.a = 0.5f; // a glyph being revealed
    r.BuildBatches();
    const std::vector<gfx::Vertex> v = Vertices(r.GetBatches().at(1));
    ASSERT_EQ(v.size(), 18u);
    const hcFontGlyph& a = r.GetGlyphs()[0];
    // left-top, left-bottom, right-top, right-top, left-bottom, right-bottom
    EXPECT_EQ(v[0].x, a.left);
    EXPECT_EQ(v[0].y, a.top);
    EXPECT_EQ(v[1].y, a.bottom);
    EXPECT_EQ(v[2].x, a.right);
    EXPECT_EQ(v[5].u, 1.0f);
    EXPECT_EQ(v[5].v, 1.0f);
    EXPECT_EQ(v[0].argb, 0x7FFFFFFFu);  // the renderer's colour
    EXPECT_EQ(v[6].argb, 0x3FFFFFFFu);  // half revealed, times the renderer's alpha
    EXPECT_EQ(v[12].argb, 0x7FFF0000u); // markup colour, times the renderer's alpha
    EXPECT_EQ(v[12].z, 0.0f);
    EXPECT_EQ(v[12].mu, 0.0f);
}

TEST(FontRenderer, ReflowRebuildsMembershipWhenTheVisibleCountChanges)
{
    testsupport::EngineDeviceScope scope{{64, 64}};
    ASSERT_TRUE(scope.Ok());
    FixedRenderer r;
    r.Layout(u"aaa bbb ooo");
    EXPECT_EQ(r.GetVisibleCount(), 11u);
    r.SetWrapWidth(30);
    r.SetMaxHeight(25);
    r.Reflow();
    EXPECT_EQ(r.GetLineBreaks().size(), 2u);
    EXPECT_EQ(r.GetVisibleCount(), 8u); // the third line does not fit
    EXPECT_EQ(r.GetBatches().at(1).glyphCount, 6u);
    EXPECT_EQ(r.GetBatches().count(2), 0u);
    r.SetMaxHeight(0);
    r.Reflow();
    EXPECT_EQ(r.GetBatches().at(2).glyphCount, 3u);
}

TEST(FontRenderer, ScaleGoesThroughTheWorldTransform)
{
    testsupport::EngineDeviceScope scope{{64, 64}};
    ASSERT_TRUE(scope.Ok());
    gfx::Device& d = *scope.Device();
    FixedRenderer r;
    r.SetScale(2);
    r.Layout(u"aa\naa");
    EXPECT_EQ(r.GetExtent().x, 2 * 12.0f); // the line end sits at the pen after "aa"
    EXPECT_EQ(r.GetExtent().y, 2 * 18.0f);
    r.BuildBatches();
    testsupport::SetCanvasTransforms(d, {64, 64});
    testsupport::SetEngineDefaults(d);
    d.Clear(true, true, true, 0xFF000000, 1, 0);
    const gfx::Mat4 before = d.GetWorld();
    r.Render(&d);
    EXPECT_EQ(d.GetWorld(), before);
    const gfx::Image image = testsupport::ReadAll(d);
    EXPECT_EQ(image.PixelArgb(1, 1), 0xFFFFFFFFu);  // first glyph: 0..8 x 0..16 pixels
    EXPECT_EQ(image.PixelArgb(7, 15), 0xFFFFFFFFu);
    EXPECT_EQ(image.PixelArgb(9, 1), 0xFF000000u);
    EXPECT_EQ(image.PixelArgb(1, 21), 0xFFFFFFFFu); // second line at y = 10 units
}

TEST(FontRenderer, WithoutADeviceNothingIsBuilt)
{
    FixedRenderer r;
    r.Layout(u"abc");
    r.BuildBatches();
    EXPECT_EQ(r.GetBatches().at(1).vertexBuffer, nullptr);
    r.Render(nullptr);
    r.Layout(u"");
    EXPECT_TRUE(r.GetBatches().empty());
    EXPECT_EQ(r.GetExtent().x, 0);
    EXPECT_EQ(r.GetVisibleCount(), 0u);
    hcDirectXDevice::Destroy();
}
