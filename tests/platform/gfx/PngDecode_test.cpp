// PNG files of every colour type, bit depth and interlacing decode to the same pixels through libpng as
// through the general decoder; damaged files are read as the general decoder reads them.
#include "platform/gfx/Image.h"

#include <gtest/gtest.h>
#include <png.h>
#include <stb_image.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// One combination to write. With a palette the tRNS chunk lists alphas for the first entries;
// otherwise it names the one colour that becomes transparent.
struct PngLayout
{
    int colorType;
    int bitDepth;
    bool interlaced;
    bool transparentColour; // a tRNS chunk
};

// libpng hands over the file piece by piece; the io pointer is the vector that WritePng
// registered, so the pieces join up in order.
void AppendBytes(png_structp png, png_bytep data, size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// The vector needs no flushing, but a null callback would make libpng use its own, which expects a
// FILE.
void NoFlush(png_structp) {}

// A 37 x 23 picture of the layout whose samples run through the whole range of the bit depth.
std::vector<uint8_t> WritePng(const PngLayout& layout)
{
    // Neither side is a multiple of 8, so rows below 8 bits end inside a byte and interlace passes
    // meet incomplete blocks.
    const int w = 37, h = 23;
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here. The empty result then fails the caller's check
    // that bytes were written.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, w, h, layout.bitDepth, layout.colorType,
                 layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    const int maxSample = (1 << layout.bitDepth) - 1;
    if (layout.colorType == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[256];
        for (int i = 0; i < 256; ++i) palette[i] = png_color{uint8_t(i * 7), uint8_t(255 - i), uint8_t(i * 3)};
        // Writes just as many entries as the depth can index, 16 at 4 bits, so no sample points
        // outside the palette.
        png_set_PLTE(png, info, palette, maxSample + 1);
        if (layout.transparentColour) {
            png_byte alphas[3] = {0, 128, 200};
            png_set_tRNS(png, info, alphas, 3, nullptr);
        }
    } else if (layout.transparentColour) {
        png_color_16 key{};
        // At 8 bits the key is red 85, green 51, blue 36; grey shares red's value, 85.
        key.red = key.gray = png_uint_16(maxSample / 3);
        key.green = png_uint_16(maxSample / 5);
        key.blue = png_uint_16(maxSample / 7);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // The rows below hold one sample per byte even at 1, 2 or 4 bits, and libpng packs them while
    // writing.
    if (layout.bitDepth < 8) png_set_packing(png);
    if (layout.bitDepth == 16) png_set_swap(png); // rows below hold little-endian samples
    const int channels = png_get_channels(png, info);
    const int bytesPerSample = layout.bitDepth == 16 ? 2 : 1;
    // For 16-bit RGBA this is 37 * 23 * 4 * 2 = 6808 bytes.
    std::vector<uint8_t> rows(size_t(w) * h * channels * bytesPerSample);
    for (size_t i = 0; i < rows.size() / bytesPerSample; ++i) {
        // Every fifth sample is the transparent colour's, so that the colour key is met.
        const int v = i % 5 == 0 ? maxSample / 3 : int((i * 2654435761u) >> 7) & maxSample;
        if (bytesPerSample == 2) {
            rows[i * 2] = uint8_t(v);
            rows[i * 2 + 1] = uint8_t(v >> 8);
        } else {
            rows[i] = uint8_t(v);
        }
    }
    // A pixel is transparent only if all three channels match the key. The pattern above aims at
    // red's value alone, so the first pixel is set whole.
    if (layout.colorType == PNG_COLOR_TYPE_RGB && layout.transparentColour) {
        // One pixel exactly the transparent colour.
        for (int c = 0; c < 3; ++c) {
            const int v = c == 0 ? maxSample / 3 : c == 1 ? maxSample / 5 : maxSample / 7;
            if (bytesPerSample == 2) {
                rows[c * 2] = uint8_t(v);
                rows[c * 2 + 1] = uint8_t(v >> 8);
            } else {
                rows[c] = uint8_t(v);
            }
        }
    }
    // Gives 7 for an interlaced file and 1 otherwise. Each pass gets every row in full, and libpng
    // picks the pixels that belong to it.
    const int passes = png_set_interlace_handling(png);
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < h; ++y) png_write_row(png, &rows[size_t(y) * w * channels * bytesPerSample]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What the general decoder makes of the bytes.
std::optional<gfx::Image> Reference(const std::vector<uint8_t>& bytes)
{
    int w = 0, h = 0, channels = 0;
    // Asks for four channels whatever the file holds, to match the RGBA layout of gfx::Image; the
    // file's own channel count is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    gfx::Image image;
    image.w = w;
    image.h = h;
    image.rgba.assign(pixels, pixels + size_t(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

void ExpectSamePicture(const std::vector<uint8_t>& bytes, const std::string& what)
{
    const std::optional<gfx::Image> expected = Reference(bytes);
    const std::optional<gfx::Image> decoded = gfx::DecodeImage(bytes.data(), bytes.size());
    ASSERT_EQ(expected.has_value(), decoded.has_value()) << what;
    // Both decoders refusing the file counts as agreement, and there are no pixels to compare.
    if (!expected) return;
    EXPECT_EQ(expected->w, decoded->w) << what;
    EXPECT_EQ(expected->h, decoded->h) << what;
    // Compared as a bool so that a failure does not print thousands of bytes.
    EXPECT_TRUE(expected->rgba == decoded->rgba) << what;
}

TEST(PngDecode, EveryLayoutGivesTheGeneralDecodersPixels)
{
    // The depths are those PNG allows for each colour type. With interlacing and tRNS this makes
    // 52 files: 30 without the chunk and 22 with it.
    const struct
    {
        int colorType;
        std::vector<int> depths;
    } kinds[] = {
        {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}},
        {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_RGB, {8, 16}},
        {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
        {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},
    };
    for (const auto& kind : kinds)
        for (int depth : kind.depths)
            for (bool interlaced : {false, true})
                for (bool key : {false, true}) {
                    if (key && (kind.colorType & PNG_COLOR_MASK_ALPHA)) continue; // no tRNS with an alpha channel
                    const PngLayout layout{kind.colorType, depth, interlaced, key};
                    const std::vector<uint8_t> bytes = WritePng(layout);
                    const std::string what = "colour type " + std::to_string(kind.colorType) + ", " +
                                             std::to_string(depth) + " bits" + (interlaced ? ", interlaced" : "") +
                                             (key ? ", tRNS" : "");
                    ASSERT_FALSE(bytes.empty()) << what;
                    ExpectSamePicture(bytes, what);
                }
}

TEST(PngDecode, DamagedFilesAreReadAsTheGeneralDecoderReadsThem)
{
    const std::vector<uint8_t> good = WritePng({PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false});
    // Keeps all the cuts below inside the file.
    ASSERT_GT(good.size(), 60u);

    // A wrong checksum on the header chunk and on the last data chunk: both decoders ignore checksums.
    std::vector<uint8_t> badCrc = good;
    // The signature takes 8 bytes, the chunk's length and type 8 and the header data 13, so byte
    // 29 is the first of its checksum.
    badCrc[8 + 8 + 13] ^= 0x5A;
    // The end chunk has no data and takes 12 bytes; the byte before it is the last of the
    // preceding chunk's checksum.
    const size_t iend = badCrc.size() - 12;
    badCrc[iend - 1] ^= 0xA5;
    ExpectSamePicture(badCrc, "checksums wrong");
    // Needed because the comparison alone would also pass if both decoders refused the file.
    EXPECT_TRUE(gfx::DecodeImage(badCrc.data(), badCrc.size()).has_value());

    // Cut short inside the picture data, and without its end chunk.
    for (size_t cut : {good.size() - 12, good.size() - 40, size_t(60)}) {
        // The first cut removes just the end chunk, the second 28 bytes more. At 60, the signature
        // and header take 33 bytes and the data chunk's length and type 8, which leaves 19 bytes
        // of compressed data.
        const std::vector<uint8_t> shortFile(good.begin(), good.begin() + long(cut));
        ExpectSamePicture(shortFile, "cut at " + std::to_string(cut) + " of " + std::to_string(good.size()));
    }
}

} // namespace
