#pragma once
// Decoded pictures in memory: RGBA8, top row first. Decoding and PNG encoding of image files.
#include "platform/gfx/GfxTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace gfx {

struct Image
{
    int w = 0;
    int h = 0;
    std::vector<uint8_t> rgba; // w * h * 4 bytes, R, G, B, A per pixel

    uint32_t PixelArgb(int x, int y) const;
    void SetPixelArgb(int x, int y, uint32_t argb);
};

// Any image format the engine reads (PNG, JPEG, BMP, TGA, GIF first frame, PSD, PNM, HDR, DDS);
// nothing for bytes that are not an image.
std::optional<Image> DecodeImage(const uint8_t* data, size_t size);
std::optional<Size> ImageInfo(const uint8_t* data, size_t size);
// Empty on failure.
std::vector<uint8_t> EncodePng(const Image& image);

// Every pixel whose colour equals the key (0xAARRGGBB) becomes transparent black.
void ApplyColorKey(Image& image, uint32_t keyArgb);
// A picture of the given size with the image in its top-left corner: cropped where the image is larger,
// transparent black where it is smaller. No scaling.
Image CropOrPad(const Image& image, Size size);
// Smallest power of two not below n (n >= 1).
int NextPowerOfTwo(int n);

} // namespace gfx
