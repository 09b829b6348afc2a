#pragma once
// Reader for DDS pictures (stored in asset libraries as they came): uncompressed RGB/RGBA/luminance and
// the DXT1, DXT3 and DXT5 block formats, first mip level only, decoded to RGBA8.
#include "platform/gfx/Image.h"

namespace gfx {

bool IsDds(const uint8_t* data, size_t size);
// Nothing for a truncated or unsupported file.
std::optional<Image> DecodeDds(const uint8_t* data, size_t size);
std::optional<Size> DdsInfo(const uint8_t* data, size_t size);

} // namespace gfx
