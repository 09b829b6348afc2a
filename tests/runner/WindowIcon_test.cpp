/*
 * Builds icon files in memory and checks which picture the window gets from them. Two helpers make
 * single icon images, one PNG-encoded and one a raw 32-bit bitmap, and WriteIconFile packs them
 * into the bytes that LargestIconImage takes. Its result is optional: the first test unwraps it
 * before looking at size and colour, the second expects it to be empty.
 */
#include "platform/exe/IconGroup.h"
#include "platform/gfx/Image.h"
#include "runner/WindowIcon.h"

#include <gtest/gtest.h>

namespace exe = platform::exe;

namespace {

gfx::Image Solid(int side, uint32_t argb)
{
    gfx::Image image;
    image.w = image.h = side;
    image.rgba.resize(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) image.SetPixelArgb(x, y, argb);
    return image;
}

exe::IconImage PngImage(int side, uint32_t argb)
{
    exe::IconImage image;
    // The icon directory has one byte for a side, so 256 is written as 0.
    image.width = image.height = uint8_t(side == 256 ? 0 : side);
    image.planes = 1;
    image.bitCount = 32;
    image.bytes = gfx::EncodePng(Solid(side, argb));
    return image;
}

// A 32-bit bitmap image as icon files store it: the header with twice the height, colours bottom-up, a mask.
exe::IconImage BitmapImage(int side, uint32_t argb)
{
    exe::IconImage image;
    image.width = image.height = uint8_t(side);
    image.planes = 1;
    image.bitCount = 32;
    auto put = [&image](uint32_t v, int width) {
        for (int i = 0; i < width; ++i) image.bytes.push_back(uint8_t(v >> (8 * i)));
    };
    // Forty bytes of header: its own size, width, doubled height, one plane and 32 bits, then six
    // zero fields.
    put(40, 4); put(uint32_t(side), 4); put(uint32_t(side * 2), 4); put(1, 2); put(32, 2);
    put(0, 4); put(0, 4); put(0, 4); put(0, 4); put(0, 4); put(0, 4);
    for (int i = 0; i < side * side; ++i) put(argb, 4); // B, G, R, A in memory order
    // The mask has one bit per pixel, with rows padded to 32 bits: a side of 8 takes 4 bytes a
    // row, 32 in all.
    for (int i = 0; i < side * ((side + 31) / 32) * 4; ++i) image.bytes.push_back(0);
    return image;
}

TEST(WindowIcon, TheLargestImageOfTheIconFileIsTheWindowIcon)
{
    exe::IconFile icon;
    // The largest stands in the middle, so taking the first or the last image would fail.
    icon.images = {PngImage(16, 0xFFFF0000u), PngImage(48, 0xFF00FF00u), PngImage(32, 0xFF0000FFu)};
    const std::optional<gfx::Image> image = LargestIconImage(exe::WriteIconFile(icon));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 48);
    EXPECT_EQ(image->PixelArgb(10, 10), 0xFF00FF00u);

    exe::IconFile bitmap;
    bitmap.images = {BitmapImage(8, 0xFF102030u), BitmapImage(32, 0xFF405060u)};
    const std::optional<gfx::Image> decoded = LargestIconImage(exe::WriteIconFile(bitmap));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->w, 32);
    EXPECT_EQ(decoded->h, 32);
    EXPECT_EQ(decoded->PixelArgb(3, 30), 0xFF405060u);
}

TEST(WindowIcon, ABadIconGivesNoIcon)
{
    EXPECT_FALSE(LargestIconImage({}));
    EXPECT_FALSE(LargestIconImage({0, 0, 1, 0, 1, 0}));
    exe::IconFile garbage;
    exe::IconImage junk;
    junk.width = junk.height = 16;
    // Too short for a PNG signature or a bitmap header.
    junk.bytes = {1, 2, 3, 4, 5};
    garbage.images = {junk};
    EXPECT_FALSE(LargestIconImage(exe::WriteIconFile(garbage)));
}

} // namespace
