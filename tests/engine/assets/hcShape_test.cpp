/*
 * Loads shapes from point markup and checks how their coordinates are scaled, how texture mapping
 * is filled in, which primitive type is chosen, and what saving and previewing produce. LoadShape
 * wraps the given points in a Shape element and returns the loaded object, which the tests then
 * inspect or save and reload.
 */
#include "AssetTestSupport.h"

#include "engine/assets/hcShape.h"
#include "engine/core/hcXML.h"

#include <memory>

using assettest::AssetTest;

namespace {
// An empty type leaves the attribute out altogether, so that case tests the default rather than an
// empty value.
std::unique_ptr<hcShape> LoadShape(const std::string& points, const std::string& type = "")
{
    hcXML xml;
    EXPECT_TRUE(xml.Parse("<Shape name='s'" + (type.empty() ? std::string() : " type='" + type + "'") + ">" + points + "</Shape>"));
    auto shape = std::make_unique<hcShape>();
    EXPECT_TRUE(shape->Load(&xml));
    return shape;
}
} // namespace

TEST_F(AssetTest, ShapeNormalisesIntoTheUnitSquare)
{
    // The extent is 200 by 100, so x is divided by 200 and y by 100, while z stays 3. Points
    // without their own mapping take both uv sets from the scaled x and y.
    auto shape = LoadShape("<Point coord='0,0,0'/><Point coord='200,0,0'/><Point coord='200,100,3'/>");
    const auto& p = shape->GetPoints();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[1].coord, Vector3(1, 0, 0));
    EXPECT_EQ(p[2].coord, Vector3(1, 1, 3));
    EXPECT_EQ(p[2].uv, Vector2(1, 1));
    EXPECT_EQ(p[2].maskUv, Vector2(1, 1));

    // The height is 0, so y becomes 0 instead of being divided by it; x runs from (10 - 10) / 20 =
    // 0 to (30 - 10) / 20 = 1.
    auto line = LoadShape("<Point coord='10,5,0'/><Point coord='30,5,0'/>");
    EXPECT_EQ(line->GetPoints()[0].coord, Vector3(0, 0, 0));
    EXPECT_EQ(line->GetPoints()[1].coord, Vector3(1, 0, 0));

    // The two mappings fall back separately: the first point gives uv and derives mask-uv, the
    // second does the reverse. Given values are kept as written, even 2,2 outside the unit square.
    auto explicitUv = LoadShape("<Point coord='0,0,0' uv='0.25,0.75'/><Point coord='4,4,0' mask-uv='2,2'/>");
    EXPECT_EQ(explicitUv->GetPoints()[0].uv, Vector2(0.25f, 0.75f));
    EXPECT_FALSE(explicitUv->GetPoints()[0].autoUv);
    EXPECT_EQ(explicitUv->GetPoints()[0].maskUv, Vector2(0, 0));
    EXPECT_EQ(explicitUv->GetPoints()[1].uv, Vector2(1, 1));
    EXPECT_EQ(explicitUv->GetPoints()[1].maskUv, Vector2(2, 2));

    auto empty = LoadShape("");
    EXPECT_TRUE(empty->GetPoints().empty());
}

TEST_F(AssetTest, ShapePrimitiveTypes)
{
    struct Case
    {
        const char* type;
        int primitive;
        const char* written;
    };
    // Type names are matched without regard to case, and an unknown one becomes a strip, which is
    // also what gets saved.
    const Case cases[] = {{"", 5, "strip"}, {"strip", 5, "strip"}, {"Fan", 6, "fan"}, {"LIST", 4, "list"}, {"hexagon", 5, "strip"}};
    for (const Case& c : cases) {
        auto shape = LoadShape("<Point coord='0,0,0'/>", c.type);
        EXPECT_EQ(shape->GetPrimitiveType(), c.primitive) << c.type;
        hcXML out("Shape");
        shape->Save(&out);
        EXPECT_EQ(out.GetString("type"), c.written) << c.type;
    }
}

// A saved shape reloads with the same points and mapping, its coordinates now explicit.
TEST_F(AssetTest, ShapeRoundTrip)
{
    auto original = LoadShape("<Point coord='0,0,0'/><Point coord='50,0,0' uv='0.3,0.3'/><Point coord='50,20,0'/>", "fan");
    hcXML saved("Shape");
    original->Save(&saved);
    EXPECT_EQ(saved.GetString("name"), "s");
    ASSERT_TRUE(saved.EnterChild("Point"));
    EXPECT_TRUE(saved.HasAttribute("coord") && saved.HasAttribute("uv") && saved.HasAttribute("mask-uv"));
    // Load reads from the current element, so the cursor has to return from Point to Shape first.
    saved.Leave();
    hcShape reloaded;
    ASSERT_TRUE(reloaded.Load(&saved));
    ASSERT_EQ(reloaded.GetPoints().size(), 3u);
    EXPECT_EQ(reloaded.GetPrimitiveType(), hcShape::TriangleFan);
    for (size_t i = 0; i < 3; ++i) {
        // Saved coordinates already fill the unit square, here 50 / 50 = 1 and 20 / 20 = 1, so
        // scaling them again on reload changes nothing.
        EXPECT_EQ(reloaded.GetPoints()[i].coord, original->GetPoints()[i].coord);
        EXPECT_EQ(reloaded.GetPoints()[i].uv, original->GetPoints()[i].uv);
        EXPECT_EQ(reloaded.GetPoints()[i].maskUv, original->GetPoints()[i].maskUv);
        EXPECT_FALSE(reloaded.GetPoints()[i].autoUv);
    }
}

#include "engine/scene/hcImage.h"

// The preview object: an outlined 256 x 256 image drawn on the shape; too few points give none.
TEST_F(AssetTest, ShapeCreatesAPreviewImage)
{
    auto triangle = LoadShape("<Point coord='0,0,0'/><Point coord='10,0,0'/><Point coord='0,10,0'/>", "list");
    std::unique_ptr<hcObject> preview(triangle->CreateObject());
    ASSERT_NE(preview, nullptr);
    EXPECT_NE(dynamic_cast<hcImage*>(preview.get()), nullptr);
    EXPECT_EQ(preview->GetSize(), Vector2(256, 256));
    // The preview comes without a parent, so the caller has to delete it.
    EXPECT_EQ(preview->GetParent(), nullptr);

    // Two points cannot form a triangle, so there is no preview.
    auto line = LoadShape("<Point coord='0,0,0'/><Point coord='10,0,0'/>");
    EXPECT_EQ(line->CreateObject(), nullptr);
}
