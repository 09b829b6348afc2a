// Image masks: the coordinate rectangle from "rect", mirror, flip and tile, unknown textures kept by name,
// what is written back, and a mask shaping an image drawn headless.
#include "ImageSceneFixture.h"
#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcTexture.h"
#include "engine/scene/hcImage.h"

#include <gtest/gtest.h>

namespace {

struct MaskScene : scenetest::ImageScene
{
    void SetUp() override
    {
        // The base set-up runs first; the texture added here joins those the fixture brings.
        ImageScene::SetUp();
        // The width of 128 and height of 64 keep the fractions exact: a rectangle starting at 32
        // and 32 wide runs from 32 / 128 = 0.25 to 64 / 128 = 0.5.
        AddTexture("Wide", scenetest::MakePicture(128, 64, [](int, int) { return 0xFFFFFFFFu; }));
    }

    // The mask of an image whose element holds the given "Mask" child (or none).
    hcImageMask Mask(const std::string& child)
    {
        // The image is destroyed on return. The mask goes out by value, and that copy holds its
        // own use of the texture.
        auto image = scenetest::LoadObject(R"(<Image texture="White">)" + child + "</Image>");
        // If the markup does not load, the caller gets an empty mask instead of a crash.
        if (!image) return {};
        return static_cast<hcImage*>(image.get())->GetMask();
    }
};

} // namespace

TEST_F(MaskScene, TheRectangleFollowsRectMirrorFlipAndTile)
{
    // "rect" is given as x, y, width and height in texture pixels, the result as edges in
    // fractions of the texture. Mirror swaps left and right, flip swaps top and bottom. Tile
    // multiplies the far edges, so "2,1" ends at 2 across; zero, negative and nan counts become 1.
    // With a rectangle the tile count has no effect: the last row stays at 1 to 0.
    struct Case
    {
        const char* mask;
        hcRectF coordinates;
    } cases[] = {
        {R"(<Mask texture="Wide" rect="32,0,32,64"/>)", {0.25f, 0, 0.5f, 1}},
        {R"(<Mask texture="Wide" rect="32,0,32,64" mirror="true"/>)", {0.5f, 0, 0.25f, 1}},
        {R"(<Mask texture="Wide" rect="32,0,32,64" flip="true"/>)", {0.25f, 1, 0.5f, 0}},
        {R"(<Mask texture="Split"/>)", {0, 0, 1, 1}},
        {R"(<Mask texture="Split" tile="2,1"/>)", {0, 0, 2, 1}},
        {R"(<Mask texture="Split" tile="0,3"/>)", {0, 0, 1, 3}},
        {R"(<Mask texture="Split" tile="nan,-2"/>)", {0, 0, 1, 1}},
        {R"(<Mask texture="Wide" rect="64,0,64,64" mirror="true" tile="2,1"/>)", {1, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const hcImageMask mask = Mask(c.mask);
        EXPECT_FALSE(mask.IsUnresolved()) << c.mask;
        EXPECT_NE(mask.GetTexture(), nullptr) << c.mask;
        const hcRectF r = mask.GetTextureRect();
        EXPECT_FLOAT_EQ(r.left, c.coordinates.left) << c.mask;
        EXPECT_FLOAT_EQ(r.top, c.coordinates.top) << c.mask;
        EXPECT_FLOAT_EQ(r.right, c.coordinates.right) << c.mask;
        EXPECT_FLOAT_EQ(r.bottom, c.coordinates.bottom) << c.mask;
    }
    // The zero is already replaced in the stored tile count, not just in the rectangle.
    EXPECT_EQ(Mask(R"(<Mask texture="Split" tile="0,3"/>)").GetTile(), Vector2(1, 3));
    // Without "rect" the pixel rectangle stays empty, although the coordinates cover the whole
    // texture.
    EXPECT_EQ(Mask(R"(<Mask texture="Split"/>)").GetPixelRect(), hcRect{});
    // The four numbers are cut to whole ones before the edges are added up: 1 + 3 = 4 across.
    // Adding first would give 1.9 + 3.7 = 5.6 and thus 5.
    EXPECT_EQ(Mask(R"(<Mask texture="Wide" rect="1.9,2,3.7,4"/>)").GetPixelRect(), (hcRect{1, 2, 4, 6}));
    const hcImageMask huge = Mask(R"(<Mask texture="Wide" rect="1e30,nan,1e30,4"/>)");
    // 1e30 is held at INT32_MAX and nan becomes 0. The right edge, a sum of two such values, stops
    // at INT32_MAX instead of overflowing.
    EXPECT_EQ(huge.GetPixelRect(), (hcRect{INT32_MAX, 0, INT32_MAX, 4}));
}

TEST_F(MaskScene, WhatIsReadIsWrittenBack)
{
    // An unknown texture keeps its rectangle and mirror flag in the saved text. A rectangle with
    // zero width or negative height is dropped, as is a tile count of 1,1, and a mask that names
    // no texture is not written at all.
    const struct
    {
        const char* mask;
        const char* written; // null: no "Mask" child
    } cases[] = {
        {R"(<Mask texture="Nowhere" rect="1,2,3,4" mirror="true"/>)", R"(<Mask texture="Nowhere" rect="1,2,3,4" mirror="true" />)"},
        {R"(<Mask texture="Wide" rect="32,0,32,64" mirror="true" flip="true" tile="2,0.5"/>)",
         R"(<Mask texture="Wide" rect="32,0,32,64" mirror="true" flip="true" tile="2,0.5" />)"},
        {R"(<Mask texture="Wide" rect="4,4,0,8"/>)", R"(<Mask texture="Wide" />)"},
        {R"(<Mask texture="Wide" rect="4,4,8,-1"/>)", R"(<Mask texture="Wide" />)"},
        {R"(<Mask texture="Split" tile="1,1"/>)", R"(<Mask texture="Split" />)"},
        {R"(<Mask/>)", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        auto image = scenetest::LoadObject(std::string(R"(<Image texture="White">)") + c.mask + "</Image>");
        ASSERT_TRUE(image) << c.mask;
        const std::string saved = scenetest::SaveObject(*image);
        if (c.written == nullptr) {
            EXPECT_EQ(saved.find("<Mask"), std::string::npos) << c.mask;
            continue;
        }
        EXPECT_NE(saved.find(c.written), std::string::npos) << c.mask << "\n" << saved;
        auto again = scenetest::LoadObject(saved);
        // A second load and save must repeat the text exactly, including the mask whose texture
        // does not exist.
        EXPECT_EQ(scenetest::SaveObject(*again), saved);
    }

    // An unknown texture keeps its name and stays unresolved; the image draws without a mask.
    const hcImageMask unknown = Mask(R"(<Mask texture="Nowhere"/>)");
    EXPECT_TRUE(unknown.IsUnresolved());
    EXPECT_EQ(unknown.GetTexture(), nullptr);
    EXPECT_EQ(unknown.GetTextureName(), "Nowhere");
}

TEST_F(MaskScene, ReadingAgainWithoutAMaskEmptiesTheNameAndCopiesCountTheirOwnUse)
{
    auto image = scenetest::LoadObject(R"(<Image texture="White"><Mask texture="Split"/></Image>)");
    ASSERT_TRUE(image);
    // This is a reference into the image, so later calls on it change the image's own mask.
    hcImageMask& mask = static_cast<hcImage*>(image.get())->GetMask();
    hcTexture* texture = mask.GetTexture();
    ASSERT_NE(texture, nullptr);
    // The count is compared against this starting value, so other holders of the texture do not
    // matter.
    const int uses = hcAssetManager::Get()->GetUseCount(texture);
    {
        // The inner block ends the copy's life before the count is checked again.
        const hcImageMask copy(mask);
        EXPECT_EQ(copy.GetTexture(), texture);
        EXPECT_EQ(copy.GetTextureRect(), mask.GetTextureRect());
        EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), uses + 1);
    }
    // The copy gave back only its own use.
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), uses);

    auto plain = scenetest::ParseMarkup(R"(<Image texture="White"/>)");
    // The mask reads itself from the image's element by looking for a "Mask" child; finding none,
    // it drops its earlier state.
    mask.Load(plain.get());
    EXPECT_TRUE(mask.IsEmpty());
    // An empty mask also counts as unresolved, so this flag alone does not tell a missing texture
    // from no mask at all.
    EXPECT_TRUE(mask.IsUnresolved());
    hcXML out("Image");
    // False here means that nothing was written, and the element gains no child.
    EXPECT_FALSE(mask.Save(&out));
    EXPECT_EQ(out.CountChildren("Mask"), 0);
}

TEST_F(MaskScene, AMaskShapesTheImage)
{
    // HalfAlpha: the left two columns transparent, the right two opaque white.
    Build(R"(<Group><Image texture="Green" position="0,0"><Mask texture="HalfAlpha"/></Image>
        <Image texture="Green" position="8,0"><Mask texture="HalfAlpha" mirror="true"/></Image>
        <Image texture="Green" position="16,0"><Mask texture="Nowhere"/></Image></Group>)");
    Frame();
    const uint32_t green = 0xFF00FF00, black = 0xFF000000;
    // A zero marks a column that is not checked, here the gap between the two images; it cannot
    // clash with a real entry because both colours are opaque. The mirrored mask turns black,
    // black, green, green into the reverse.
    const uint32_t row[] = {black, black, green, green, 0, 0, 0, 0, green, green, black, black};
    for (int x = 0; x < 12; ++x)
        if (row[x] != 0) {
            EXPECT_EQ(At(x, 1), row[x]) << x;
        }
    // The third image names an unknown mask texture and must be green across all four columns.
    for (int x = 16; x < 20; ++x) EXPECT_EQ(At(x, 1), green) << x;

    // A tiled mask leaves 0 to 1, so the mask stage repeats it.
    auto* tiled = static_cast<hcImage*>(scene->AddChild(scenetest::LoadObject(
        R"(<Image texture="Green" position="24,0"><Mask texture="Split" tile="2,1"/></Image>)").release()));
    // The first child serves as the contrast: its mask runs from 0 to 1, while the tiled one
    // reaches 2.
    auto* plain = static_cast<hcImage*>(scene->GetChild(0));
    Frame();
    EXPECT_TRUE(tiled->GetGeometry().IsMaskOutOfRange());
    EXPECT_FALSE(plain->GetGeometry().IsMaskOutOfRange());
}

TEST_F(MaskScene, AnImageReadAgainWithoutAMaskIsDrawnUnmaskedAndLetsTheMaskTextureGo)
{
    Build(R"(<Image texture="Green" size="4,4"><Mask texture="HalfAlpha"/></Image>)");
    ASSERT_TRUE(scene);
    Frame();
    // Column 0 lies in the transparent half of the mask, so it tells a masked image from an
    // unmasked one.
    EXPECT_EQ(At(0, 1), 0xFF000000u) << "masked";
    hcImageMask& mask = static_cast<hcImage*>(scene.get())->GetMask();
    hcTexture* maskTexture = mask.GetTexture();
    ASSERT_NE(maskTexture, nullptr);
    const int uses = hcAssetManager::Get()->GetUseCount(maskTexture);

    auto again = scenetest::ParseMarkup(R"(<Image texture="Green" size="4,4"/>)");
    // The markup is loaded into the living object, so whatever the new element leaves out has to
    // be reset, not just skipped.
    ASSERT_TRUE(scene->Load(again.get()));
    Frame();
    EXPECT_EQ(At(0, 1), 0xFF00FF00u) << "no longer masked";
    EXPECT_EQ(mask.GetTexture(), nullptr);
    // Exactly one use is given back: the one the mask held.
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(maskTexture), uses - 1);
    hcAssetDependencySet dependencies;
    scene->CollectDependencies(&dependencies);
    // A cleared mask that still reported itself would add this key, the kind followed by an empty
    // name.
    for (const auto& [key, use] : dependencies.GetAssets()) EXPECT_NE(key, "Texture.") << "a dependency without a name";
    // What remains is the image's own texture.
    EXPECT_EQ(dependencies.GetAssets().size(), 1u);
    EXPECT_EQ(scenetest::SaveObject(*scene).find("Mask"), std::string::npos);
}
