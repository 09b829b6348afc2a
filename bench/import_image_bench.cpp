// The image import: an animated GIF of 100 frames of 320 x 240 made into a sprite sheet with its animation,
// against giflib decoding the same bytes alone; and the sizes of 500 photos read from their headers (as
// files are queued) against decoding each photo whole.
#include "../tests/support/GifWriter.h"
#include "engine/assets/hcAnimation.h"
#include "packaging/GifDecoder.h"
#include "packaging/ImageConversion.h"
#include "packaging/SpriteSheet.h"

#include <benchmark/benchmark.h>
#include <stb_image_write.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A moving figure: each frame a 120 x 90 rectangle of changing colours over a fixed backdrop, the figure's
// surroundings transparent, as an optimiser leaves unchanged pixels.
const std::vector<uint8_t>& AnimatedGif()
{
    static const std::vector<uint8_t> bytes = [] {
        giftest::Gif gif{320, 240, 0, {}, {}};
        for (int i = 0; i < 256; ++i) gif.palette.push_back({uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
        giftest::Frame backdrop = giftest::Solid(0, 0, 320, 240, 0);
        for (size_t p = 0; p < backdrop.indices.size(); ++p) backdrop.indices[p] = uint8_t(p % 320 / 2 + p / 320 / 3);
        backdrop.disposal = DISPOSE_DO_NOT;
        gif.frames.push_back(backdrop);
        for (int f = 1; f < 100; ++f) {
            giftest::Frame frame = giftest::Solid(f * 2, f, 120, 90, 0);
            for (size_t p = 0; p < frame.indices.size(); ++p) frame.indices[p] = uint8_t((p * 3 + size_t(f) * 11) % 255 + 1);
            for (size_t p = 0; p < frame.indices.size(); p += 5) frame.indices[p] = 0;
            frame.transparent = 0;
            frame.disposal = f % 2 ? DISPOSAL_UNSPECIFIED : DISPOSE_DO_NOT;
            gif.frames.push_back(frame);
        }
        return giftest::Encode(gif);
    }();
    return bytes;
}

struct MemoryInput
{
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

int ReadMemory(GifFileType* gif, GifByteType* out, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    const size_t count = std::min(size_t(length), input->bytes->size() - input->at);
    std::copy_n(input->bytes->data() + input->at, count, out);
    input->at += count;
    return int(count);
}

// The baseline: giflib reading every frame's pixels into memory.
void BM_GiflibDecodeOnly(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = AnimatedGif();
    for (auto _ : state) {
        MemoryInput input{&bytes};
        int error = 0;
        GifFileType* gif = DGifOpen(&input, ReadMemory, &error);
        if (gif == nullptr || DGifSlurp(gif) != GIF_OK) state.SkipWithError("decoding failed");
        benchmark::DoNotOptimize(gif->SavedImages);
        DGifCloseFile(gif, &error);
    }
}

void BM_GifToSpriteSheet(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = AnimatedGif();
    for (auto _ : state) {
        DecodedGif gif;
        std::string error;
        hcAnimation animation;
        if (!DecodeGif(bytes.data(), bytes.size(), GifLimits{}, gif, error)) state.SkipWithError(error.c_str());
        std::optional<SpriteSheet> sheet = ConvertAnimationToSheet(gif, animation, kMaxSheetSide, error);
        if (!sheet) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(sheet->image.rgba.data());
    }
}

// A 72-byte GIF: an 8192 x 4096 canvas with two 1-pixel frames, converted as the import does (decoded,
// laid out, painted and encoded), against the 320 x 240 animation above as the baseline.
void BM_GifTinyFramesOnAHugeCanvas(benchmark::State& state)
{
    giftest::Gif tiny{8192, 4096, 0, {{0, 0, 0}, {200, 0, 0}}, {giftest::Solid(10, 10, 1, 1, 1), giftest::Solid(11, 10, 1, 1, 0)}};
    const std::vector<uint8_t> bytes = giftest::Encode(tiny);
    for (auto _ : state) {
        hcAnimation animation;
        ConvertedImage out;
        size_t frames = 0;
        std::string error;
        if (!ConvertGifBytesToSheet(bytes.data(), bytes.size(), ImageFormat::Png, animation, out, frames, error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.counters["file_bytes"] = double(bytes.size());
}

BENCHMARK(BM_GifTinyFramesOnAHugeCanvas)->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int kPhotos = 500;

struct Photos
{
    Photos()
    {
        folder = fs::temp_directory_path() / ("tessivo_import_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const int w = 640, h = 480;
        std::vector<uint8_t> rgb(size_t(w) * h * 3);
        for (size_t p = 0; p < rgb.size(); ++p) rgb[p] = uint8_t((p * 31 / 7) ^ (p / 1920));
        const std::string first = (folder / "photo0.jpg").string();
        stbi_write_jpg(first.c_str(), w, h, 3, rgb.data(), 90);
        paths.push_back(first);
        for (int i = 1; i < kPhotos; ++i) {
            const fs::path path = folder / ("photo" + std::to_string(i) + ".jpg");
            fs::copy_file(first, path, fs::copy_options::overwrite_existing);
            paths.push_back(path.string());
        }
    }
    ~Photos() { fs::remove_all(folder); }

    fs::path folder;
    std::vector<std::string> paths;
};

Photos& ThePhotos()
{
    static Photos photos;
    return photos;
}

// The baseline: every photo decoded whole to learn its size.
void BM_PhotoSizesByDecoding(benchmark::State& state)
{
    Photos& photos = ThePhotos();
    for (auto _ : state)
        for (const std::string& path : photos.paths) {
            std::string error;
            std::optional<gfx::Image> image = LoadStillImage(path, error);
            if (!image) state.SkipWithError("decoding failed");
            benchmark::DoNotOptimize(image->w);
        }
}

void BM_PhotoSizesFromHeaders(benchmark::State& state)
{
    Photos& photos = ThePhotos();
    for (auto _ : state)
        for (const std::string& path : photos.paths) {
            std::optional<gfx::Size> size = ReadImageSize(path);
            if (!size) state.SkipWithError("no size");
            benchmark::DoNotOptimize(size->w);
        }
}

} // namespace

BENCHMARK(BM_GiflibDecodeOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifToSpriteSheet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoSizesByDecoding)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhotoSizesFromHeaders)->Unit(benchmark::kMillisecond);
