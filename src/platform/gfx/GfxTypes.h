#pragma once
// Plain types shared by the drawing layer: sizes, rectangles, result codes, state enums and the vertex.
// Enum values are the numbers the engine's render-state tables use, so they can be stored and logged as such.
#include <cstdint>
#include <string>

namespace gfx {

struct Size
{
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};

// Top-left origin, y grows downwards, in pixels of the current render target.
struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const Rect&) const = default;
};

// Outcome of device and resource operations; the numeric values are the classic device result codes
// that logs and error tables quote.
enum class Result : int32_t {
    Ok = 0,
    InvalidCall = static_cast<int32_t>(0x8876086c),
    NotAvailable = static_cast<int32_t>(0x8876086a),
    OutOfVideoMemory = static_cast<int32_t>(0x8876017c),
    OutOfMemory = static_cast<int32_t>(0x8007000e),
    InvalidData = static_cast<int32_t>(0x88760b59),
    DeviceLost = static_cast<int32_t>(0x88760868),
    DriverInternalError = static_cast<int32_t>(0x88760827),
    InvalidDevice = -1,
};

inline uint32_t ResultCode(Result r) { return static_cast<uint32_t>(r); }

enum class Blend : int {
    Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
    DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10,
};
// Colour operation of texture stage 0 (stage 1 always modulates with the mask).
enum class ColorOp : int { SelectArg1 = 2, Modulate = 4, BlendDiffuseAlpha = 12, Lerp = 26 };
enum class Prim : int { LineList = 2, LineStrip = 3, TriList = 4, TriStrip = 5, TriFan = 6 };
enum class Filter : int { Point = 1, Linear = 2 };
enum class Address : int { Wrap = 1, Mirror = 2, Clamp = 3 };
enum class StencilOp : int { Keep = 1, Zero = 2, Replace = 3, IncrSat = 4, DecrSat = 5, Invert = 6, Incr = 7, Decr = 8 };
enum class Cmp : int { Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7, Always = 8 };
// A8R8G8B8 and X8R8G8B8 are stored as bytes B, G, R, A; A8 is one coverage byte per texel (white colour).
enum class Format : int { A8R8G8B8 = 21, X8R8G8B8 = 22, A8 = 28 };
// Default-pool content dies with a lost device; Managed content is kept by its owner.
enum class Pool : int { Default = 0, Managed = 1 };
enum class ResourceKind { Texture, RenderSurface, VertexBuffer };

// The engine's hardware vertex: 32 bytes, position, 0xAARRGGBB diffuse, texture pair, mask pair.
struct Vertex
{
    float x, y, z;
    uint32_t argb;
    float u, v;
    float mu, mv;
};
static_assert(sizeof(Vertex) == 32, "the hardware vertex is 32 bytes");

// Vertices a primitive count spans for each primitive type.
uint32_t VertexCountFor(Prim prim, uint32_t primitiveCount);

} // namespace gfx
