#pragma once
// Reads the raw frames of a GIF file (canvas size, background, per-frame rectangle, palette indices, disposal,
// delay and transparent index) without compositing them, so that the sprite-sheet conversion decides how
// frames stack. Every frame's pixels are kept only where they fall inside the canvas.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class GifDisposal { Unspecified, DoNotRemove, RestoreBackground, RestorePrevious };

struct GifFrame
{
    // The frame's rectangle as the file declares it (it may reach outside the canvas).
    int x = 0, y = 0, w = 0, h = 0;
    // The part of it inside the canvas; `indices` holds clipW * clipH palette indices, top row first.
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    std::vector<uint8_t> indices;
    // R, G, B per entry; empty when the frame uses the global palette.
    std::vector<uint8_t> palette;
    int transparentIndex = -1;
    int delayMs = 0;
    GifDisposal disposal = GifDisposal::Unspecified;
};

struct DecodedGif
{
    int width = 0;
    int height = 0;
    // The background colour (black when the file names none).
    uint8_t background[3] = {0, 0, 0};
    std::vector<uint8_t> globalPalette;
    std::vector<GifFrame> frames;

    // R, G, B of the palette a frame uses.
    const std::vector<uint8_t>& PaletteOf(const GifFrame& frame) const
    {
        return frame.palette.empty() ? globalPalette : frame.palette;
    }
};

struct GifLimits
{
    // Largest canvas side accepted.
    int maxSide = 8192;
    // Most frames accepted: each becomes a cell of the sheet and a frame of the animation's markup.
    size_t maxFrames = 4096;
    // Most pixels the frames may keep in all (each frame's part inside the canvas, one byte a pixel).
    uint64_t maxFramePixels = uint64_t(8192) * 8192;
};

// False with a message for the author (no colour table, a damaged or truncated file, a canvas, a frame count
// or frame pixels beyond the limits, a frame without pixels). `keepGoing`, when given, is asked after each
// frame; false stops the decoding (an empty error then).
bool DecodeGif(const uint8_t* data, size_t size, const GifLimits& limits, DecodedGif& out, std::string& error,
               const std::function<bool()>& keepGoing = nullptr);
