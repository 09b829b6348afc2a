#include "platform/gfx/Image.h"

#include "platform/gfx/DdsImage.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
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

std::optional<Image> DecodeImage(const uint8_t* data, size_t size)
{
    if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) return std::nullopt;
    if (IsDds(data, size)) return DecodeDds(data, size);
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
