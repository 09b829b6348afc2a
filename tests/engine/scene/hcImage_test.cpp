// The image object drawn headless from markup, hit tests on the drawn scene, and its markup round trips.
#include "ImageSceneFixture.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcImage.h"

#include <cstdlib>

using scenetest::ImageScene;

namespace {

// The grey background differs from the black seen where nothing is drawn, so a grey sample shows
// that the background is there and no other image covers it.
constexpr uint32_t kGrey = 0xFF808080, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Canvas 96 x 64 on a grey background. Each entry is commented with the pixels it covers.
const char* kScene = R"(<Group name="scene">
  <Image name="background" texture="Grey" size="96,64"/>
  <Group name="g1" position="4,4"><Group name="g2" position="2,2" scale="2">
    <Group name="g3" position="2,2" pivot="2,2" rotation="90d"><Image name="turned" texture="Split"/></Group>
  </Group></Group>
  <Image name="tinted" texture="White" position="20,4" size="8,8" color="#FF00FF"/>
  <Image name="scaled" texture="White" position="40,8" pivot="2,2" scale="3" color="#0000FF"/>
  <Image name="multiply" texture="Green" position="50,4" size="8,8" blending="multiply"/>
  <Image name="additive" texture="DarkRed" position="60,4" size="8,8" blending="add"/>
  <Image name="translucent" texture="White" position="70,4" size="8,8" opacity="0.5"/>
  <Image name="masked" texture="White" position="4,30" size="8,8"><Mask texture="HalfAlpha"/></Image>
  <Image name="tiled" texture="Split" position="20,30" size="16,4" tile="4,1"/>
  <Image name="mirrored" texture="Split" position="40,30" mirror="true"/>
  <Image name="pixelated" texture="Split" position="50,30" scale="4" pixelated="true"/>
  <Image name="on-top" texture="Green" position="20,40" size="8,8"/>
  <Image name="top" texture="White" position="24,44" size="8,8" color="#0000FF"/>
</Group>)";

// The object drawn last whose rectangle holds the point: children are drawn after their parent, later
// children after earlier ones, so the search runs backwards, depth first.
hcObject* Pick(hcObject* object, int x, int y)
{
    // The list is walked from its end, and the first hit is returned at once, which makes it the
    // topmost one.
    const auto& children = object->GetChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        // Skipping an invisible child also skips everything below it, because the search does not
        // enter it.
        if (*it == nullptr || !(*it)->IsVisible()) continue;
        // Children are tried before the object's own rectangle, so one that lies outside its
        // parent can still be found.
        if (hcObject* hit = Pick(*it, x, y)) return hit;
    }
    // Groups are passed through but not returned themselves, so a point over a group without an
    // image gives null.
    return object->IsKindOf("Image") && object->ContainsPoint(x, y) ? object : nullptr;
}

} // namespace

TEST_F(ImageScene, SceneFromMarkupDrawsTheExpectedPixels)
{
    // The "turned" image sits in three nested groups. Their origins add up to 4 + 2 = 6, then the
    // scale of 2 turns the inner offset of 2 into 4, so the pivot lands at 10,10. The 4-pixel
    // picture becomes 8 pixels wide and covers 6 to 13 on both axes; the quarter turn brings its
    // red left half to the top.
    ASSERT_NE(Build(kScene), nullptr);
    Frame();
    // The blends are worked out against the grey 808080. Multiplying by green leaves 008000, and
    // adding the dark red lifts the red channel from 80 to C0. The scaled image runs from 40 - 2 *
    // 3 = 34 to 45 across, so column 35 is inside and 33 is outside.
    struct Sample
    {
        const char* what;
        int x, y;
        uint32_t argb;
    } samples[] = {
        {"turned: red half lands above", 10, 7, kRed},
        {"turned: green half lands below", 10, 12, kGreen},
        {"turned: nothing past it", 10, 15, kGrey},
        {"tinted white", 24, 8, 0xFFFF00FF},
        {"scaled about its pivot, top-left", 35, 3, kBlue},
        {"scaled, bottom-right", 45, 13, kBlue},
        {"scaled, outside", 33, 8, kGrey},
        {"multiply", 54, 8, 0xFF008000},
        {"additive", 64, 8, 0xFFC08080},
        {"mask: transparent half", 5, 34, kGrey},
        {"mask: opaque half", 10, 34, 0xFFFFFFFF},
        {"tile 1", 20, 31, kRed},
        {"tile 1, right half", 22, 31, kGreen},
        {"tile 2", 24, 31, kRed},
        {"tile 4, right half", 34, 31, kGreen},
        {"past the tiles", 36, 31, kGrey},
        {"mirrored: green first", 40, 31, kGreen},
        {"mirrored: red last", 43, 31, kRed},
        {"pixelated: red up to the edge", 57, 35, kRed},
        {"pixelated: green right after", 58, 35, kGreen},
        {"later sibling on top", 26, 46, kBlue},
        {"earlier sibling where uncovered", 21, 41, kGreen},
    };
    // Samples on both sides of an edge fix its position. One tile is 4 pixels, so the fourth
    // starts at column 32 and turns green at 34. At scale 4 the two red columns fill 50 to 57, and
    // column 58 must be pure green, with no blend between them. A failed sample does not stop the
    // rest.
    for (const Sample& s : samples) EXPECT_EQ(At(s.x, s.y), s.argb) << s.what << " at " << s.x << "," << s.y;
    // Straight alpha blends the target's alpha too: 0.5 * 0.5 + 1 * 0.5.
    EXPECT_TRUE(testsupport::ChannelsWithin(At(74, 8), 0xBFBFBFBF, 1)) << std::hex << At(74, 8);
    // After the frame the device is back at the canvas's own world transform, so the nested group
    // transforms do not leak into what is drawn next.
    EXPECT_EQ(scope->Device()->GetWorld(), testsupport::CanvasWorld(kCanvas));
}

TEST_F(ImageScene, HitTestsPickTheTopmostObject)
{
    hcObject* root = Build(kScene);
    ASSERT_NE(root, nullptr);
    // The point 26,46 lies in two overlapping squares, and the one added later must win. Column 13
    // with row 6 is a corner of the turned image's area, so the outermost pixels count as hits.
    struct Case
    {
        int x, y;
        const char* name;
    } cases[] = {{26, 46, "top"}, {21, 41, "on-top"}, {10, 12, "turned"}, {13, 6, "turned"}, {15, 15, "background"},
                 {35, 3, "scaled"}, {90, 60, "background"}};
    for (const Case& c : cases) {
        hcObject* hit = Pick(root, c.x, c.y);
        ASSERT_NE(hit, nullptr) << c.x << "," << c.y;
        EXPECT_EQ(hit->GetName(), c.name) << c.x << "," << c.y;
    }
    // The point lies outside the 96 by 64 background, and the root is a group, so nothing is left
    // to return.
    EXPECT_EQ(Pick(root, 200, 200), nullptr);
}

TEST_F(ImageScene, MissingTexturesAreReportedAndTheSceneKeepsDrawing)
{
    ASSERT_NE(Build(R"(<Group><Image name="lost" texture="Nope" position="1,1" size="4,4" tile="2,3"><Mask texture="HalfAlpha"/></Image>
        <Image name="unnamed" position="1,1"/><Image name="none" texture="null" position="8,8" size="4,4"/>
        <Image texture="White" position="20,20" size="4,4"/></Group>)"),
              nullptr);
    EXPECT_TRUE(Logged("Failed to load texture resource: 'Nope'"));
    EXPECT_TRUE(Logged("Failed to load texture resource: ''"));
    ASSERT_EQ(scene->GetChildCount(), 4u); // kept, though their loads failed
    Frame();
    // This image comes after the failing ones in the tree, so its colour shows that drawing went
    // on past them.
    EXPECT_EQ(At(21, 21), 0xFFFFFFFFu);
    // "null" is the built-in empty texture: the quad draws in its colour.
    EXPECT_EQ(At(9, 9), 0xFFFFFFFFu);
    auto* none = static_cast<hcImage*>(scene->FindChild("none"));
    // The name "null" gives a real texture object, while the texture that failed to load leaves a
    // null pointer, as checked below. Code that uses GetTexture has to expect both.
    EXPECT_EQ(none->GetTexture(), hcAssetManager::GetNullTexture());
    auto* lost = static_cast<hcImage*>(scene->FindChild("lost"));
    EXPECT_EQ(lost->GetTexture(), nullptr);
    // Written back whole, under the name it was given, so that a save made while the texture is missing
    // keeps it; an image that named none is written with the empty texture.
    const std::string saved = scenetest::SaveObject(*lost);
    for (const char* attribute : {R"(texture="Nope")", R"(tile="2,3")", R"(<Mask texture="HalfAlpha")"})
        EXPECT_NE(saved.find(attribute), std::string::npos) << attribute << " in " << saved;
    EXPECT_NE(scenetest::SaveObject(*scene->FindChild("unnamed")).find(R"(texture="null")"), std::string::npos);
}

TEST_F(ImageScene, AbsurdSizesAndScalesDoNotStopTheScene)
{
    // The values reach overflow, near zero, negative, nan and infinity. The ordinary green image
    // is the last child, so it must end up on top of whatever the others cover.
    ASSERT_NE(Build(R"(<Group><Image texture="White" size="1e30,1e30" scale="1e30"/>
        <Image texture="White" scale="-1e-30" size="-5,-5"/><Image texture="White" position="nan,inf" rotation="inf"/>
        <Image texture="Green" position="2,2" size="4,4"/></Group>)"),
              nullptr);
    Frame();
    EXPECT_EQ(At(3, 3), kGreen);
}

TEST_F(ImageScene, AnimationFramesSwapTheRegion)
{
    ASSERT_NE(Build(R"(<Group><Image name="blink" animation="Blink" position="0,0"/></Group>)"), nullptr);
    auto* blink = static_cast<hcImage*>(scene->FindChild("blink"));
    // The markup gives no size, so it comes from the animation's 4 by 4 frame.
    EXPECT_EQ(blink->GetSize(), Vector2(4, 4));
    EXPECT_EQ(blink->GetSequenceName(), "Blink"); // the default sequence's name
    scene->Update(0); // the first frame change brings in the sequence's texture
    Frame();
    EXPECT_EQ(At(1, 1), kBlue);
    scene->Update(0.3f); // the animation's time is spread over its two frames
    Frame();
    EXPECT_EQ(At(1, 1), 0xFFFFFF00u);
    // The clip rectangle follows the frame shown and is given as edges: the second frame spans
    // columns 4 to 8.
    EXPECT_EQ(blink->GetClipRect(), (hcRect{4, 0, 8, 4}));
}

TEST_F(ImageScene, DependenciesCountUnderTheKindsTheMarkupReaderUses)
{
    const std::string image = R"(<Image name="blink" animation="Blink" texture="Grey"/>)";
    ASSERT_NE(Build("<Group>" + image + "</Group>"), nullptr);
    // The same assets read from markup and from the object are one entry each, counted twice.
    hcAssetDependencySet dependencies;
    hcXML markup;
    ASSERT_TRUE(markup.Parse(image));
    // The markup path works from the element alone, and the next line asks the loaded object. Both
    // add to the same set, so the two ways of naming an asset can be compared.
    dependencies.AddFromMarkup(&markup);
    scene->FindChild("blink")->CollectDependencies(&dependencies);
    std::vector<std::pair<std::string, int>> counts;
    for (const auto& [key, use] : dependencies.GetAssets()) counts.emplace_back(key, use.count);
    // If the two paths used different kinds for one asset, there would be more entries, with a
    // count of 1 each.
    EXPECT_EQ(counts, (std::vector<std::pair<std::string, int>>{{"Animation.Blink", 2}, {"Texture.Grey", 2}}));
}

TEST_F(ImageScene, ImageAttributesRoundTripWithDefaultsLeftOut)
{
    const std::string markup =
        R"(<Image texture="Split" name="all" position="3,4" pivot="1,2" size="16,8" scale="2" rotation="0.5" )"
        R"(visible="false" color="#80FF8040" blending="add" pixelated="true" behind-parent="true" mirror="true" )"
        R"(flip="true" tile="2,3" clip="1,0,2,4"><Mask texture="HalfAlpha" mirror="true" tile="2,1" rect="0,0,2,4"/></Image>)";
    auto image = scenetest::LoadObject(markup);
    ASSERT_TRUE(image);
    const std::string saved = scenetest::SaveObject(*image);
    auto again = scenetest::LoadObject(saved);
    // Two saves are compared with each other, not with the input, because the writer has its own
    // attribute order: the mask's "rect" is read last here but written before "mirror".
    EXPECT_EQ(saved, scenetest::SaveObject(*again));
    for (const char* attribute :
         {R"(texture="Split")", R"(name="all")", R"(position="3,4")", R"(pivot="1,2")", R"(size="16,8")", R"(scale="2")",
          R"(rotation="0.5")", R"(visible="false")", R"(color="#80FF8040")", R"(blending="add")", R"(pixelated="true")",
          R"(behind-parent="true")", R"(mirror="true")", R"(flip="true")", R"(tile="2,3")", R"(clip="1,0,2,4")",
          R"(<Mask texture="HalfAlpha" rect="0,0,2,4" mirror="true" tile="2,1")"})
        EXPECT_NE(saved.find(attribute), std::string::npos) << attribute << " in " << saved;

    auto plain = scenetest::LoadObject(R"(<Image texture="White" mirror="false" tile="1,1"/>)");
    const std::string plainSaved = scenetest::SaveObject(*plain);
    // The size was not in the markup; it comes from the texture and is written out all the same.
    EXPECT_NE(plainSaved.find(R"(<Image texture="White" size="4,4")"), std::string::npos) << plainSaved;
    EXPECT_EQ(plainSaved.find("mirror"), std::string::npos);
    EXPECT_NE(plainSaved.find(R"(tile="1,1")"), std::string::npos); // a "tile" attribute turns tiling on
}

TEST_F(ImageScene, TileClipAndRegionRules)
{
    // Both tile counts are unusable and become 1, yet tiling is on, since the attribute being
    // present decides it.
    auto image = scenetest::LoadObject(R"(<Image texture="Split" tile="0,-2"/>)");
    auto* img = static_cast<hcImage*>(image.get());
    EXPECT_EQ(img->GetTile(), Vector2(1, 1));
    EXPECT_TRUE(img->IsTiled());
    // The setter follows another rule than the markup: a count of 1,1 turns tiling off.
    img->SetTile({1, 1});
    EXPECT_FALSE(img->IsTiled());

    // Two numbers in "clip" mean width and height, starting at 0,0. A clip also turns tiling on
    // without a "tile" attribute.
    auto clipped = scenetest::LoadObject(R"(<Image texture="Sheet" clip="64,32"/>)");
    auto* c = static_cast<hcImage*>(clipped.get());
    EXPECT_EQ(c->GetCustomRegion(), Vector4(0, 0, 64, 32));
    EXPECT_EQ(c->GetSize(), Vector2(64, 32));
    EXPECT_TRUE(c->IsTiled());

    // When both attributes are given, "clip" decides the region and "rect" has no effect.
    auto both = scenetest::LoadObject(R"(<Image texture="Sheet" rect="1,1,2,2" clip="4,0,4,4"/>)");
    EXPECT_EQ(static_cast<hcImage*>(both.get())->GetCustomRegion(), Vector4(4, 0, 4, 4));

    // The setter takes edges, unlike the markup, which takes a width and height: 2 to 4 and 1 to 3
    // give a size of 2 by 2. The image also stops sizing itself automatically.
    img->SetClipRect({2, 1, 4, 3});
    EXPECT_EQ(img->GetSize(), Vector2(2, 2));
    EXPECT_FALSE(img->IsAutoSize());
    EXPECT_EQ(img->GetClipRect(), (hcRect{2, 1, 4, 3}));
}

TEST_F(ImageScene, AnimationSpeedAndSequenceAreWrittenOnlyWhereTheyMeanSomething)
{
    auto asset = scenetest::LoadObject(R"(<Image animation="Blink" animation-speed="0.5" sequence="nope"/>)");
    std::string saved = scenetest::SaveObject(*asset);
    EXPECT_NE(saved.find(R"(animation-speed="0.5")"), std::string::npos) << saved;
    // The sequence "nope" does not exist in the animation, so the name is not carried into the
    // saved text.
    EXPECT_EQ(saved.find("sequence="), std::string::npos);
    EXPECT_EQ(saved.find("animating"), std::string::npos);
    // With 1 as its second argument, the save also records that the animation is running; the
    // plain save above leaves that out.
    saved = scenetest::SaveObject(*asset, 1);
    EXPECT_NE(saved.find(R"(animating="true")"), std::string::npos) << saved;

    // An animation defined inside the element has no asset name to refer to, so it is written back
    // as a child element. The speed of 1 is left out, as is the name of the sole sequence.
    auto inlineOne = scenetest::LoadObject(
        R"(<Image texture="Sheet" animation-speed="1"><Animation><Sequence name="only" time="1" texture="Sheet">)"
        R"(<Frame rect="0,0,4,4"/></Sequence></Animation></Image>)");
    saved = scenetest::SaveObject(*inlineOne);
    EXPECT_NE(saved.find("<Animation"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("sequence="), std::string::npos) << saved;
    EXPECT_EQ(saved.find("animation-speed"), std::string::npos) << saved;
}

TEST_F(ImageScene, ShapeOutlineMarksTheVertices)
{
    // The image covers columns and rows 20 to 39, which puts its corner vertices at the points
    // sampled below.
    ASSERT_NE(Build(R"(<Group><Image name="shape" texture="Grey" position="20,20" size="20,20"/></Group>)"), nullptr);
    static_cast<hcImage*>(scene->FindChild("shape"))->SetShapeOutline(true);
    Frame();
    EXPECT_EQ(At(20, 20), 0xFFFF33FFu); // marker on the top-left vertex
    EXPECT_EQ(At(39, 39), 0xFFFF33FFu); // and on the bottom-right one
    // The point is 14 across and 6 down from the corner, well off the diagonal between the two
    // marked vertices.
    EXPECT_EQ(At(34, 26), kGrey);                  // inside a triangle, off its edges
}

TEST_F(ImageScene, CustomShapesLoadDrawAndSave)
{
    ASSERT_NE(Build(R"(<Group><Image name="wedge" texture="White" shape="Wedge" size="20,20" position="4,4"/>
        <Image name="unknown" texture="White" shape="Nothing" size="4,4" position="40,40"/><Group shape="Wedge"/></Group>)"),
              nullptr);
    auto* wedge = static_cast<hcImage*>(scene->FindChild("wedge"));
    EXPECT_TRUE(wedge->HasCustomShape());
    // Three vertices show that the shape's triangle replaced the quad.
    EXPECT_EQ(wedge->GetGeometry().GetVertexCount(), 3u);
    Frame();
    EXPECT_EQ(At(6, 6), 0xFFFFFFFFu);  // inside the triangle
    // The point is still inside the 20 by 20 square that starts at 4,4, so a plain quad would have
    // painted it white.
    EXPECT_EQ(At(21, 21), 0xFF000000u); // beyond its long edge
    EXPECT_EQ(At(41, 41), 0xFFFFFFFFu); // an unknown shape keeps the quad
    const std::string saved = scenetest::SaveObject(*scene);
    EXPECT_NE(saved.find(R"(shape="Wedge")"), std::string::npos) << saved;
    // An unknown shape name is dropped on saving, whereas an unknown texture name is kept.
    EXPECT_EQ(saved.find(R"(shape="Nothing")"), std::string::npos) << saved;
    EXPECT_FALSE(scene->GetChild(2)->HasCustomShape()); // groups take no shape

    // Clearing the shape draws the whole quad again; the name is kept.
    wedge->SetShape(nullptr);
    EXPECT_FALSE(wedge->HasCustomShape());
    // A remaining name does not mean that the shape is in use; HasCustomShape tells that.
    EXPECT_EQ(wedge->GetShapeName(), "Wedge");
    Frame();
    // The same point was black under the triangle, so white here shows that the geometry was
    // rebuilt as a quad.
    EXPECT_EQ(At(21, 21), 0xFFFFFFFFu);
}
