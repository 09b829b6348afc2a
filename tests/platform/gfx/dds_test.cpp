// DDS pictures: uncompressed with channel masks, DXT1 (both colour modes), DXT3 and DXT5 alpha, and
// files that must be refused.
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

void PutDword(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// "DDS " and a header for a w x h picture; the pixel format as given.
std::vector<uint8_t> Header(int w, int h, uint32_t pfFlags, const char* fourCC, uint32_t bits, uint32_t r = 0,
                            uint32_t g = 0, uint32_t b = 0, uint32_t a = 0)
{
    std::vector<uint8_t> v(128, 0);
    std::memcpy(v.data(), "DDS ", 4);
    PutDword(v, 4, 124);
    PutDword(v, 12, uint32_t(h));
    PutDword(v, 16, uint32_t(w));
    PutDword(v, 76, 32);
    PutDword(v, 80, pfFlags);
    if (fourCC) std::memcpy(&v[84], fourCC, 4);
    PutDword(v, 88, bits);
    PutDword(v, 92, r);
    PutDword(v, 96, g);
    PutDword(v, 100, b);
    PutDword(v, 104, a);
    return v;
}

void Append(std::vector<uint8_t>& v, std::initializer_list<uint8_t> bytes) { v.insert(v.end(), bytes); }

} // namespace

TEST(Dds, UncompressedWithMasks)
{
    // 32-bit A8R8G8B8 (bytes B, G, R, A) and 24-bit without alpha.
    auto argb = Header(2, 1, 0x41, nullptr, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
    Append(argb, {0x30, 0x20, 0x10, 0x80, 0xFF, 0x00, 0x00, 0xFF});
    auto img = gfx::DecodeImage(argb.data(), argb.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(0, 0), 0x80102030u);
    EXPECT_EQ(img->PixelArgb(1, 0), 0xFF0000FFu);
    EXPECT_EQ(gfx::ImageInfo(argb.data(), argb.size())->w, 2);

    auto rgb = Header(1, 1, 0x40, nullptr, 16, 0xF800, 0x07E0, 0x001F);
    Append(rgb, {0x1F, 0x00}); // pure blue in 565
    img = gfx::DecodeImage(rgb.data(), rgb.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(0, 0), 0xFF0000FFu);
}

TEST(Dds, Dxt1ColourModes)
{
    // 4x4, c0 = red > c1 = blue: index 0 red, 1 blue.
    auto four = Header(4, 4, 0x4, "DXT1", 0);
    Append(four, {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x55}); // last row: index 1
    auto img = gfx::DecodeImage(four.data(), four.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(0, 0), 0xFFFF0000u);
    EXPECT_EQ(img->PixelArgb(3, 3), 0xFF0000FFu);

    // c0 <= c1: index 3 is transparent black.
    auto three = Header(4, 4, 0x4, "DXT1", 0);
    Append(three, {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0x00, 0x00, 0x00}); // first row: index 3
    img = gfx::DecodeImage(three.data(), three.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(2, 0), 0x00000000u);
    EXPECT_EQ(img->PixelArgb(2, 1), 0xFF0000FFu);
}

TEST(Dds, Dxt3AndDxt5Alpha)
{
    auto dxt3 = Header(4, 4, 0x4, "DXT3", 0);
    Append(dxt3, {0x0F, 0, 0, 0, 0, 0, 0, 0xF0}); // pixel 0 alpha 15, pixel 15 alpha 15, others 0
    Append(dxt3, {0xFF, 0xFF, 0x00, 0x00, 0, 0, 0, 0});
    auto img = gfx::DecodeImage(dxt3.data(), dxt3.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(img->PixelArgb(1, 0) >> 24, 0u);
    EXPECT_EQ(img->PixelArgb(3, 3) >> 24, 255u);

    auto dxt5 = Header(4, 4, 0x4, "DXT5", 0);
    // a0 = 255, a1 = 0; pixel 0 index 1 (0), pixel 1 index 0 (255).
    Append(dxt5, {255, 0, 0x01, 0, 0, 0, 0, 0});
    Append(dxt5, {0x00, 0xF8, 0x00, 0xF8, 0, 0, 0, 0});
    img = gfx::DecodeImage(dxt5.data(), dxt5.size());
    ASSERT_TRUE(img);
    EXPECT_EQ(img->PixelArgb(0, 0), 0x00FF0000u);
    EXPECT_EQ(img->PixelArgb(1, 0), 0xFFFF0000u);
}

TEST(Dds, TruncatedOrUnsupportedFilesAreRefused)
{
    auto truncated = Header(8, 8, 0x4, "DXT1", 0);
    Append(truncated, {0, 0, 0, 0});
    EXPECT_FALSE(gfx::DecodeImage(truncated.data(), truncated.size()));
    auto dx10 = Header(4, 4, 0x4, "DX10", 0);
    dx10.resize(dx10.size() + 64);
    EXPECT_FALSE(gfx::DecodeImage(dx10.data(), dx10.size()));
    auto huge = Header(1 << 20, 1 << 20, 0x40, nullptr, 32, 0xFF0000, 0xFF00, 0xFF);
    EXPECT_FALSE(gfx::DecodeImage(huge.data(), huge.size()));
    EXPECT_FALSE(gfx::ImageInfo(huge.data(), huge.size()));
    const uint8_t shortFile[] = {'D', 'D', 'S', ' ', 1, 2};
    EXPECT_FALSE(gfx::DecodeImage(shortFile, sizeof(shortFile)));
}
