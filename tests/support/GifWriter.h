#pragma once
// GIF files for tests and benchmarks, written through giflib: any canvas, palette, frame rectangle (also
// outside the canvas), disposal, delay and transparent index, so that every case the import meets can be made.
#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace giftest {

using Rgb = std::array<uint8_t, 3>;

struct Frame
{
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<uint8_t> indices; // w * h palette indices
    int delayCs = 10;             // hundredths of a second
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparent = NO_TRANSPARENT_COLOR;
    bool interlace = false;
    std::vector<Rgb> palette; // a local palette when not empty
};

struct Gif
{
    int w = 0, h = 0;
    int background = 0;
    std::vector<Rgb> palette;
    std::vector<Frame> frames;
};

// A frame of one index everywhere.
inline Frame Solid(int x, int y, int w, int h, uint8_t index)
{
    Frame frame;
    frame.x = x;
    frame.y = y;
    frame.w = w;
    frame.h = h;
    frame.indices.assign(static_cast<size_t>(w) * h, index);
    return frame;
}

// The walking figure of the import tests: a 100 x 80 canvas, 7 frames of 100 ms in red (200, 0, 0) with a
// transparent strip ten pixels wide on the left.
inline Gif WalkingFigure()
{
    Gif gif{100, 80, 0, {{1, 2, 3}, {200, 0, 0}}, {}};
    for (int k = 0; k < 7; ++k) {
        Frame frame = Solid(0, 0, 100, 80, 1);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 10; ++x) frame.indices[static_cast<size_t>(y) * 100 + x] = 0;
        frame.transparent = 0;
        gif.frames.push_back(frame);
    }
    return gif;
}

// A palette of the given colours padded to a power of two.
inline ColorMapObject* MakeMap(const std::vector<Rgb>& colours)
{
    int count = 2;
    while (count < static_cast<int>(colours.size())) count *= 2;
    std::vector<GifColorType> entries(static_cast<size_t>(count), GifColorType{0, 0, 0});
    for (size_t i = 0; i < colours.size(); ++i) entries[i] = GifColorType{colours[i][0], colours[i][1], colours[i][2]};
    return GifMakeMapObject(count, entries.data());
}

inline std::vector<uint8_t> Encode(const Gif& gif)
{
    std::vector<uint8_t> bytes;
    auto write = [](GifFileType* file, const GifByteType* data, int length) {
        auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
        out->insert(out->end(), data, data + length);
        return length;
    };
    int error = 0;
    GifFileType* file = EGifOpen(&bytes, write, &error);
    if (file == nullptr) return {};
    // Frame by frame, as giflib's EGifSpew would write them from saved images, without keeping them all (a test
    // writes 100,000 frames) and without what the saved images leak: EGifPutImageDesc drops the copy of the last
    // local palette when a frame without one follows, so that copy is freed here first.
    auto fail = [&] {
        EGifCloseFile(file, &error);
        return std::vector<uint8_t>();
    };
    auto withMap = [](const std::vector<Rgb>& colours, auto put) {
        ColorMapObject* map = colours.empty() ? nullptr : MakeMap(colours);
        const bool ok = put(map);
        GifFreeMapObject(map);
        return ok;
    };
    EGifSetGifVersion(file, true);
    if (!withMap(gif.palette, [&](ColorMapObject* map) {
            return EGifPutScreenDesc(file, gif.w, gif.h, 8, gif.background, map) == GIF_OK;
        }))
        return fail();
    std::vector<GifPixelType> row;
    for (const Frame& frame : gif.frames) {
        GraphicsControlBlock control{frame.disposal, false, frame.delayCs, frame.transparent};
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK) return fail();
        if (frame.palette.empty() && file->Image.ColorMap != nullptr) {
            GifFreeMapObject(file->Image.ColorMap);
            file->Image.ColorMap = nullptr;
        }
        if (!withMap(frame.palette, [&](ColorMapObject* map) {
                return EGifPutImageDesc(file, frame.x, frame.y, frame.w, frame.h, frame.interlace, map) == GIF_OK;
            }))
            return fail();
        // The rows go out in the order the file keeps them: an interlaced frame's in pass order.
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        row.assign(static_cast<size_t>(frame.w), 0);
        for (int pass = 0; pass < (frame.interlace ? 4 : 1); ++pass)
            for (int y = frame.interlace ? starts[pass] : 0; y < frame.h; y += frame.interlace ? steps[pass] : 1) {
                if (!frame.indices.empty())
                    std::memcpy(row.data(), &frame.indices[static_cast<size_t>(y) * frame.w], static_cast<size_t>(frame.w));
                if (EGifPutLine(file, row.data(), frame.w) != GIF_OK) return fail();
            }
    }
    if (EGifCloseFile(file, &error) != GIF_OK) return {};
    return bytes;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace giftest
