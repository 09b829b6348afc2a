#pragma once
// Lays the frames of an animated GIF out as cells of one sprite-sheet picture and fills an animation
// resource whose frames are those cells, with each frame's own display time.
#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class hcAnimation;
struct DecodedGif;

// Opaque magenta: the engine's texture loader shows pixels of exactly this colour transparent.
constexpr uint8_t kColorKey[3] = {255, 0, 255};

struct SheetLayout
{
    int columns = 0;
    int rows = 0;
    int width = 0;  // columns * cell width
    int height = 0; // rows actually used * cell height
};

// The sheet for `count` cells of w x h: a trial width (from 256) and height (the smallest power of two, at
// least 16, not below h) are doubled in turn, the width first, until enough cells fit; the sheet is then cut
// to whole cells. Nothing for empty cells or no frames, or when a side would exceed `maxSide`.
std::optional<SheetLayout> LayOutSheet(int w, int h, size_t count, int maxSide);

struct SpriteSheet
{
    gfx::Image image; // RGBA, every alpha 255: transparency is the colour key
    bool keyed = false; // some pixel holds the colour key
};

// The part of the canvas any frame paints (the union of the frames' parts inside it): outside it every
// frame shows only the empty canvas. A 1 x 1 area at the top-left corner when no frame paints anything.
struct UsedArea
{
    int x = 0, y = 0, w = 1, h = 1;
};
UsedArea FramesUsedArea(const DecodedGif& gif);

// Paints every frame into its cell (left to right, then top to bottom), each cell starting from the one
// before as the previous frame's disposal leaves it, and fills `animation` with one looping, unnamed
// sequence of those cells. The cells are the frames' used area of the canvas, the same for every frame
// (the animation's frames have no offsets of their own). Nothing, with a message, when the sheet would
// exceed `maxSide` per side or `maxPixels` in all; nothing with an empty message when `keepGoing`
// (asked after each frame) says stop.
std::optional<SpriteSheet> ConvertAnimationToSheet(const DecodedGif& gif, hcAnimation& animation, int maxSide,
                                                   std::string& error, uint64_t maxPixels = UINT64_MAX,
                                                   const std::function<bool()>& keepGoing = nullptr);

// Copies the block [left, right) x [top, bottom) of `source` to (x, y) of `target` (inside `source` when
// `target` is null). Does nothing for an empty block, a negative coordinate, or a block that reaches outside
// either image.
void CopyImageBlock(gfx::Image& source, int left, int top, int right, int bottom, gfx::Image* target, int x, int y);
// Sets every pixel of [left, right) x [top, bottom) to the colour; nothing for an empty rectangle, a
// negative coordinate or one that reaches outside the image.
void FillImageRect(gfx::Image& image, int left, int top, int right, int bottom, uint8_t red, uint8_t green, uint8_t blue,
                   uint8_t alpha);
