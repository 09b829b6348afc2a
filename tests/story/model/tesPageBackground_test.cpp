// Drawing page backgrounds headless: the dark default with its bottom band, and a custom colour under its
// stretched texture; copies keep their own use count of the texture.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"
#include "story/model/tesPageBackground.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Member order matters: the device scope is built from canvas, so canvas comes first. The
// destructor body runs before the members go, so the asset manager is destroyed while the device
// still exists.
struct BackgroundScene
{
    gfx::Size canvas{64, 200};
    testsupport::EngineDeviceScope scope{canvas};
    ~BackgroundScene() { hcAssetManager::Destroy(); }

    gfx::Image Draw(tesPageBackground& background)
    {
        gfx::Device& device = *scope.Device();
        testsupport::SetCanvasTransforms(device, canvas);
        testsupport::SetEngineDefaults(device);
        // Clears to magenta, a colour no test expects, so a pixel the background fails to cover
        // shows up.
        device.Clear(true, true, true, 0xFFFF00FF, 1.0f, 0);
        background.Render(hcPoint{canvas.w, canvas.h}, testsupport::CanvasWorld(canvas));
        return testsupport::ReadAll(device);
    }
};


} // namespace

TEST(PageBackgroundDrawing, TheDefaultHasABandAlongTheBottom)
{
    BackgroundScene scene;
    ASSERT_TRUE(scene.scope.Ok());
    tesPageBackground background;
    const gfx::Image out = scene.Draw(background);
    EXPECT_EQ(out.PixelArgb(5, 5), 0xFF202020u);
    EXPECT_EQ(out.PixelArgb(60, 49), 0xFF202020u);
    // The samples fit a band that starts at y 50 and brightens evenly to the bottom: at 125, (125
    // - 50) / 150 = 0.5, and halfway from 0x20 to 0x40 is 0x30. The tolerance absorbs rounding.
    EXPECT_TRUE(testsupport::ChannelsWithin(out.PixelArgb(30, 125), 0xFF303030u, 2)) << std::hex << out.PixelArgb(30, 125);
    EXPECT_TRUE(testsupport::ChannelsWithin(out.PixelArgb(30, 199), 0xFF404040u, 1)) << std::hex << out.PixelArgb(30, 199);
}

TEST(PageBackgroundDrawing, ACustomColourUnderItsStretchedTexture)
{
    BackgroundScene scene;
    ASSERT_TRUE(scene.scope.Ok());
    gfx::Image picture;
    picture.w = 2;
    picture.h = 1;
    picture.rgba = {0, 0, 255, 255, 0, 0, 0, 0}; // opaque blue, then transparent
    const auto png = gfx::EncodePng(picture);
    auto* texture = new hcTexture("bg");
    ASSERT_TRUE(texture->LoadSourceFromMemory(png.data(), uint32_t(png.size())));

    tesPageBackground background;
    background.SetHasColor(true);
    background.SetColor(hcColor(0xFF00FF00u));
    background.SetTexture(texture);
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), 1);
    {
        // The copy must add its own use, or its destruction would take away the one the original
        // relies on. The count goes 1, 2 and back to 1.
        tesPageBackground copy(background);
        EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), 2);
    }
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), 1);

    const gfx::Image out = scene.Draw(background);
    // Two texels stretched over 64 pixels blend in the middle, so the samples sit near the edges:
    // blue at x 2, and the green colour through the transparent texel at x 61.
    EXPECT_EQ(out.PixelArgb(2, 100), 0xFF0000FFu);
    EXPECT_EQ(out.PixelArgb(61, 100), 0xFF00FF00u);

    // A texture name that cannot be resolved draws the colour alone.
    background.SetTextureName("missing", true);
    EXPECT_EQ(background.GetTexture(), nullptr);
    EXPECT_EQ(hcAssetManager::Get()->GetUseCount(texture), 0);
    EXPECT_EQ(scene.Draw(background).PixelArgb(2, 100), 0xFF00FF00u);
    // The test created the texture and deletes it itself, after the count has reached 0 and the
    // background has let it go.
    delete texture;
}
