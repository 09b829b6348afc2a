// Picture files whose header announces more than the file holds: refused by the size query and the decoder
// before anything of the announced size is allocated; complete files of the same layouts still decode.
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    v[at] = uint8_t(x);
    v[at + 1] = uint8_t(x >> 8);
}

void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x)
{
    Put16(v, at, x);
    Put16(v, at + 2, x >> 16);
}

// A true-colour TGA header (type 2 uncompressed, 10 run-length) of w x h at 32 bits.
std::vector<uint8_t> Tga(int type, int w, int h)
{
    std::vector<uint8_t> v(18, 0);
    v[2] = uint8_t(type);
    Put16(v, 12, uint32_t(w));
    Put16(v, 14, uint32_t(h));
    v[16] = 32;
    v[17] = 0x28; // top-left origin, 8 alpha bits
    return v;
}

std::vector<uint8_t> TgaPixels(int w, int h)
{
    std::vector<uint8_t> v = Tga(2, w, h);
    for (int i = 0; i < w * h; ++i) v.insert(v.end(), {0x10, 0x20, 0x30, 0xFF});
    return v;
}

// Run-length TGA: each row one run packet of one colour.
std::vector<uint8_t> TgaRuns(int w, int h)
{
    std::vector<uint8_t> v = Tga(10, w, h);
    for (int y = 0; y < h; ++y) v.insert(v.end(), {uint8_t(0x80 | (w - 1)), 0x10, 0x20, 0x30, 0xFF});
    return v;
}

// A 24-bit uncompressed BMP of w x h with its rows.
std::vector<uint8_t> Bmp(int w, int h)
{
    const uint32_t stride = (uint32_t(w) * 3 + 3) / 4 * 4;
    std::vector<uint8_t> v(54 + stride * uint32_t(h), 0x40);
    v[0] = 'B';
    v[1] = 'M';
    Put32(v, 2, uint32_t(v.size()));
    Put32(v, 10, 54);
    Put32(v, 14, 40);
    Put32(v, 18, uint32_t(w));
    Put32(v, 22, uint32_t(h));
    Put16(v, 26, 1);
    Put16(v, 28, 24);
    Put32(v, 30, 0);
    return v;
}

// A DDS header of w x h in DXT1, followed by `payload` bytes of blocks.
std::vector<uint8_t> Dds(int w, int h, size_t payload)
{
    std::vector<uint8_t> v(128 + payload, 0);
    std::memcpy(v.data(), "DDS ", 4);
    Put32(v, 4, 124);
    Put32(v, 12, uint32_t(h));
    Put32(v, 16, uint32_t(w));
    Put32(v, 76, 32);
    Put32(v, 80, 0x4);
    std::memcpy(&v[84], "DXT1", 4);
    return v;
}

// A GIF header announcing w x h with a tiny image block.
std::vector<uint8_t> Gif(int w, int h)
{
    std::vector<uint8_t> v = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF};
    Put16(v, 6, uint32_t(w));
    Put16(v, 8, uint32_t(h));
    const std::vector<uint8_t> image = {0x2C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0x44, 0x01, 0, 0x3B};
    v.insert(v.end(), image.begin(), image.end());
    Put16(v, 19 + 5, uint32_t(w));
    Put16(v, 19 + 7, uint32_t(h));
    return v;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> v, size_t bytes)
{
    v.resize(v.size() - bytes);
    return v;
}

} // namespace

TEST(ImageLimits, AnnouncedSizesThatTheFileCannotHoldAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    const Case cases[] = {
        {"tga complete", TgaPixels(4, 3), true},
        {"tga one byte short", Cut(TgaPixels(4, 3), 1), false},
        {"tga header only, 65535 x 4095", Cut(Tga(2, 65535, 4095), 0), false},
        {"tga header and ten bytes, 256 x 256", [] { auto v = Tga(2, 256, 256); v.resize(28, 0); return v; }(), false},
        {"tga runs complete", TgaRuns(8, 4), true},
        {"tga runs one row short", Cut(TgaRuns(8, 4), 5), false},
        {"tga runs header only, 4000 x 4000", Tga(10, 4000, 4000), false},
        {"bmp complete", Bmp(5, 3), true},
        {"bmp one row short", Cut(Bmp(5, 3), 16), false},
        {"dds complete", Dds(8, 8, 4 * 8), true},
        {"dds header only, 16384 x 16384", Dds(16384, 16384, 0), false},
        {"dds one block short", Dds(8, 8, 3 * 8), false},
        {"gif 2 x 2", Gif(2, 2), true},
        {"gif 16000 x 16000 in 35 bytes", Gif(16000, 16000), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<gfx::Size> info = gfx::ImageInfo(c.bytes.data(), c.bytes.size());
        const std::optional<gfx::Image> image = gfx::DecodeImage(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(info.has_value(), c.ok);
        EXPECT_EQ(image.has_value(), c.ok);
        if (c.ok && image) {
            EXPECT_EQ(info->w, image->w);
            EXPECT_EQ(info->h, image->h);
        }
    }
}

TEST(ImageLimits, ACompleteTgaDecodesItsPixels)
{
    const std::vector<uint8_t> bytes = TgaPixels(2, 2);
    const std::optional<gfx::Image> image = gfx::DecodeImage(bytes.data(), bytes.size());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->PixelArgb(1, 1), 0xFF302010u);
}
