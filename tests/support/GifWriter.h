#pragma once
// GIF files for tests and benchmarks, written through giflib: any canvas, palette, frame rectangle (also
// outside the canvas), disposal, delay and transparent index, so that every case the import meets can be made.
#include <gif_lib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <cstdlib>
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
    file->SWidth = gif.w;
    file->SHeight = gif.h;
    file->SColorResolution = 8;
    file->SBackGroundColor = gif.background;
    file->SColorMap = gif.palette.empty() ? nullptr : MakeMap(gif.palette);
    for (const Frame& frame : gif.frames) {
        SavedImage* image = GifMakeSavedImage(file, nullptr);
        image->ImageDesc.Left = frame.x;
        image->ImageDesc.Top = frame.y;
        image->ImageDesc.Width = frame.w;
        image->ImageDesc.Height = frame.h;
        image->ImageDesc.Interlace = frame.interlace;
        image->ImageDesc.ColorMap = frame.palette.empty() ? nullptr : MakeMap(frame.palette);
        image->RasterBits = static_cast<GifByteType*>(std::malloc(frame.indices.size() + 1));
        // Spew writes the rows as stored: an interlaced frame keeps them in the file's pass order.
        std::vector<int> rows;
        const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (frame.interlace ? 4 : 1); ++pass)
            for (int y = frame.interlace ? starts[pass] : 0; y < frame.h; y += frame.interlace ? steps[pass] : 1)
                rows.push_back(y);
        for (size_t i = 0; i < rows.size() && !frame.indices.empty(); ++i)
            std::memcpy(image->RasterBits + i * frame.w, &frame.indices[static_cast<size_t>(rows[i]) * frame.w],
                        static_cast<size_t>(frame.w));
        GraphicsControlBlock control{frame.disposal, false, frame.delayCs, frame.transparent};
        EGifGCBToSavedExtension(&control, file, file->ImageCount - 1);
    }
    // Spew writes the whole file and closes it.
    if (EGifSpew(file) != GIF_OK) return {};
    return bytes;
}

inline void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

} // namespace giftest
