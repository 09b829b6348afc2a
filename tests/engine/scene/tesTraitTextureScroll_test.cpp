// Texture-scrolling traits drawn headless: the scrolled texture or mask repeats across the image, and taking
// the trait away puts the picture back.
#include "ImageSceneFixture.h"
#include "engine/scene/hcModifierRegistry.h"

using scenetest::ImageScene;

namespace {

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF;

} // namespace

TEST_F(ImageScene, TextureTraitsScrollTheTextureOrTheMaskAndRepeatIt)
{
    RegisterBuiltInTraits();
    struct Case
    {
        const char* markup;
        const char* trait;
        uint32_t left, right;            // pixels (4, 4) and (12, 4) while scrolled by half the image
        uint32_t restoredLeft, restoredRight;
    } cases[] = {
        {R"(<Image texture="Split" size="16,8"><Traits><AnimateTextureX from="0.5" to="0.5"/></Traits></Image>)",
         "AnimateTextureX", kGreen, kRed, kRed, kGreen},
        {R"(<Image texture="White" size="16,8"><Mask texture="HalfAlpha"/>
             <Traits><AnimateTextureX from="0.5" to="0.5" target="mask"/></Traits></Image>)",
         "AnimateTextureX", kWhite, kBlack, kBlack, kWhite},
        // Scrolling the other axis leaves a picture that only changes across x as it was.
        {R"(<Image texture="Split" size="16,8"><Traits><AnimateTextureY from="0.5" to="0.5" target="both"/></Traits></Image>)",
         "AnimateTextureY", kRed, kGreen, kRed, kGreen},
    };
    for (const Case& c : cases) {
        ASSERT_NE(Build(c.markup), nullptr) << c.markup;
        scene->Update(0.1f);
        Frame();
        EXPECT_EQ(At(4, 4), c.left) << c.markup;
        EXPECT_EQ(At(12, 4), c.right) << c.markup;

        EXPECT_TRUE(scene->RemoveModifier(c.trait));
        Frame();
        EXPECT_EQ(At(4, 4), c.restoredLeft) << c.markup;
        EXPECT_EQ(At(12, 4), c.restoredRight) << c.markup;
    }
}
