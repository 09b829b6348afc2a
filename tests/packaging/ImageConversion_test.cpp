// Image conversion for the image import: animated GIFs laid out as sprite sheets with their animation
// (frame stacking by disposal, clipping, limits), still pictures converted, thumbnails and header-only sizes.
#include "engine/assets/hcAnimation.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcAnimationPlayback.h"
#include "packaging/GifDecoder.h"
#include "packaging/ImageConversion.h"
#include "packaging/SpriteSheet.h"
#include "support/GifWriter.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

using giftest::Rgb;

// A scratch folder inside the test program's temporary folder.
fs::path Scratch(const std::string& name)
{
    const fs::path path = fs::temp_directory_path() / ("images-" + name);
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

std::vector<uint8_t> ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

gfx::Image Decode(const std::vector<uint8_t>& bytes)
{
    std::optional<gfx::Image> image = gfx::DecodeImage(bytes.data(), bytes.size());
    EXPECT_TRUE(image.has_value());
    return image.value_or(gfx::Image{});
}

Rgb At(const gfx::Image& image, int x, int y)
{
    const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * image.w + x) * 4];
    return {p[0], p[1], p[2]};
}

void WritePicture(const fs::path& path, int w, int h, const char* kind, uint8_t alpha = 255)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = uint8_t(i / 4 % 251);
        rgba[i + 1] = 90;
        rgba[i + 2] = 30;
        rgba[i + 3] = alpha;
    }
    const std::string name = path.string();
    const std::string type = kind;
    if (type == "png") stbi_write_png(name.c_str(), w, h, 4, rgba.data(), w * 4);
    if (type == "jpg") stbi_write_jpg(name.c_str(), w, h, 4, rgba.data(), 90);
    if (type == "bmp") stbi_write_bmp(name.c_str(), w, h, 4, rgba.data());
    if (type == "tga") stbi_write_tga(name.c_str(), w, h, 4, rgba.data());
}

const std::vector<Rgb> kPalette = {{1, 2, 3},   {200, 0, 0},   {0, 200, 0}, {0, 0, 200},
                                   {200, 200, 0}, {0, 200, 200}, {90, 90, 90}, {250, 250, 250}};

// The walking figure: a 100 x 80 canvas, 7 frames of 100 ms; each frame paints the whole canvas with its own
// colour except a 10 pixel wide transparent strip on the left.
giftest::Gif Walk()
{
    giftest::Gif gif{100, 80, 0, kPalette, {}};
    for (int k = 0; k < 7; ++k) {
        giftest::Frame frame = giftest::Solid(0, 0, 100, 80, uint8_t(1 + k));
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 10; ++x) frame.indices[size_t(y) * 100 + x] = 0;
        frame.transparent = 0;
        frame.delayCs = 10;
        gif.frames.push_back(frame);
    }
    return gif;
}

struct Sheet
{
    gfx::Image image;
    hcAnimation animation;
    bool ok = false;
    std::string error;
};

void Convert(const giftest::Gif& gif, Sheet& sheet, int maxSide = kMaxSheetSide, uint64_t maxPixels = UINT64_MAX)
{
    const std::vector<uint8_t> bytes = giftest::Encode(gif);
    DecodedGif decoded;
    GifLimits limits;
    if (!DecodeGif(bytes.data(), bytes.size(), limits, decoded, sheet.error)) return;
    std::optional<SpriteSheet> made = ConvertAnimationToSheet(decoded, sheet.animation, maxSide, sheet.error, maxPixels);
    if (!made) return;
    sheet.image = made->image;
    sheet.ok = true;
}

} // namespace

TEST(SpriteSheetLayout, CellsFillRowsOfTheSearchedWidth)
{
    struct Case
    {
        int w, h;
        size_t count;
        int width, height; // 0: refused
    };
    const Case cases[] = {
        {100, 80, 7, 500, 160}, {32, 32, 16, 512, 32}, {300, 20, 3, 300, 60}, {320, 240, 100, 3840, 2160},
        {1, 1, 100000, 2048, 49},  {0, 10, 3, 0, 0},      {10, 0, 3, 0, 0},     {10, 10, 0, 0, 0},
        {3000, 3000, 5, 0, 0}, // 15000 wide: beyond the texture limit
    };
    for (const Case& c : cases) {
        const std::optional<SheetLayout> layout = LayOutSheet(c.w, c.h, c.count, kMaxSheetSide);
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " * " + std::to_string(c.count));
        if (c.width == 0) {
            EXPECT_FALSE(layout.has_value());
            continue;
        }
        ASSERT_TRUE(layout.has_value());
        EXPECT_EQ(layout->width, c.width);
        EXPECT_EQ(layout->height, c.height);
    }
}

TEST(SpriteSheet, AnimatedGifBecomesCellsWithFrameTimesAndKeyedTransparency)
{
    const fs::path folder = Scratch("walk");
    giftest::WriteFile((folder / "Walk.gif").string(), giftest::Encode(Walk()));
    hcAnimation animation;
    ConvertedImage out;
    size_t frames = 0;
    std::string error;
    // JPEG is asked for, but the sheet holds the colour key: it is written as PNG.
    ASSERT_TRUE(ConvertGifToSheet((folder / "Walk.gif").string(), ImageFormat::Jpeg, animation, out, frames, error)) << error;
    EXPECT_EQ(frames, 7u);
    EXPECT_EQ(out.format, ImageFormat::Png);
    EXPECT_TRUE(out.keptTransparency);
    EXPECT_EQ(out.width, 500);
    EXPECT_EQ(out.height, 160);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(out.bytes.data()) + 1, 3), "PNG");

    gfx::Image sheet = Decode(out.bytes);
    ASSERT_EQ(sheet.w, 500);
    ASSERT_EQ(sheet.h, 160);
    for (int k = 0; k < 7; ++k) {
        const int cx = (k % 5) * 100, cy = (k / 5) * 80;
        EXPECT_EQ(At(sheet, cx + 50, cy + 40), kPalette[size_t(1 + k)]) << "frame " << k;
        EXPECT_EQ(At(sheet, cx + 3, cy + 70), (Rgb{255, 0, 255})) << "frame " << k;
    }
    EXPECT_EQ(At(sheet, 450, 120), (Rgb{0, 0, 0})); // the unused cells stay black

    // The markup the library gets, read back as the engine reads it: at 0.35 s frame 3 is shown.
    hcXML xml("Animation");
    animation.Save(&xml);
    EXPECT_NE(xml.ToString().find("<Frame rect=\"300,0,100,80\" time=\"0.1\""), std::string::npos) << xml.ToString();
    hcAnimation loaded;
    ASSERT_TRUE(loaded.Load(&xml));
    hcAnimationPlayback playback;
    playback.SetAnimation(&loaded);
    playback.SelectSequence(loaded.GetDefaultSequence(), true);
    playback.Advance(0.35f);
    EXPECT_EQ(playback.GetFrame(), 3);
    hcRect rect;
    ASSERT_TRUE(playback.GetFrameRect(rect));
    EXPECT_EQ(rect, (hcRect{300, 0, 400, 80}));
    EXPECT_EQ(At(sheet, rect.left + 50, rect.top + 40), kPalette[4]);
    // The engine's texture loader keys magenta out: the strip reads back with alpha 0.
    gfx::ApplyColorKey(sheet, 0xFFFF00FF);
    EXPECT_EQ(sheet.rgba[(size_t(10) * 500 + rect.left + 3) * 4 + 3], 0);
    EXPECT_EQ(sheet.rgba[(size_t(10) * 500 + rect.left + 50) * 4 + 3], 255);
}

TEST(SpriteSheet, DisposalsUndoOnlyThePreviousFramesRectangle)
{
    // 4 x 4 canvas: frame 0 covers it in red, frame 1 paints green into (0,0)-(2,2) and disposes by the case's
    // method, frame 2 paints one blue pixel at (3,3). Cell 2 shows what frame 1's disposal left.
    struct Case
    {
        const char* name;
        int disposal;
        Rgb corner; // cell 2 at (0,0)
    };
    const Rgb red = kPalette[1], green = kPalette[2], background = kPalette[6];
    const Case cases[] = {
        {"unspecified leaves the frame", DISPOSAL_UNSPECIFIED, green},
        {"do not remove", DISPOSE_DO_NOT, green},
        {"background clears only its rectangle", DISPOSE_BACKGROUND, background},
        {"previous restores what was under it", DISPOSE_PREVIOUS, red},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        giftest::Gif gif{4, 4, 6, kPalette, {}};
        gif.frames.push_back(giftest::Solid(0, 0, 4, 4, 1));
        gif.frames.back().disposal = DISPOSE_DO_NOT;
        gif.frames.push_back(giftest::Solid(0, 0, 2, 2, 2));
        gif.frames.back().disposal = c.disposal;
        gif.frames.push_back(giftest::Solid(3, 3, 1, 1, 3));
        Sheet sheet;
        Convert(gif, sheet);
        ASSERT_TRUE(sheet.ok) << sheet.error;
        // Cells are 4 wide, side by side: cell 2 starts at x = 8.
        EXPECT_EQ(At(sheet.image, 4, 0), green);
        EXPECT_EQ(At(sheet.image, 8, 0), c.corner);
        EXPECT_EQ(At(sheet.image, 8 + 2, 2), red); // outside frame 1's rectangle nothing is undone
        EXPECT_EQ(At(sheet.image, 8 + 3, 3), kPalette[3]);
    }
}

TEST(SpriteSheet, TransparentPixelsShowThePreviousFrameAndFramesAreClippedToTheirCell)
{
    giftest::Gif gif{4, 4, 0, kPalette, {}};
    gif.frames.push_back(giftest::Solid(0, 0, 4, 4, 1)); // opaque: no colour key anywhere
    giftest::Frame holes = giftest::Solid(0, 0, 4, 4, 2);
    holes.transparent = 5;
    holes.indices[0] = 5;
    gif.frames.push_back(holes);
    // Reaches 3 pixels past the right and bottom edges: only (2..3, 2..3) is inside.
    gif.frames.push_back(giftest::Solid(2, 2, 5, 5, 3));
    // Entirely outside the canvas.
    gif.frames.push_back(giftest::Solid(40, 0, 2, 2, 4));
    Sheet sheet;
        Convert(gif, sheet);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    ASSERT_EQ(sheet.image.w, 256); // 64 cells of 4 pixels in the first row
    EXPECT_EQ(At(sheet.image, 4, 0), kPalette[1]); // the hole shows frame 0
    EXPECT_EQ(At(sheet.image, 5, 0), kPalette[2]);
    EXPECT_EQ(At(sheet.image, 11, 3), kPalette[3]);
    EXPECT_EQ(At(sheet.image, 12, 3), kPalette[2]); // cell 3 starts as cell 2 shows: nothing spilled into it
    EXPECT_EQ(At(sheet.image, 12, 0), kPalette[1]);
    for (int x = 0; x < sheet.image.w; ++x)
        for (int y = 0; y < sheet.image.h; ++y) ASSERT_NE(At(sheet.image, x, y), (Rgb{255, 0, 255}));
}

// A frame whose rectangle lies beside or below the canvas (its rows or its columns overlapping it) keeps no
// pixels: whatever its disposal, its cell and the next one show the frame before it.
TEST(SpriteSheet, FramesBesideOrBelowTheCanvasPaintAndRestoreNothing)
{
    struct Case
    {
        int x, y;
    };
    for (const Case c : {Case{4, 0}, Case{0, 4}, Case{9, 9}})
        for (int disposal : {DISPOSAL_UNSPECIFIED, DISPOSE_BACKGROUND, DISPOSE_PREVIOUS}) {
            giftest::Gif gif{4, 4, 0, kPalette, {}};
            gif.frames.push_back(giftest::Solid(0, 0, 4, 4, 1));
            giftest::Frame outside = giftest::Solid(c.x, c.y, 2, 3, 4);
            outside.disposal = disposal;
            gif.frames.push_back(outside);
            gif.frames.push_back(giftest::Solid(0, 0, 1, 1, 2));
            Sheet sheet;
            Convert(gif, sheet);
            ASSERT_TRUE(sheet.ok) << sheet.error;
            for (int cell = 1; cell < 3; ++cell)
                for (int y = 0; y < 4; ++y)
                    for (int x = 0; x < 4; ++x)
                        EXPECT_EQ(At(sheet.image, cell * 4 + x, y), cell == 2 && x == 0 && y == 0 ? kPalette[2] : kPalette[1])
                            << c.x << "," << c.y << " disposal " << disposal << " cell " << cell << " at " << x << "," << y;
        }
}

TEST(SpriteSheet, DeltaEncodedGifsMatchTheReferenceCompositionOnOpaquePixels)
{
    const fs::path folder = Scratch("delta");
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    // Delta frames as an optimiser writes them: small rectangles, unchanged pixels transparent, disposals
    // unspecified and do-not-remove, one interlaced frame and one with its own palette.
    giftest::Gif delta{24, 16, 0, kPalette, {}};
    delta.frames.push_back(giftest::Solid(0, 0, 24, 16, 6));
    for (int k = 1; k < 6; ++k) {
        giftest::Frame frame = giftest::Solid(k * 3, k % 3 * 4, 8, 6, uint8_t(k));
        frame.transparent = 7;
        for (size_t i = 0; i < frame.indices.size(); i += 3) frame.indices[i] = 7;
        frame.disposal = k % 2 == 0 ? DISPOSE_DO_NOT : DISPOSAL_UNSPECIFIED;
        frame.interlace = k == 3;
        if (k == 4) frame.palette = {{9, 9, 9}, {10, 20, 30}, {40, 50, 60}, {70, 80, 90}, {11, 22, 33}, {44, 55, 66}, {1, 1, 1}, {0, 0, 0}};
        delta.frames.push_back(frame);
    }
    files.emplace_back("giflib", giftest::Encode(delta));
    // A real optimised GIF from the ffmpeg program, when it is installed.
    const fs::path made = folder / "testsrc.gif";
    const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=48x32:rate=10 -frames:v 6 \"" +
                                made.string() + "\" </dev/null >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0 && fs::exists(made)) files.emplace_back("ffmpeg", ReadAll(made));

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        DecodedGif decoded;
        std::string error;
        ASSERT_TRUE(DecodeGif(bytes.data(), bytes.size(), GifLimits{}, decoded, error)) << error;
        hcAnimation animation;
        std::optional<SpriteSheet> sheet = ConvertAnimationToSheet(decoded, animation, kMaxSheetSide, error);
        ASSERT_TRUE(sheet.has_value()) << error;
        int* delays = nullptr;
        int w = 0, h = 0, count = 0, channels = 0;
        stbi_uc* reference = stbi_load_gif_from_memory(bytes.data(), int(bytes.size()), &delays, &w, &h, &count, &channels, 4);
        ASSERT_NE(reference, nullptr);
        ASSERT_EQ(size_t(count), decoded.frames.size());
        size_t compared = 0, differing = 0;
        for (int f = 0; f < count; ++f) {
            const hcRect cell = animation.GetDefaultSequence()->GetFrames()[size_t(f)].rect;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const stbi_uc* p = reference + ((size_t(f) * h + y) * w + x) * 4;
                    if (p[3] != 255) continue;
                    ++compared;
                    if (At(sheet->image, cell.left + x, cell.top + y) != Rgb{p[0], p[1], p[2]}) ++differing;
                }
        }
        stbi_image_free(reference);
        std::free(delays);
        EXPECT_GT(compared, size_t(w * h * 2));
        EXPECT_EQ(differing, 0u);
    }
}

TEST(SpriteSheet, BadGifsAreRefusedWithAMessage)
{
    giftest::Gif huge{65535, 65535, 0, kPalette, {giftest::Solid(0, 0, 1, 1, 1), giftest::Solid(0, 0, 1, 1, 2)}};
    giftest::Gif manyFrames{100, 100, 0, kPalette, {}};
    for (int i = 0; i < 100000; ++i) manyFrames.frames.push_back(giftest::Solid(i % 100, 0, 1, 1, 1));
    giftest::Gif noPalette{4, 4, 0, {}, {giftest::Solid(0, 0, 4, 4, 1), giftest::Solid(0, 0, 4, 4, 1)}};
    std::vector<uint8_t> truncated = giftest::Encode(Walk());
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> zeroFrame = giftest::Encode(giftest::Gif{4, 4, 0, kPalette, {giftest::Solid(0, 0, 2, 2, 1)}});
    // The first image descriptor's width (after the 13-byte header, a 24-byte palette and the 8-byte
    // control extension: ',' left top width height) becomes 0.
    zeroFrame[13 + 24 + 8 + 5] = 0;
    zeroFrame[13 + 24 + 8 + 6] = 0;
    const std::vector<uint8_t> notGif = {'G', 'I', 'F', '8', '9', 'a', 1};

    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"65535 x 65535 canvas", giftest::Encode(huge)},
        {"100 000 frames", giftest::Encode(manyFrames)},
        {"no colour table", giftest::Encode(noPalette)},
        {"truncated", truncated},
        {"frame without pixels", zeroFrame},
        {"not a GIF", notGif},
        {"empty", {}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        hcAnimation animation;
        ConvertedImage out;
        size_t frames = 0;
        std::string error;
        EXPECT_FALSE(ConvertGifBytesToSheet(bytes.data(), bytes.size(), ImageFormat::Png, animation, out, frames, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(out.bytes.empty());
    }

    // A sheet beyond the side limit (here 64) is refused by the conversion itself.
    giftest::Gif wide{40, 40, 0, kPalette, {}};
    for (int i = 0; i < 3; ++i) wide.frames.push_back(giftest::Solid(0, 0, 40, 40, 1));
    Sheet sheet;
    Convert(wide, sheet, 64);
    EXPECT_FALSE(sheet.ok);
    EXPECT_NE(sheet.error.find("64 pixels per side"), std::string::npos) << sheet.error;
}

// The import bounds an animation's frame count and its sheet's pixels, and says so.
TEST(SpriteSheet, FrameCountAndSheetPixelsAreBoundedWithAMessage)
{
    giftest::Gif many{1, 1, 0, kPalette, {}};
    for (size_t i = 0; i <= kMaxGifFrames; ++i) many.frames.push_back(giftest::Solid(0, 0, 1, 1, uint8_t(1 + i % 2)));
    const std::vector<uint8_t> bytes = giftest::Encode(many);
    hcAnimation animation;
    ConvertedImage out;
    size_t frames = 0;
    std::string error;
    EXPECT_FALSE(ConvertGifBytesToSheet(bytes.data(), bytes.size(), ImageFormat::Png, animation, out, frames, error));
    EXPECT_NE(error.find("more than " + std::to_string(kMaxGifFrames) + " frames"), std::string::npos) << error;
    many.frames.pop_back();
    const std::vector<uint8_t> fewer = giftest::Encode(many);
    EXPECT_TRUE(ConvertGifBytesToSheet(fewer.data(), fewer.size(), ImageFormat::Png, animation, out, frames, error)) << error;

    // Ten 20 x 20 cells need 4000 pixels and more.
    giftest::Gif big{20, 20, 0, kPalette, {}};
    for (int i = 0; i < 10; ++i) big.frames.push_back(giftest::Solid(0, 0, 20, 20, 1));
    Sheet sheet;
    Convert(big, sheet, kMaxSheetSide, 4000);
    EXPECT_FALSE(sheet.ok);
    EXPECT_NE(sheet.error.find("million pixels"), std::string::npos) << sheet.error;
}

// Frames that paint a small part of a large canvas: the cells are that part, the same for every frame, so a
// tiny file never makes a huge sheet.
TEST(SpriteSheet, CellsAreTheFramesUsedAreaOfTheCanvas)
{
    giftest::Gif gif{4096, 2048, 0, kPalette, {}};
    gif.frames.push_back(giftest::Solid(100, 50, 1, 1, 1));
    gif.frames.push_back(giftest::Solid(101, 52, 1, 1, 2));
    gif.frames.back().disposal = DISPOSE_BACKGROUND;
    gif.frames.push_back(giftest::Solid(3000, 9000, 4, 4, 3)); // below the canvas: paints nothing
    Sheet sheet;
    Convert(gif, sheet);
    ASSERT_TRUE(sheet.ok) << sheet.error;
    const auto& cells = sheet.animation.GetDefaultSequence()->GetFrames();
    ASSERT_EQ(cells.size(), 3u);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].rect.right - cells[i].rect.left, 2) << i;
        EXPECT_EQ(cells[i].rect.bottom - cells[i].rect.top, 3) << i;
    }
    EXPECT_LE(uint64_t(sheet.image.w) * uint64_t(sheet.image.h), 256u * 16u);
    // Cell 0: frame 0 at the used area's top-left; cell 1 adds frame 1 at its bottom-right; cell 2 clears
    // frame 1 back to the empty canvas.
    const Rgb empty = kPalette[0];
    const struct
    {
        size_t cell;
        int x, y;
        Rgb colour;
    } pixels[] = {{0, 0, 0, kPalette[1]}, {0, 1, 2, empty}, {1, 0, 0, kPalette[1]}, {1, 1, 2, kPalette[2]},
                  {2, 0, 0, kPalette[1]}, {2, 1, 2, empty}};
    for (const auto& p : pixels)
        EXPECT_EQ(At(sheet.image, cells[p.cell].rect.left + p.x, cells[p.cell].rect.top + p.y), p.colour)
            << "cell " << p.cell << " at " << p.x << "," << p.y;
}

TEST(StillImages, ConvertedToTheOutputFormatKeepingTransparencyAsPng)
{
    const fs::path folder = Scratch("still");
    WritePicture(folder / "scan.bmp", 30, 20, "bmp");
    giftest::Gif masked{6, 5, 0, kPalette, {giftest::Solid(0, 0, 6, 5, 2)}};
    masked.frames[0].transparent = 2;
    masked.frames[0].indices[7] = 3;
    giftest::WriteFile((folder / "logo.gif").string(), giftest::Encode(masked));
    giftest::Gif opaque{6, 5, 0, kPalette, {giftest::Solid(0, 0, 6, 5, 4)}};
    giftest::WriteFile((folder / "flat.gif").string(), giftest::Encode(opaque));

    struct Case
    {
        const char* file;
        ImageFormat asked;
        ImageFormat written;
        bool kept;
    };
    const Case cases[] = {
        {"scan.bmp", ImageFormat::Png, ImageFormat::Png, false},
        {"scan.bmp", ImageFormat::Jpeg, ImageFormat::Jpeg, false},
        {"flat.gif", ImageFormat::Jpeg, ImageFormat::Jpeg, false},
        {"logo.gif", ImageFormat::Jpeg, ImageFormat::Png, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ConvertedImage out;
        std::string error;
        ASSERT_TRUE(ConvertStillImage((folder / c.file).string(), c.asked, out, error)) << error;
        EXPECT_EQ(out.format, c.written);
        EXPECT_EQ(out.keptTransparency, c.kept);
        const gfx::Image image = Decode(out.bytes);
        EXPECT_EQ(image.w, out.width);
        EXPECT_EQ(image.h, out.height);
        if (c.kept) {
            EXPECT_EQ(image.rgba[3], 0);
            EXPECT_EQ(image.rgba[7 * 4 + 3], 255);
        }
    }
    ConvertedImage out;
    std::string error;
    EXPECT_FALSE(ConvertStillImage((folder / "missing.bmp").string(), ImageFormat::Png, out, error));
    EXPECT_FALSE(error.empty());

    // A PNG whose header declares 100 000 x 100 000 pixels in a few bytes is refused before decoding.
    WritePicture(folder / "bomb.png", 1, 1, "png");
    std::vector<uint8_t> bomb = ReadAll(folder / "bomb.png");
    const uint8_t side[4] = {0x00, 0x01, 0x86, 0xA0};
    std::copy(side, side + 4, bomb.begin() + 16);
    std::copy(side, side + 4, bomb.begin() + 20);
    giftest::WriteFile((folder / "bomb.png").string(), bomb);
    EXPECT_FALSE(LoadStillImage((folder / "bomb.png").string(), error).has_value());
    EXPECT_FALSE(error.empty());
}

TEST(Thumbnails, LongerSideScaledTo96AndOnlyTheExtensionComparedWithoutCase)
{
    const fs::path folder = Scratch("thumbs");
    fs::create_directories(folder / "Pics");
    struct Case
    {
        const char* file;
        const char* kind;
        int w, h;
        int thumbW, thumbH; // 0: no thumbnail
    };
    const Case cases[] = {
        {"Pics/photo.jpg", "jpg", 640, 480, 96, 72}, {"Pics/tall.png", "png", 300, 1200, 24, 96},
        {"Pics/small.bmp", "bmp", 80, 60, 80, 60},   {"Pics/PHOTO.JPG", "jpg", 200, 100, 96, 48},
        {"Pics/Tree.Tga", "tga", 100, 100, 96, 96},  {"Pics/map.dds", "png", 64, 64, 0, 0},
        {"Pics/notes.txt", "png", 64, 64, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        WritePicture(folder / c.file, c.w, c.h, c.kind);
        const fs::path thumbnail = folder / (std::string(c.file) + ".thumb.jpg");
        const bool written = WriteThumbnail((folder / c.file).string(), thumbnail.string());
        EXPECT_EQ(written, c.thumbW != 0);
        if (!written) {
            EXPECT_FALSE(fs::exists(thumbnail));
            continue;
        }
        const std::vector<uint8_t> bytes = ReadAll(thumbnail);
        ASSERT_GE(bytes.size(), 2u);
        EXPECT_EQ(bytes[0], 0xFF); // JPEG
        const std::optional<gfx::Size> size = gfx::ImageInfo(bytes.data(), bytes.size());
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(size->w, c.thumbW);
        EXPECT_EQ(size->h, c.thumbH);
    }
    // A file that does not decode, and a folder that cannot be written, give no thumbnail.
    giftest::WriteFile((folder / "Pics/broken.png").string(), {0x89, 'P', 'N', 'G'});
    EXPECT_FALSE(WriteThumbnail((folder / "Pics/broken.png").string(), (folder / "broken.thumb.jpg").string()));
    EXPECT_FALSE(WriteThumbnail((folder / "Pics/photo.jpg").string(), (folder / "missing/x.thumb.jpg").string()));
}

// The wizard's preview has the conversion's limits: a picture declaring more pixels than conversion takes is
// refused from its header, and what is shown is held at the shown size.
TEST(Previews, FittedToTheShownSizeWithinTheConversionsLimits)
{
    const fs::path folder = Scratch("previews");
    WritePicture(folder / "PHOTO.JPG", 640, 480, "jpg");
    // A header declaring 16384 x 8192 pixels (twice what conversion takes), with no picture behind it.
    const std::vector<uint8_t> huge = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                       0, 0, 0x40, 0, 0, 0, 0x20, 0, 8, 6, 0, 0, 0, 0, 0, 0, 0};
    std::ofstream(folder / "huge.png", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()), std::streamsize(huge.size()));
    const std::optional<gfx::Image> photo = LoadPreviewImage((folder / "PHOTO.JPG").string(), 128, 96);
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->w, 128);
    EXPECT_EQ(photo->h, 96);
    EXPECT_EQ(photo->rgba.size(), size_t(128) * 96 * 4);
    EXPECT_FALSE(LoadPreviewImage((folder / "huge.png").string(), 128, 96).has_value());
    fs::remove_all(folder);
}

TEST(ImageSizes, ReadFromTheHeaderExceptForDds)
{
    const fs::path folder = Scratch("sizes");
    WritePicture(folder / "photo.jpg", 640, 480, "jpg");
    giftest::WriteFile((folder / "logo.gif").string(), giftest::Encode(Walk()));
    WritePicture(folder / "map.dds", 8, 8, "png");
    giftest::WriteFile((folder / "junk.png").string(), {1, 2, 3});
    const std::optional<gfx::Size> photo = ReadImageSize((folder / "photo.jpg").string());
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->w, 640);
    EXPECT_EQ(photo->h, 480);
    const std::optional<gfx::Size> logo = ReadImageSize((folder / "logo.gif").string());
    ASSERT_TRUE(logo.has_value());
    EXPECT_EQ(logo->w, 100);
    EXPECT_FALSE(ReadImageSize((folder / "map.dds").string()).has_value());
    EXPECT_FALSE(ReadImageSize((folder / "junk.png").string()).has_value());
    EXPECT_FALSE(ReadImageSize((folder / "missing.png").string()).has_value());
}
