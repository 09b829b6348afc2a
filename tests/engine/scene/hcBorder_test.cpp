// The nine-slice border: its corner size, its vertex layout, the drawn corners and its markup.
#include "ImageSceneFixture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcBorder.h"

#include <cstdlib>

using scenetest::ImageScene;
using scenetest::MakePicture;

namespace {

// A canvas with room around the 200 x 100 border at (10, 10), which ends at 210 and 110, so that
// points outside it can be read as well.
struct BorderScene : ImageScene
{
    BorderScene() { canvas = {240, 140}; }

    // A texture whose four quarters are red, green, blue and white (top-left, top-right, bottom-left,
    // bottom-right).
    void AddQuarters(const std::string& name, int w, int h)
    {
        // The colours are written as ARGB. A different one in each quarter shows which part of the
        // texture a pixel came from.
        AddTexture(name, MakePicture(w, h, [w, h](int x, int y) {
                       if (y < h / 2) return x < w / 2 ? 0xFFFF0000u : 0xFF00FF00u;
                       return x < w / 2 ? 0xFF0000FFu : 0xFFFFFFFFu;
                   }));
    }

    // Returns null when the markup does not load or makes another kind of object, so callers must
    // check before use. The kind is tested first because static_cast does not check it.
    hcBorder* LoadBorder(const std::string& markup)
    {
        hcObject* object = Build(markup);
        return object != nullptr && object->IsKindOf("Border") ? static_cast<hcBorder*>(object) : nullptr;
    }
};

} // namespace

TEST_F(BorderScene, CornersAreSquareAndFitTheBorder)
{
    AddQuarters("Q64", 64, 64);
    AddQuarters("Q64x32", 64, 32);
    // The corner is the smallest of half the texture's width and height and half the border's: 64
    // / 2 = 32, then 40 / 2 = 20 for the small border, then 32 / 2 = 16 for the flat texture.
    // Without a texture it is 0.
    struct Case
    {
        const char* markup;
        float corner;
    } cases[] = {
        {R"(<Border texture="Q64" size="200,100"/>)", 32},
        {R"(<Border texture="Q64" size="40,40"/>)", 20},
        {R"(<Border texture="Q64x32" size="300,300"/>)", 16},
        {R"(<Border size="50,50"/>)", 0},
    };
    for (const Case& c : cases) {
        hcBorder* border = LoadBorder(c.markup);
        ASSERT_NE(border, nullptr) << c.markup;
        EXPECT_FLOAT_EQ(border->GetCornerSize(), c.corner) << c.markup;
    }
}

TEST_F(BorderScene, ThreeRowsOfEightVerticesSpanTheBorder)
{
    AddQuarters("Q64", 64, 64);
    hcBorder* border = LoadBorder(R"(<Border texture="Q64" size="200,100"/>)");
    ASSERT_NE(border, nullptr);
    // No frame has been drawn yet, so the geometry is built by hand before it is read.
    border->Rebuild();
    hcGeometry& geometry = border->GetGeometry();
    // Three rows of four columns, with a top and a bottom vertex in each column: 3 x 4 x 2 = 24.
    ASSERT_EQ(geometry.GetVertexCount(), 24u);
    // With corners of 32, the middle row runs from 32 to 100 - 32 = 68 and the middle columns from
    // 32 to 200 - 32 = 168.
    const float rows[3][2] = {{0, 32}, {32, 68}, {68, 100}};
    const float columns[4] = {0, 32, 168, 200};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // A row takes eight vertices and a column two, the top at the even index and the
            // bottom right after it. Row 2, column 0 is therefore 16 and 17.
            const hcShapeVertex* top = geometry.GetVertex(uint32_t(row * 8 + column * 2));
            const hcShapeVertex* bottom = geometry.GetVertex(uint32_t(row * 8 + column * 2 + 1));
            EXPECT_FLOAT_EQ(top->coord.x, columns[column]);
            EXPECT_FLOAT_EQ(bottom->coord.x, columns[column]);
            EXPECT_FLOAT_EQ(top->coord.y, rows[row][0]) << "row " << row;
            EXPECT_FLOAT_EQ(bottom->coord.y, rows[row][1]) << "row " << row;
        }
    // The middle columns both sample the texture's centre line.
    EXPECT_FLOAT_EQ(geometry.GetVertex(2)->uv.x, geometry.GetVertex(4)->uv.x);

    // A resize keeps the corners and stretches only the middle.
    border->SetSizeXY(120, 80);
    // Drawing a frame brings the geometry up to date with the new size.
    Frame();
    // Half of 80 is 40, still more than 32, so the corners keep their size. Vertex 4 is the top of
    // column 2 at 120 - 32 = 88, and vertex 17 is the bottom edge at 80.
    EXPECT_FLOAT_EQ(geometry.GetVertex(4)->coord.x, 88);
    EXPECT_FLOAT_EQ(geometry.GetVertex(17)->coord.y, 80);
}

TEST_F(BorderScene, DrawsEachQuarterOfTheTextureInItsCorner)
{
    AddQuarters("Q64", 64, 64);
    ASSERT_NE(LoadBorder(R"(<Border texture="Q64" position="10,10" size="200,100"/>)"), nullptr);
    Frame();
    // Each corner is 32 px, the size of a quarter of the texture, so points about 10 px in from
    // two edges show that quarter's plain colour. The last two points lie just outside the left,
    // top and right edges.
    struct Sample
    {
        int x, y;
        uint32_t argb;
    } samples[] = {
        {20, 20, 0xFFFF0000},   // top-left quarter
        {200, 20, 0xFF00FF00},  // top-right, 32 px from the right edge at 210
        {20, 100, 0xFF0000FF},  // bottom-left, bottom edge at 110
        {200, 100, 0xFFFFFFFF}, // bottom-right
        {5, 5, 0xFF000000},     // outside: the cleared canvas
        {215, 60, 0xFF000000},
    };
    for (const Sample& s : samples)
        EXPECT_TRUE(testsupport::ChannelsWithin(At(s.x, s.y), s.argb, 3)) << s.x << "," << s.y << ": " << std::hex << At(s.x, s.y);
}

TEST_F(BorderScene, AMissingTextureIsReportedKeptAndStillDraws)
{
    hcBorder* border = LoadBorder(R"(<Border texture="nope" size="40,20" position="4,4" color="#00FF00"/>)");
    ASSERT_NE(border, nullptr);
    EXPECT_TRUE(Logged("Failed to load texture resource: nope"));
    Frame();
    // The point is inside the rectangle from (4, 4) to (44, 24). Without a texture the border is
    // filled with its own colour.
    EXPECT_TRUE(testsupport::ChannelsWithin(At(20, 12), 0xFF00FF00, 3)) << std::hex << At(20, 12);

    hcXML out("Border");
    ASSERT_TRUE(border->Save(&out, 0));
    // The name is written back although it did not load, so saving does not lose the reference.
    EXPECT_EQ(out.GetString("texture"), "nope");
}

TEST_F(BorderScene, MarkupRoundTripsAndSizesFromTheTexture)
{
    AddQuarters("Q64", 64, 64);
    hcBorder* border = LoadBorder(R"(<Border texture="Q64" mirror="true"/>)");
    ASSERT_NE(border, nullptr);
    // The markup gives no size, so the border takes that of its texture.
    EXPECT_EQ(border->GetSize(), Vector2(64, 64));
    hcXML out("Border");
    ASSERT_TRUE(border->Save(&out, 0));
    EXPECT_EQ(out.GetString("texture"), "Q64");
    EXPECT_EQ(out.GetString("mirror"), "true");

    // No texture, or the stored "null", is a plain coloured border and not an error.
    ASSERT_NE(LoadBorder(R"(<Border texture="null" size="10,10"/>)"), nullptr);
    EXPECT_FALSE(Logged("Failed to load texture resource"));
}
