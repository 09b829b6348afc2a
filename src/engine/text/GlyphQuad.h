#pragma once
// One glyph as two triangles of the 32-byte vertex, shared by the font renderer and bitmap text.
#include "engine/core/hcColor.h"
#include "platform/gfx/Device.h"

#include <algorithm>
#include <cstdint>

// The glyph's colour with its alpha scaled by the owner's opacity.
inline uint32_t FadedGlyphArgb(const hcColor& glyphColor, float ownerAlpha)
{
    const uint32_t alpha = SaturatingCast<uint32_t>(float(glyphColor.GetAlphaByte()) * ownerAlpha);
    return (glyphColor.ToARGB() & 0x00FFFFFFu) | (std::min<uint32_t>(alpha, 255u) << 24);
}

// Writes six vertices at out: the rectangle's two triangles with their texture coordinates.
template <class Glyph>
void WriteGlyphQuad(gfx::Vertex* out, const Glyph& g, uint32_t argb)
{
    const gfx::Vertex corners[6] = {
        {g.left, g.top, 0, argb, g.texLeft, g.texTop, 0, 0},
        {g.left, g.bottom, 0, argb, g.texLeft, g.texBottom, 0, 0},
        {g.right, g.top, 0, argb, g.texRight, g.texTop, 0, 0},
        {g.right, g.top, 0, argb, g.texRight, g.texTop, 0, 0},
        {g.left, g.bottom, 0, argb, g.texLeft, g.texBottom, 0, 0},
        {g.right, g.bottom, 0, argb, g.texRight, g.texBottom, 0, 0},
    };
    std::copy(corners, corners + 6, out);
}
