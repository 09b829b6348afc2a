/*
 * Turns the first mip level of a DDS file held in memory into RGBA8 pixels, or reports its size
 * without decoding. Both entry points go through ReadCompleteHeader, which checks the fields and
 * that the announced pixels are present; the decoders rely on that and do no bounds checks on the
 * input. DecodeDds then allocates the image and hands it to the block or the uncompressed decoder,
 * which both write through PutPixel.
 */
#include "platform/gfx/DdsImage.h"

#include <cstring>

namespace gfx {
namespace {

constexpr size_t kHeaderEnd = 128; // "DDS " and the 124-byte header
constexpr uint32_t kAlphaPixels = 0x1;
constexpr uint32_t kAlphaOnly = 0x2;
constexpr uint32_t kFourCC = 0x4;
constexpr uint32_t kRgb = 0x40;
constexpr uint32_t kLuminance = 0x20000;
constexpr int kMaxSide = 16384;

uint32_t Read32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Read16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t FourCC(const char* s) { return Read32(reinterpret_cast<const uint8_t*>(s)); }

// The header fields the decoders use; masks are in the order red, green, blue, alpha, and
// luminance pictures use the first.
struct Header
{
    int w = 0, h = 0;
    uint32_t pfFlags = 0, fourCC = 0, bits = 0, masks[4] = {0, 0, 0, 0};
};

std::optional<Header> ReadHeader(const uint8_t* data, size_t size)
{
    // IsDds vouches for four bytes only, so the size test must pass before any field is read.
    if (!IsDds(data, size) || size < kHeaderEnd) return std::nullopt;
    const uint8_t* h = data + 4;
    if (Read32(h) != 124 || Read32(h + 72) != 32) return std::nullopt;
    Header r;
    r.h = int(Read32(h + 8));
    r.w = int(Read32(h + 12));
    // A stored size above the int range turns negative and is refused here too. The upper limit
    // keeps the later size products small: 16384 x 16384 at 4 bytes is 1 GiB.
    if (r.w <= 0 || r.h <= 0 || r.w > kMaxSide || r.h > kMaxSide) return std::nullopt;
    r.pfFlags = Read32(h + 76);
    r.fourCC = Read32(h + 80);
    r.bits = Read32(h + 84);
    for (int i = 0; i < 4; ++i) r.masks[i] = Read32(h + 88 + 4 * i);
    return r;
}

bool IsBlockFormat(const Header& hd) { return (hd.pfFlags & kFourCC) != 0; }

// The bytes of the first mip level the header announces; nothing for a format this reader does not take.
std::optional<size_t> PayloadBytes(const Header& hd)
{
    if (IsBlockFormat(hd)) {
        const bool dxt1 = hd.fourCC == FourCC("DXT1");
        if (!dxt1 && hd.fourCC != FourCC("DXT3") && hd.fourCC != FourCC("DXT5")) return std::nullopt;
        // Partial blocks are stored whole, so sides round up: 5 x 5 pixels take 2 x 2 blocks, 32
        // bytes in DXT1 and 64 in the others.
        return size_t((hd.w + 3) / 4) * size_t((hd.h + 3) / 4) * (dxt1 ? 8 : 16);
    }
    if (hd.bits != 8 && hd.bits != 16 && hd.bits != 24 && hd.bits != 32) return std::nullopt;
    return size_t(hd.w) * (hd.bits / 8) * size_t(hd.h);
}

// A header is taken only when the file also holds the pixels it announces, so that a short file never
// costs the memory of the picture it claims.
std::optional<Header> ReadCompleteHeader(const uint8_t* data, size_t size)
{
    const std::optional<Header> h = ReadHeader(data, size);
    if (!h) return std::nullopt;
    const std::optional<size_t> payload = PayloadBytes(*h);
    // The subtraction cannot wrap, because ReadHeader has refused anything shorter than
    // kHeaderEnd.
    if (!payload || size - kHeaderEnd < *payload) return std::nullopt;
    return h;
}

// The masked bits of a pixel scaled to 0..255.
uint8_t Channel(uint32_t pixel, uint32_t mask)
{
    // A zero mask has no set bit to end the search below, so an absent channel reads as 0.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t max = mask >> shift;
    const uint32_t value = (pixel & mask) >> shift;
    // Adding half of max rounds to nearest: 16 under a five-bit mask gives (4080 + 15) / 31 = 132.
    return uint8_t((value * 255 + max / 2) / max);
}

void Expand565(uint16_t c, uint8_t out[4])
{
    const uint8_t r = (c >> 11) & 31, g = (c >> 5) & 63, b = c & 31;
    // The top bits are repeated in the low ones so that the full range is reached: 31 becomes 248
    // | 7 = 255, and 0 stays 0.
    out[0] = uint8_t(r << 3 | r >> 2);
    out[1] = uint8_t(g << 2 | g >> 4);
    out[2] = uint8_t(b << 3 | b >> 2);
    out[3] = 255;
}

// The four colours of a colour block; three-colour mode (with transparent black) only for DXT1.
void Palette(const uint8_t* block, bool allowThreeColour, uint8_t pal[4][4])
{
    const uint16_t c0 = Read16(block), c1 = Read16(block + 2);
    Expand565(c0, pal[0]);
    Expand565(c1, pal[1]);
    // The order of the two raw 16-bit values selects the mode, so they are compared before
    // expansion; equal values in DXT1 mean three colours.
    const bool four = c0 > c1 || !allowThreeColour;
    for (int k = 0; k < 3; ++k) {
        if (four) {
            // Thirds, rounded: end points 255 and 0 give 170 here and 85 below.
            pal[2][k] = uint8_t((2 * pal[0][k] + pal[1][k] + 1) / 3);
            pal[3][k] = uint8_t((pal[0][k] + 2 * pal[1][k] + 1) / 3);
        } else {
            pal[2][k] = uint8_t((pal[0][k] + pal[1][k]) / 2);
            pal[3][k] = 0;
        }
    }
    pal[2][3] = 255;
    pal[3][3] = four ? 255 : 0;
}

void PutPixel(Image& img, int x, int y, const uint8_t rgba[4])
{
    // Blocks at the right and bottom edges may reach past the picture. With a width of 5, the
    // second block covers columns 4 to 7 and only column 4 is kept.
    if (x >= img.w || y >= img.h) return;
    std::memcpy(&img.rgba[(size_t(y) * img.w + x) * 4], rgba, 4);
}

void DecodeBlocks(const Header& hd, const uint8_t* data, Image& img)
{
    const bool dxt1 = hd.fourCC == FourCC("DXT1");
    const bool dxt3 = hd.fourCC == FourCC("DXT3");
    const bool dxt5 = hd.fourCC == FourCC("DXT5");
    const size_t blockBytes = dxt1 ? 8 : 16;
    const int bw = (hd.w + 3) / 4, bh = (hd.h + 3) / 4;
    const uint8_t* p = data + kHeaderEnd;
    for (int by = 0; by < bh; ++by) {
        for (int bx = 0; bx < bw; ++bx, p += blockBytes) {
            uint8_t alpha[16];
            std::memset(alpha, 255, sizeof(alpha));
            if (dxt3) {
                for (int i = 0; i < 16; ++i) {
                    // The low nibble belongs to the earlier pixel: a byte 0xF0 gives alpha 0, then
                    // 255.
                    const uint8_t nibble = (p[i / 2] >> ((i % 2) * 4)) & 15;
                    alpha[i] = uint8_t(nibble * 17);
                }
            } else if (dxt5) {
                uint8_t a[8] = {p[0], p[1]};
                if (a[0] > a[1]) {
                    // Six steps between the end points fill entries 2 to 7; 255 and 0 give 219 for
                    // the first.
                    for (int i = 1; i < 7; ++i) a[i + 1] = uint8_t(((7 - i) * a[0] + i * a[1] + 3) / 7);
                } else {
                    // Only four steps here, entries 2 to 5, which leaves the last two for exact 0
                    // and 255.
                    for (int i = 1; i < 5; ++i) a[i + 1] = uint8_t(((5 - i) * a[0] + i * a[1] + 2) / 5);
                    a[6] = 0;
                    a[7] = 255;
                }
                uint64_t bits = 0;
                // Six bytes form one 48-bit little-endian number holding sixteen 3-bit indices,
                // pixel 0 in the lowest bits.
                for (int i = 0; i < 6; ++i) bits |= uint64_t(p[2 + i]) << (8 * i);
                for (int i = 0; i < 16; ++i) alpha[i] = a[(bits >> (3 * i)) & 7];
            }
            // In DXT3 and DXT5 the eight alpha bytes come before the colour block.
            const uint8_t* colour = dxt1 ? p : p + 8;
            uint8_t pal[4][4];
            Palette(colour, dxt1, pal);
            const uint32_t indices = Read32(colour + 4);
            for (int i = 0; i < 16; ++i) {
                uint8_t px[4];
                std::memcpy(px, pal[(indices >> (2 * i)) & 3], 4);
                // DXT1 keeps the palette's alpha, which is 0 for the transparent entry.
                if (!dxt1) px[3] = alpha[i];
                PutPixel(img, bx * 4 + i % 4, by * 4 + i / 4, px);
            }
        }
    }
}

void DecodeUncompressed(const Header& hd, const uint8_t* data, Image& img)
{
    const size_t bytes = hd.bits / 8;
    // Rows are read as tightly packed, the same layout PayloadBytes measured.
    const size_t pitch = size_t(hd.w) * bytes;
    const bool luminance = (hd.pfFlags & kLuminance) != 0;
    const bool alphaOnly = (hd.pfFlags & kAlphaOnly) != 0 && !(hd.pfFlags & (kRgb | kLuminance));
    const bool hasAlpha = (hd.pfFlags & (kAlphaPixels | kAlphaOnly)) != 0;
    for (int y = 0; y < hd.h; ++y) {
        const uint8_t* row = data + kHeaderEnd + size_t(y) * pitch;
        for (int x = 0; x < hd.w; ++x) {
            uint32_t v = 0;
            // Bytes are joined lowest first, so the masks apply to the same number at every pixel
            // width.
            for (size_t b = 0; b < bytes; ++b) v |= uint32_t(row[size_t(x) * bytes + b]) << (8 * b);
            uint8_t px[4];
            if (alphaOnly) {
                px[0] = px[1] = px[2] = 255;
                px[3] = Channel(v, hd.masks[3]);
            } else if (luminance) {
                px[0] = px[1] = px[2] = Channel(v, hd.masks[0]);
                // Without an alpha flag the alpha mask is ignored and the pixel is opaque.
                px[3] = hasAlpha ? Channel(v, hd.masks[3]) : 255;
            } else {
                px[0] = Channel(v, hd.masks[0]);
                px[1] = Channel(v, hd.masks[1]);
                px[2] = Channel(v, hd.masks[2]);
                px[3] = hasAlpha ? Channel(v, hd.masks[3]) : 255;
            }
            PutPixel(img, x, y, px);
        }
    }
}

} // namespace

bool IsDds(const uint8_t* data, size_t size) { return data && size >= 4 && std::memcmp(data, "DDS ", 4) == 0; }

std::optional<Size> DdsInfo(const uint8_t* data, size_t size)
{
    // The same check as in DecodeDds, so a size is reported only for a file whose pixels are all
    // there.
    const std::optional<Header> h = ReadCompleteHeader(data, size);
    if (!h) return std::nullopt;
    return Size{h->w, h->h};
}

std::optional<Image> DecodeDds(const uint8_t* data, size_t size)
{
    const std::optional<Header> h = ReadCompleteHeader(data, size);
    if (!h) return std::nullopt;
    Image img;
    img.w = h->w;
    img.h = h->h;
    // The buffer must have its full size before decoding, since PutPixel writes into it by index.
    img.rgba.assign(size_t(img.w) * img.h * 4, 0);
    if (IsBlockFormat(*h)) DecodeBlocks(*h, data, img);
    else DecodeUncompressed(*h, data, img);
    return img;
}

} // namespace gfx
