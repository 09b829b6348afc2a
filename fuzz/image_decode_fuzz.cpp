// Picture files of every format: the size query, the decoder, and a texture made from memory on an
// off-screen device under the engine's limits.
#include "FuzzSupport.h"

#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<gfx::Size> info = gfx::ImageInfo(data, size);
    const std::optional<gfx::Image> image = gfx::DecodeImage(data, size);
    if (image && (!info || info->w != image->w || info->h != image->h)) __builtin_trap();
    if (image && image->rgba.size() != size_t(image->w) * size_t(image->h) * 4) __builtin_trap();
    if (!fuzz::InitDevice()) return 0;
    hcDXTexture* texture = hcDirectXDevice::Get()->CreateTextureFromMemory(data, static_cast<uint32_t>(size));
    delete texture;
    return 0;
}
