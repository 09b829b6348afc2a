// Saved-game thumbnails drawn from a live object tree: the whole tree fills the picture, and a picture larger
// than the screen (the 256 x 256 one of a small canvas) is still made, drawn as large as fits and scaled up.
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "story/player/tesThumbnailRenderer.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

namespace {

// A tree the size of the canvas: its left half red, its right half green; the top-left 8 x 8 pixels white.
std::unique_ptr<hcObject> HalvesTree(gfx::Size canvas)
{
    auto root = std::make_unique<hcContainer>(nullptr, "root");
    root->SetSizeXY(float(canvas.w), float(canvas.h));
    const struct
    {
        float x, y, w, h;
        hcColor color;
    } parts[] = {{0, 0, canvas.w / 2.0f, float(canvas.h), {1, 0, 0, 1}},
                 {canvas.w / 2.0f, 0, canvas.w / 2.0f, float(canvas.h), {0, 1, 0, 1}},
                 {0, 0, 8, 8, {1, 1, 1, 1}}};
    for (const auto& p : parts) {
        auto* image = new hcImage(nullptr, "");
        image->SetPositionXY(p.x, p.y);
        image->SetSizeXY(p.w, p.h);
        image->SetColor(p.color);
        root->AddChild(image);
    }
    return root;
}

} // namespace

TEST(ThumbnailRenderer, FillsThePictureEvenWhenItIsLargerThanTheScreen)
{
    const struct
    {
        gfx::Size canvas;
        int w, h;
    } cases[] = {
        {{320, 240}, 256, 256}, // fits the screen: drawn as it is
        {{320, 240}, 80, 60},
        {{160, 120}, 256, 256}, // a small canvas: drawn at 120 x 120 and scaled up
        {{256, 128}, 256, 256}, // drawn at 128 x 128
        {{160, 120}, 80, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.canvas.w) + "x" + std::to_string(c.canvas.h) + " -> " + std::to_string(c.w) +
                     "x" + std::to_string(c.h));
        testsupport::EngineDeviceScope scope(c.canvas);
        ASSERT_TRUE(scope.Ok());
        std::unique_ptr<hcObject> root = HalvesTree(c.canvas);
        gfx::Image picture;
        ASSERT_TRUE(tesThumbnailRenderer::Render(root.get(), nullptr, c.w, c.h, picture));
        ASSERT_EQ(picture.w, c.w);
        ASSERT_EQ(picture.h, c.h);
        EXPECT_EQ(picture.PixelArgb(0, 0), 0xFFFFFFFFu) << "the tree's top-left corner";
        EXPECT_EQ(picture.PixelArgb(c.w / 4, c.h / 2), 0xFFFF0000u);
        EXPECT_EQ(picture.PixelArgb(c.w * 3 / 4, c.h / 2), 0xFF00FF00u);
        EXPECT_EQ(picture.PixelArgb(c.w - 1, c.h - 1), 0xFF00FF00u) << "the picture is filled to its corner";
        // The tree is put back as it was.
        EXPECT_EQ(root->GetScale(), 1.0f);
        EXPECT_EQ(root->GetPosition(), Vector2(0, 0));
    }
}
