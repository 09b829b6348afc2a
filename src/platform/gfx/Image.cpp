#include "platform/gfx/Image.h"

#include "platform/gfx/DdsImage.h"

#include <png.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>

namespace gfx {

uint32_t Image::PixelArgb(int x, int y) const
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    return (uint32_t(p[3]) << 24) | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[2]);
}

void Image::SetPixelArgb(int x, int y, uint32_t argb)
{
    uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
    p[0] = uint8_t(argb >> 16);
    p[1] = uint8_t(argb >> 8);
    p[2] = uint8_t(argb);
    p[3] = uint8_t(argb >> 24);
}

namespace {

uint32_t Read16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Read32(const uint8_t* p) { return Read16(p) | Read16(p + 2) << 16; }

bool StartsWith(const uint8_t* data, size_t size, const char* magic)
{
    const size_t n = std::strlen(magic);
    return size >= n && std::memcmp(data, magic, n) == 0;
}

// TGA: uncompressed pixels must all be present; run-length packets are walked to the last pixel.
bool TgaHolds(const uint8_t* d, size_t size, uint64_t pixels)
{
    if (size < 18) return false;
    const uint64_t bytesPerPixel = (uint64_t(d[16]) + 7) / 8;
    if (bytesPerPixel == 0) return false;
    const uint64_t palette = d[1] != 0 ? uint64_t(Read16(d + 5)) * ((uint64_t(d[7]) + 7) / 8) : 0;
    uint64_t at = 18 + uint64_t(d[0]) + palette;
    const int type = d[2];
    if (type >= 1 && type <= 3) return at + pixels * bytesPerPixel <= size;
    if (type < 9 || type > 11) return true; // not a TGA the decoder takes: it refuses it itself
    for (uint64_t done = 0; done < pixels;) {
        if (at >= size) return false;
        const uint8_t packet = d[at++];
        const uint64_t count = (packet & 0x7Fu) + 1;
        at += (packet & 0x80u) ? bytesPerPixel : count * bytesPerPixel;
        done += count;
    }
    return at <= size;
}

// BMP: uncompressed rows must all be present; run-length files are held to the compressed bound.
bool BmpHolds(const uint8_t* d, size_t size, uint64_t w, uint64_t h, uint64_t pixels)
{
    if (size < 26) return false;
    const uint32_t header = Read32(d + 14);
    uint32_t bits = 0, compression = 0;
    if (header == 12) {
        bits = Read16(d + 24);
    } else {
        if (size < 34) return false;
        bits = Read16(d + 28);
        compression = Read32(d + 30);
    }
    if (compression != 0 && compression != 3 && compression != 6) return pixels / 256 <= size;
    const uint64_t stride = (w * bits + 31) / 32 * 4;
    return uint64_t(Read32(d + 10)) + stride * h <= size;
}

// Whether the file can hold a picture of the size its header announces, judged before anything is allocated:
// exactly for the uncompressed layouts, by the best compression each format can reach for the rest.
bool Holds(const uint8_t* data, size_t size, int w, int h)
{
    if (w <= 0 || h <= 0) return false;
    const uint64_t pixels = uint64_t(w) * uint64_t(h);
    if (StartsWith(data, size, "GIF8")) {
        // LZW: a code of at least 3 bits stands for at most 4096 pixels, and the n-th code for at most n.
        const uint64_t codes = uint64_t(size) * 8 / 3;
        return pixels <= codes * std::min<uint64_t>(codes, 4096);
    }
    if (StartsWith(data, size, "BM")) return BmpHolds(data, size, uint64_t(w), uint64_t(h), pixels);
    const bool hasMagic = StartsWith(data, size, "\x89PNG") || StartsWith(data, size, "\xFF\xD8") ||
                          StartsWith(data, size, "8BPS") || StartsWith(data, size, "#?") ||
                          StartsWith(data, size, "\x53\x80\xF6\x34") || StartsWith(data, size, "P5") ||
                          StartsWith(data, size, "P6");
    // Deflate, JPEG and run-length coding stay well below 16 384 pixels per byte.
    if (hasMagic) return pixels / 16384 <= size;
    return TgaHolds(data, size, pixels);
}

// PNG through libpng: its inflate and row filters decode about three times as fast as the general decoder,
// straight into the picture's own buffer. The result follows the general decoder's conventions exactly:
// 8 bits per channel (16-bit samples keep their high byte), grey and palette expanded, a transparent colour
// made transparent, no gamma or colour-profile conversion, CRC errors ignored, the end chunk required.
struct PngInput
{
    const uint8_t* data;
    size_t size;
    size_t at;
};

void ReadPngBytes(png_structp png, png_bytep out, size_t count)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    if (count > in->size - in->at) png_error(png, "the file ends early");
    std::memcpy(out, in->data + in->at, count);
    in->at += count;
}

void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Everything that outlives a jump back from libpng lives in the caller's frame.
bool ReadPng(png_structp png, png_infop info, PngInput& input, Image& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_read_fn(png, &input, ReadPngBytes);
    // Neither a chunk's CRC nor the compressed data's own checksum stops the picture, as in the general
    // decoder; not computing the checksum also saves a pass over every decoded row.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
    if ((type & PNG_COLOR_MASK_ALPHA) == 0 && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (w == 0 || h == 0 || w > uint32_t(INT32_MAX / 4) || png_get_rowbytes(png, info) != size_t(w) * 4) return false;
    image.w = int(w);
    image.h = int(h);
    image.rgba.resize(size_t(w) * h * 4);
    rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = &image.rgba[size_t(y) * w * 4];
    png_read_image(png, rows.data());
    // Like the general decoder, a file without its end chunk is not taken.
    png_read_end(png, nullptr);
    return true;
}

std::optional<Image> DecodePng(const uint8_t* data, size_t size)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    if (png == nullptr) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    PngInput input{data, size, 0};
    Image image;
    std::vector<png_bytep> rows;
    bool ok = false;
    try {
        ok = info != nullptr && ReadPng(png, info, input, image, rows);
    } catch (...) {
        ok = false;
    }
    png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr);
    if (!ok) return std::nullopt;
    return image;
}

} // namespace

std::optional<Image> DecodeImage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) return std::nullopt;
    if (IsDds(data, size)) return DecodeDds(data, size);
    const std::optional<Size> info = ImageInfo(data, size);
    if (!info) return std::nullopt;
    // What libpng cannot read (an unusual or damaged file) still goes to the general decoder.
    if (StartsWith(data, size, "\x89PNG\r\n\x1a\n")) {
        std::optional<Image> png = DecodePng(data, size);
        if (png && png->w == info->w && png->h == info->h) return png;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, static_cast<int>(size), &w, &h, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    Image image;
    image.w = w;
    image.h = h;
    image.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return image;
}

std::optional<Size> ImageInfo(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) return std::nullopt;
    if (IsDds(data, size)) return DdsInfo(data, size);
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &w, &h, &channels)) return std::nullopt;
    if (!Holds(data, size, w, h)) return std::nullopt;
    return Size{w, h};
}

std::vector<uint8_t> EncodePng(const Image& image)
{
    std::vector<uint8_t> out;
    if (image.w <= 0 || image.h <= 0 || image.rgba.size() < size_t(image.w) * image.h * 4) return out;
    auto sink = [](void* context, void* bytes, int count) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        const auto* b = static_cast<const uint8_t*>(bytes);
        v->insert(v->end(), b, b + count);
    };
    if (!stbi_write_png_to_func(sink, &out, image.w, image.h, 4, image.rgba.data(), image.w * 4)) out.clear();
    return out;
}

void ApplyColorKey(Image& image, uint32_t keyArgb)
{
    const uint8_t key[4] = {uint8_t(keyArgb >> 16), uint8_t(keyArgb >> 8), uint8_t(keyArgb), uint8_t(keyArgb >> 24)};
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        uint8_t* p = &image.rgba[i];
        if (std::memcmp(p, key, 4) == 0) std::memset(p, 0, 4);
    }
}

Image CropOrPad(const Image& image, Size size)
{
    Image out;
    out.w = std::max(size.w, 0);
    out.h = std::max(size.h, 0);
    out.rgba.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
    const int cw = std::min(out.w, image.w);
    const int ch = std::min(out.h, image.h);
    for (int y = 0; y < ch; ++y)
        std::memcpy(&out.rgba[static_cast<size_t>(y) * out.w * 4], &image.rgba[static_cast<size_t>(y) * image.w * 4],
                    static_cast<size_t>(cw) * 4);
    return out;
}

int NextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

} // namespace gfx
