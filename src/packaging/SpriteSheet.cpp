/*
 * Turns a decoded GIF into one picture with a grid of equal cells, and fills an animation with one
 * sequence whose frames point at those cells. ConvertAnimationToSheet crops to the area the frames
 * use, lets LayOutSheet choose the grid, and then builds each cell from the one before it: copy,
 * undo what the previous frame's disposal asks for, paint the new frame. Frames must therefore be
 * handled in order. The row helpers count on rectangles that lie inside the picture, while
 * CopyImageBlock and FillImageRect check theirs and do nothing when one sticks out.
 */
#include "packaging/SpriteSheet.h"

#include "engine/assets/hcAnimation.h"
#include "packaging/GifDecoder.h"

#include <algorithm>
#include <cstring>

namespace {

// Right and bottom are one past the last pixel, so (0, 0, w, h) is the whole picture and passes.
// An empty rectangle does not.
bool BlockInside(const gfx::Image& image, int left, int top, int right, int bottom)
{
    return left >= 0 && top >= 0 && left < right && top < bottom && right <= image.w && bottom <= image.h;
}

// No bounds are checked here; the caller must know that the pixel exists. In a picture 10 wide, x
// = 3 and y = 2 give byte (2 * 10 + 3) * 4 = 92. The cast comes first so that the product is not
// worked out in int.
uint8_t* PixelAt(gfx::Image& image, int x, int y)
{
    return &image.rgba[(static_cast<size_t>(y) * image.w + x) * 4];
}

// The pixels of a rectangle of the sheet, kept while a frame that restores them is shown.
struct SavedBlock
{
    int left = 0, top = 0, w = 0, h = 0;
    std::vector<uint8_t> rgba;
};

// The rectangle must lie inside the sheet and must not be empty, as nothing is checked here.
SavedBlock SaveBlock(gfx::Image& sheet, int left, int top, int w, int h)
{
    SavedBlock block{left, top, w, h, {}};
    block.rgba.resize(static_cast<size_t>(w) * h * 4);
    for (int v = 0; v < h; ++v)
        std::memcpy(&block.rgba[static_cast<size_t>(v) * w * 4], PixelAt(sheet, left, top + v), static_cast<size_t>(w) * 4);
    return block;
}

// The place is passed in and not taken from the block, because the pixels come from one cell and
// go back into the next.
void RestoreBlock(gfx::Image& sheet, const SavedBlock& block, int left, int top)
{
    for (int v = 0; v < block.h; ++v)
        std::memcpy(PixelAt(sheet, left, top + v), &block.rgba[static_cast<size_t>(v) * block.w * 4],
                    static_cast<size_t>(block.w) * 4);
}

// `cellX`, `cellY`: where the canvas's origin would lie for this cell (the cell shows the used area only).
void PaintFrame(gfx::Image& sheet, const DecodedGif& gif, const GifFrame& frame, int cellX, int cellY)
{
    // A frame wholly beside or below the canvas keeps no pixels (its clipped width or height is 0).
    if (frame.clipW <= 0 || frame.clipH <= 0 || frame.indices.size() < size_t(frame.clipW) * size_t(frame.clipH)) return;
    const std::vector<uint8_t>& palette = gif.PaletteOf(frame);
    // Three bytes a colour: a palette of 768 bytes holds 256.
    const size_t colours = palette.size() / 3;
    for (int v = 0; v < frame.clipH; ++v) {
        // The indices hold the clipped part of the frame only, so a row is `clipW` long whatever
        // the canvas's width.
        const uint8_t* index = &frame.indices[static_cast<size_t>(v) * frame.clipW];
        uint8_t* out = PixelAt(sheet, cellX + frame.clipX, cellY + frame.clipY + v);
        for (int u = 0; u < frame.clipW; ++u, out += 4) {
            const int i = index[u];
            // A transparent pixel lets what the cell already shows through.
            if (i == frame.transparentIndex) continue;
            // An index past the end of the palette is painted black instead of reading beyond the
            // table.
            if (static_cast<size_t>(i) < colours) {
                std::memcpy(out, &palette[static_cast<size_t>(i) * 3], 3);
            } else {
                out[0] = out[1] = out[2] = 0;
            }
            out[3] = 255;
        }
    }
}

// A cheap first test: a palette may hold the key without any pixel using it, so a hit still needs
// HoldsKey. The loop's bound passes over an incomplete last colour.
bool PaletteHoldsKey(const std::vector<uint8_t>& palette)
{
    for (size_t i = 0; i + 2 < palette.size(); i += 3)
        if (palette[i] == kColorKey[0] && palette[i + 1] == kColorKey[1] && palette[i + 2] == kColorKey[2]) return true;
    return false;
}

// Compares the colour and ignores alpha. Without a hit it walks the whole sheet, which is why the
// palettes are asked first.
bool HoldsKey(const gfx::Image& image)
{
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4)
        if (image.rgba[i] == kColorKey[0] && image.rgba[i + 1] == kColorKey[1] && image.rgba[i + 2] == kColorKey[2])
            return true;
    return false;
}

} // namespace

// A trial area doubles its width and height in turn until it has room for all cells; the sheet is
// then cut down to whole cells. For 10 frames of 100 x 50 it starts at 256 x 64 with 2 cells, goes
// to 512 x 64 with 5 and to 512 x 128 with 10. That gives 5 columns, 2 rows and a sheet of 500 x
// 100.
std::optional<SheetLayout> LayOutSheet(int w, int h, size_t count, int maxSide)
{
    if (w <= 0 || h <= 0 || count == 0 || maxSide <= 0) return std::nullopt;
    // The trial sides only steer the search; past 2^31 no sheet within any side limit can come of it.
    constexpr int64_t kGiveUp = int64_t(1) << 31;
    int64_t trialWidth = 256;
    int64_t trialHeight = 16;
    while (trialHeight < h) trialHeight *= 2;
    bool widen = true;
    // The divisions count whole cells, so a frame wider than the trial counts as none and the
    // search goes on. With `count` at least 1, the loop ends with at least one column, which the
    // division by `columns` below needs.
    while (static_cast<uint64_t>(trialWidth / w) * static_cast<uint64_t>(trialHeight / h) < count) {
        if (widen)
            trialWidth *= 2;
        else
            trialHeight *= 2;
        widen = !widen;
        if (trialWidth > kGiveUp || trialHeight > kGiveUp) return std::nullopt;
    }
    SheetLayout layout;
    layout.columns = static_cast<int>(trialWidth / w);
    // Rounded up: 7 frames in 5 columns need (7 + 4) / 5 = 2 rows.
    const uint64_t rows = (count + layout.columns - 1) / layout.columns;
    const uint64_t width = uint64_t(layout.columns) * uint64_t(w);
    const uint64_t height = rows * uint64_t(h);
    // The limit applies to the cut-down sheet and not to the trial area, which may be larger.
    if (width > uint64_t(maxSide) || height > uint64_t(maxSide)) return std::nullopt;
    layout.rows = static_cast<int>(rows);
    layout.width = static_cast<int>(width);
    layout.height = static_cast<int>(height);
    return layout;
}

// Finds the smallest canvas rectangle around all frames that have pixels. Frames of 30 x 30 at
// (10, 20) and 20 x 20 at (25, 5) give left 10, top 5, right 45 and bottom 50, so an area of 35 x
// 45.
UsedArea FramesUsedArea(const DecodedGif& gif)
{
    // Starts inside out, so the first frame with pixels sets all four edges, and without one left
    // >= right shows that nothing was found.
    int left = gif.width, top = gif.height, right = 0, bottom = 0;
    for (const GifFrame& frame : gif.frames) {
        if (frame.clipW <= 0 || frame.clipH <= 0) continue;
        left = std::min(left, frame.clipX);
        top = std::min(top, frame.clipY);
        right = std::max(right, frame.clipX + frame.clipW);
        bottom = std::max(bottom, frame.clipY + frame.clipH);
    }
    if (left >= right || top >= bottom) return UsedArea();
    return UsedArea{left, top, right - left, bottom - top};
}

std::optional<SpriteSheet> ConvertAnimationToSheet(const DecodedGif& gif, hcAnimation& animation, int maxSide,
                                                   std::string& error, uint64_t maxPixels,
                                                   const std::function<bool()>& keepGoing)
{
    // Cleared before the first check, so each return without a sheet leaves the animation without
    // sequences.
    animation.ClearSequences();
    if (gif.width <= 0 || gif.height <= 0 || gif.frames.empty()) {
        error = "The animation has no frames.";
        return std::nullopt;
    }
    const UsedArea used = FramesUsedArea(gif);
    const int w = used.w;
    const int h = used.h;
    const std::optional<SheetLayout> layout = LayOutSheet(w, h, gif.frames.size(), maxSide);
    if (!layout) {
        error = "A sprite sheet of " + std::to_string(gif.frames.size()) + " frames of " + std::to_string(w) + " x " +
                std::to_string(h) + " pixels would be larger than " + std::to_string(maxSide) +
                " pixels per side, more than a texture may have.";
        return std::nullopt;
    }
    // Checked before the sheet is allocated, as it takes four bytes a pixel. The product is made
    // in 64 bits.
    if (uint64_t(layout->width) * uint64_t(layout->height) > maxPixels) {
        error = "A sprite sheet of " + std::to_string(gif.frames.size()) + " frames of " + std::to_string(w) + " x " +
                std::to_string(h) + " pixels would be " + std::to_string(layout->width) + " x " +
                std::to_string(layout->height) + " pixels, more than the " + std::to_string(maxPixels / (1024 * 1024)) +
                " million pixels an import makes.";
        return std::nullopt;
    }

    SpriteSheet sheet;
    sheet.image.w = layout->width;
    sheet.image.h = layout->height;
    // Every cell in use is filled or copied whole below; the cells left over stay opaque black.
    sheet.image.rgba.assign(static_cast<size_t>(layout->width) * layout->height * 4, 0);
    // With 7 frames in 5 columns and 2 rows, cells 7 to 9 are left over: columns 2 to 4 of the
    // second row.
    for (size_t i = gif.frames.size(); i < size_t(layout->columns) * layout->rows; ++i) {
        const int x = static_cast<int>(i % layout->columns) * w;
        const int y = static_cast<int>(i / layout->columns) * h;
        FillImageRect(sheet.image, x, y, x + w, y + h, 0, 0, 0, 255);
    }

    // A first frame with a transparent colour makes the animation a sprite: its empty canvas, and whatever a
    // frame clears to the background, is the colour key. Otherwise it is the background colour.
    const uint8_t* empty = gif.frames.front().transparentIndex >= 0 ? kColorKey : gif.background;
    hcAnimationSequence* sequence = animation.AddSequence("", 0, true);
    // Holds pixels only while the frame handled last asks for RestorePrevious.
    SavedBlock beforePrevious;
    for (size_t i = 0; i < gif.frames.size(); ++i) {
        const GifFrame& frame = gif.frames[i];
        const int cellX = static_cast<int>(i % layout->columns) * w;
        const int cellY = static_cast<int>(i / layout->columns) * h;
        // Where the canvas's origin lies for this cell: frames are painted at their canvas places from there.
        const int originX = cellX - used.x;
        // The origin may lie outside the cell or even the sheet: with used.x = 10 it is at -10 for
        // the first column. No frame with pixels starts left of 10, so painting still begins
        // inside the cell.
        const int originY = cellY - used.y;
        // A negative delay counts as 0; 40 ms becomes 0.04 s.
        const float time = static_cast<float>(std::max(frame.delayMs, 0)) / 1000.0f;
        sequence->AddFrame(hcRect{cellX, cellY, cellX + w, cellY + h}, time, false, false)->sharedTime = false;

        if (i == 0) {
            FillImageRect(sheet.image, cellX, cellY, cellX + w, cellY + h, empty[0], empty[1], empty[2], 255);
        } else {
            // The cell starts as the previous one shows its frame; the previous frame's disposal then undoes
            // only that frame's own rectangle.
            const GifFrame& previous = gif.frames[i - 1];
            // Worked out anew because the previous cell may end the row above: in 5 columns, frame
            // 5 is at column 0 of row 1 and frame 4 at column 4 of row 0.
            const int previousX = static_cast<int>((i - 1) % layout->columns) * w;
            const int previousY = static_cast<int>((i - 1) / layout->columns) * h;
            CopyImageBlock(sheet.image, previousX, previousY, previousX + w, previousY + h, nullptr, cellX, cellY);
            if (previous.disposal == GifDisposal::RestoreBackground) {
                // Measured from this cell's origin: the copy is cleared, and the previous cell
                // goes on showing its frame.
                const int left = originX + previous.clipX;
                const int top = originY + previous.clipY;
                FillImageRect(sheet.image, left, top, left + previous.clipW, top + previous.clipH, empty[0], empty[1],
                              empty[2], 255);
            } else if (previous.disposal == GifDisposal::RestorePrevious && !beforePrevious.rgba.empty()) {
                RestoreBlock(sheet.image, beforePrevious, originX + beforePrevious.left, originY + beforePrevious.top);
            }
        }
        // Dropped once it has been used. Otherwise a RestorePrevious frame without pixels would
        // later bring back the block of an older frame.
        beforePrevious = SavedBlock();
        // The pixels under the frame have to be saved before PaintFrame covers them.
        if (frame.disposal == GifDisposal::RestorePrevious && frame.clipW > 0 && frame.clipH > 0) {
            beforePrevious = SaveBlock(sheet.image, originX + frame.clipX, originY + frame.clipY, frame.clipW, frame.clipH);
            // Kept as a canvas place from here on, since the next cell has another origin.
            beforePrevious.left = frame.clipX;
            beforePrevious.top = frame.clipY;
        }
        PaintFrame(sheet.image, gif, frame, originX, originY);
        // Asked after each frame. Stopping leaves `error` empty, which tells it apart from a
        // failure.
        if (keepGoing && !keepGoing()) {
            error.clear();
            animation.ClearSequences();
            return std::nullopt;
        }
    }
    // The key can only be there when the empty canvas is the key or a palette holds it.
    bool keyMayShow = empty == kColorKey;
    for (size_t i = 0; i < gif.frames.size() && !keyMayShow; ++i) keyMayShow = PaletteHoldsKey(gif.PaletteOf(gif.frames[i]));
    // The pixels are searched only when the cheaper tests leave the key possible.
    sheet.keyed = keyMayShow && HoldsKey(sheet.image);
    return sheet;
}

// A null `target` copies within `source`, as the conversion does from cell to cell. Both
// rectangles must lie inside their pictures, or nothing is copied.
void CopyImageBlock(gfx::Image& source, int left, int top, int right, int bottom, gfx::Image* target, int x, int y)
{
    gfx::Image& to = target != nullptr ? *target : source;
    if (!BlockInside(source, left, top, right, bottom)) return;
    const int w = right - left;
    const int h = bottom - top;
    if (!BlockInside(to, x, y, x + w, y + h)) return;
    for (int v = 0; v < h; ++v)
        std::memmove(PixelAt(to, x, y + v), PixelAt(source, left, top + v), static_cast<size_t>(w) * 4);
}

// A rectangle that sticks out is not clipped but skipped whole. An empty one is skipped too, so
// the disposal of a frame without pixels changes nothing.
void FillImageRect(gfx::Image& image, int left, int top, int right, int bottom, uint8_t red, uint8_t green, uint8_t blue,
                   uint8_t alpha)
{
    if (!BlockInside(image, left, top, right, bottom)) return;
    const uint8_t colour[4] = {red, green, blue, alpha};
    for (int v = top; v < bottom; ++v) {
        uint8_t* out = PixelAt(image, left, v);
        for (int u = left; u < right; ++u, out += 4) std::memcpy(out, colour, 4);
    }
}
