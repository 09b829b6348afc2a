// Animated GIFs turned into sprite sheets: the frame reader, the layout and the painting of every frame into
// its cell, under the import's own limits (sides, frame count, frame pixels and sheet pixels). A sheet that
// comes out must stay within them and hold every frame's cell inside it.
#include "FuzzSupport.h"

#include "engine/assets/hcAnimation.h"
#include "packaging/GifDecoder.h"
#include "packaging/ImageConversion.h"
#include "packaging/SpriteSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    constexpr int kSide = kMaxSheetSide;
    const GifLimits limits = ImportGifLimits(kSide);
    DecodedGif gif;
    std::string error;
    if (!DecodeGif(data, size, limits, gif, error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    hcAnimation animation;
    const std::optional<SpriteSheet> sheet = ConvertAnimationToSheet(gif, animation, kSide, error, kMaxSheetPixels);
    if (!sheet) return 0;
    if (sheet->image.w > kSide || sheet->image.h > kSide) __builtin_trap();
    if (uint64_t(sheet->image.w) * uint64_t(sheet->image.h) > kMaxSheetPixels) __builtin_trap();
    const auto& frames = animation.GetDefaultSequence()->GetFrames();
    if (frames.size() != gif.frames.size()) __builtin_trap();
    for (const hcAnimationFrame& frame : frames)
        if (frame.rect.left < 0 || frame.rect.top < 0 || frame.rect.right > sheet->image.w ||
            frame.rect.bottom > sheet->image.h)
            __builtin_trap();
    return 0;
}
