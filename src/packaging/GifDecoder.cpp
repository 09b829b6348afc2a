/*
 * Decodes a GIF held in memory into frames of palette indices, using giflib. DecodeGif opens the
 * data through ReadMemory, then walks the records in file order: a graphic control block is
 * remembered until the next image, and ReadFrame combines it with that image's descriptor and
 * lines. One pixel budget is shared by all frames and shrinks with each. The canvas size and
 * global palette must be known before the first frame, because ReadFrame clips against the one and
 * falls back on the other.
 */
#include "packaging/GifDecoder.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct MemoryInput
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

// The giflib read callback. It hands out at most what is left and returns the count, so a short or
// zero result is how giflib learns that the data has ended. `at` never passes `size`, which keeps
// the subtraction from wrapping.
int ReadMemory(GifFileType* gif, GifByteType* buffer, int length)
{
    auto* input = static_cast<MemoryInput*>(gif->UserData);
    if (length <= 0) return 0;
    const size_t count = std::min(static_cast<size_t>(length), input->size - input->at);
    // An empty input may come without any bytes at all (a null pointer): nothing is copied then.
    if (count == 0) return 0;
    std::memcpy(buffer, input->data + input->at, count);
    input->at += count;
    return static_cast<int>(count);
}

// Lets the unique_ptr in DecodeGif close the handle on every early return. The close error is
// dropped, since the frames have been read or given up by then.
struct GifCloser
{
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Flattens the colour map to three bytes per entry, so entry n starts at n * 3. An empty result
// means that there is no table, which ReadFrame and PaletteOf rely on.
std::vector<uint8_t> Palette(const ColorMapObject* map)
{
    std::vector<uint8_t> colours;
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0) return colours;
    colours.reserve(static_cast<size_t>(map->ColorCount) * 3);
    for (int i = 0; i < map->ColorCount; ++i) {
        colours.push_back(map->Colors[i].Red);
        colours.push_back(map->Colors[i].Green);
        colours.push_back(map->Colors[i].Blue);
    }
    return colours;
}

GifDisposal Disposal(int mode)
{
    switch (mode) {
    case DISPOSE_DO_NOT: return GifDisposal::DoNotRemove;
    case DISPOSE_BACKGROUND: return GifDisposal::RestoreBackground;
    case DISPOSE_PREVIOUS: return GifDisposal::RestorePrevious;
    default: return GifDisposal::Unspecified;
    }
}

std::string Damaged(const GifFileType* gif)
{
    const char* reason = GifErrorString(gif->Error);
    return std::string("The GIF file is damaged or cut short") + (reason != nullptr ? std::string(" (") + reason + ")" : "") +
           ".";
}

// The file's row of each line as it arrives: interlaced frames send rows 0, 8, 16..., then 4, 12...,
// then 2, 6..., then 1, 3...
std::vector<int> RowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    // For 10 interlaced rows the passes give 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9: each row
    // exactly once. In a short frame some passes add nothing.
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    return rows;
}

bool ReadFrame(GifFileType* gif, const DecodedGif& out, const GraphicsControlBlock& control, GifFrame& frame,
               uint64_t& pixelsLeft, std::string& error)
{
    const GifImageDesc& desc = gif->Image;
    frame.x = desc.Left;
    frame.y = desc.Top;
    frame.w = desc.Width;
    frame.h = desc.Height;
    if (frame.w <= 0 || frame.h <= 0) {
        error = "A frame of the GIF file has no pixels.";
        return false;
    }
    frame.palette = Palette(desc.ColorMap);
    // A frame needs a table of its own or the global one; without either its indices would have no
    // colours.
    if (frame.palette.empty() && out.globalPalette.empty()) {
        error = "A frame of the GIF file has no colour table.";
        return false;
    }
    frame.transparentIndex = control.TransparentColor;
    // GIF delays are in hundredths of a second, so a delay of 10 becomes 100 ms.
    frame.delayMs = control.DelayTime * 10;
    frame.disposal = Disposal(control.DisposalMode);

    const int left = std::clamp(frame.x, 0, out.width);
    const int top = std::clamp(frame.y, 0, out.height);
    // The sum is made in 64 bits so that position plus size cannot overflow. On a canvas 100 wide,
    // a frame at x 90 with width 20 keeps columns 90 to 99, a clipW of 10; one at x 120 has both
    // edges clamped to 100 and keeps none.
    const int right = static_cast<int>(std::clamp<int64_t>(int64_t(frame.x) + frame.w, 0, out.width));
    const int bottom = static_cast<int>(std::clamp<int64_t>(int64_t(frame.y) + frame.h, 0, out.height));
    frame.clipX = left;
    frame.clipY = top;
    frame.clipW = std::max(0, right - left);
    frame.clipH = std::max(0, bottom - top);
    const uint64_t kept = uint64_t(frame.clipW) * uint64_t(frame.clipH);
    // Checked before the indices are allocated, so a frame beyond the budget costs no memory for
    // its pixels.
    if (kept > pixelsLeft) {
        error = "The frames of the GIF animation hold more pixels than an import takes.";
        return false;
    }
    pixelsLeft -= kept;
    frame.indices.assign(static_cast<size_t>(frame.clipW) * frame.clipH, 0);

    // Every line is decoded to keep the code stream in step; only the part inside the canvas is kept.
    std::vector<GifPixelType> line(static_cast<size_t>(frame.w));
    for (int row : RowOrder(frame.h, desc.Interlace)) {
        if (DGifGetLine(gif, line.data(), frame.w) != GIF_OK) {
            error = Damaged(gif);
            return false;
        }
        // Lines arrive in file order, which differs from picture order when interlaced, so each is
        // placed by its row number.
        const int y = frame.y + row;
        // The clipW test also protects the copy below: for a frame wholly to the right of the
        // canvas, `left - frame.x` is negative and must not be used as an index.
        if (y < top || y >= bottom || frame.clipW == 0) continue;
        std::memcpy(&frame.indices[static_cast<size_t>(y - top) * frame.clipW], &line[static_cast<size_t>(left - frame.x)],
                    static_cast<size_t>(frame.clipW));
    }
    return true;
}

} // namespace

bool DecodeGif(const uint8_t* data, size_t size, const GifLimits& limits, DecodedGif& out, std::string& error,
               const std::function<bool()>& keepGoing)
{
    out = DecodedGif();
    error.clear();
    // Declared before the handle so that it outlives it: giflib keeps a pointer to it for its
    // reads. Null data counts as empty, whatever size was given.
    MemoryInput input{data, data == nullptr ? 0 : size, 0};
    int openError = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&input, ReadMemory, &openError));
    if (!gif) {
        error = "The file is not a readable GIF file.";
        return false;
    }
    out.width = gif->SWidth;
    out.height = gif->SHeight;
    if (out.width <= 0 || out.height <= 0) {
        error = "The GIF file declares an empty picture.";
        return false;
    }
    if (out.width > limits.maxSide || out.height > limits.maxSide) {
        error = "The GIF picture is " + std::to_string(out.width) + " x " + std::to_string(out.height) +
                " pixels, larger than the " + std::to_string(limits.maxSide) + " pixels per side a texture may have.";
        return false;
    }
    out.globalPalette = Palette(gif->SColorMap);
    // The whole three-byte entry must lie in the table: index 255 of 256 colours ends at byte 767
    // of 768. Otherwise the background stays black.
    if (gif->SBackGroundColor >= 0 && static_cast<size_t>(gif->SBackGroundColor) * 3 + 2 < out.globalPalette.size())
        std::memcpy(out.background, &out.globalPalette[static_cast<size_t>(gif->SBackGroundColor) * 3], 3);

    uint64_t pixelsLeft = limits.maxFramePixels;
    GraphicsControlBlock control{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) != GIF_OK) {
            error = Damaged(gif.get());
            return false;
        }
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK) {
                error = Damaged(gif.get());
                return false;
            }
            // The first byte of a block is its length and the content follows it. A control block
            // needs four bytes; a shorter one is ignored and the defaults stay.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                DGifExtensionToGCB(block[0], block + 1, &control);
            // The remaining sub-blocks are read to their end, because the next record starts only
            // after them.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK) {
                    error = Damaged(gif.get());
                    return false;
                }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) != GIF_OK) {
            error = Damaged(gif.get());
            return false;
        }
        // Tested before the frame is read: with a limit of 4096, the 4097th image is refused.
        if (out.frames.size() >= limits.maxFrames) {
            error = "The GIF animation has more than " + std::to_string(limits.maxFrames) +
                    " frames, more than an import takes.";
            return false;
        }
        GifFrame frame;
        if (!ReadFrame(gif.get(), out, control, frame, pixelsLeft, error)) return false;
        out.frames.push_back(std::move(frame));
        if (keepGoing && !keepGoing()) {
            // The empty message marks a stop asked for by the caller, as opposed to a failure.
            error.clear();
            return false;
        }
        // A graphic control block applies to the one image that follows it.
        control = GraphicsControlBlock{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    }
    if (out.frames.empty()) {
        error = "The GIF file holds no picture.";
        return false;
    }
    return true;
}
