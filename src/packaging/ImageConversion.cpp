/*
 * Decodes pictures under size limits and encodes them again as still images, sprite sheets or
 * thumbnails. Still pictures and thumbnails share LoadStillImage, which checks the file size and
 * the declared dimensions before decoding. Animated GIFs go from DecodeGif to
 * ConvertAnimationToSheet instead. For both kinds of conversion, Finish settles the final format
 * before EncodeImage runs, because JPEG would lose transparency; thumbnails skip that step and are
 * always JPEG.
 */
#include "packaging/ImageConversion.h"

#include "packaging/AtomicXmlFile.h"
#include "packaging/GifDecoder.h"
#include "packaging/SpriteSheet.h"
#include "platform/os/ReadFile.h"
#include "platform/os/StoredPath.h"

#include <stb_image.h>
#include <stb_image_resize.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

constexpr int kThumbnailSide = 96;
constexpr int kThumbnailQuality = 75;

// The stb_image_write callback: it may be called several times for one picture, so it appends to
// the vector passed as `context`.
void AppendBytes(void* context, void* bytes, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    const auto* at = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), at, at + count);
}

bool ReadPictureFile(const std::string& path, std::string& bytes, std::string& error)
{
    switch (platform::os::ReadWholeFile(path, kMaxPictureFileBytes, bytes)) {
    case platform::os::ReadStatus::Ok: return true;
    case platform::os::ReadStatus::TooLarge:
        // Shifting by 20 turns bytes into megabytes, so the limit reads as 256 MB.
        error = "The file is larger than " + std::to_string(kMaxPictureFileBytes >> 20) + " MB.";
        return false;
    default: error = "The file cannot be read."; return false;
    }
}

std::optional<gfx::Image> DecodeChecked(const std::string& bytes, std::string& error)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    const std::optional<gfx::Size> size = gfx::ImageInfo(data, bytes.size());
    if (!size) {
        error = "The file is not a picture that can be read.";
        return std::nullopt;
    }
    // Both tests are needed: 16384 x 16384 passes the side limit but has four times the pixels
    // allowed, while 8192 x 8192 is exactly the maximum and passes. The product is made in 64 bits
    // so that it cannot overflow.
    if (size->w > kMaxPictureSide || size->h > kMaxPictureSide ||
        uint64_t(size->w) * uint64_t(size->h) > kMaxPicturePixels) {
        error = "The picture is " + std::to_string(size->w) + " x " + std::to_string(size->h) + " pixels, too large to convert.";
        return std::nullopt;
    }
    std::optional<gfx::Image> image = gfx::DecodeImage(data, bytes.size());
    if (!image) error = "The picture cannot be decoded.";
    return image;
}

// Transparency overrides the format asked for. JPEG with transparent pixels becomes PNG and sets
// keptTransparency; PNG asked for stays PNG with the flag false. Callers must encode with
// `out.format`, not with the format they were given.
void Finish(ConvertedImage& out, const gfx::Image& image, ImageFormat asked, bool transparent)
{
    out.format = transparent ? ImageFormat::Png : asked;
    out.keptTransparency = transparent && asked == ImageFormat::Jpeg;
    out.width = image.w;
    out.height = image.h;
}

} // namespace

const char* ImageFormatExtension(ImageFormat format) { return format == ImageFormat::Jpeg ? "jpg" : "png"; }

std::optional<gfx::Size> ReadImageSize(const std::string& path)
{
    if (platform::os::LowerFileExtension(path) == "dds") return std::nullopt;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return std::nullopt;
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_file(file.get(), &w, &h, &channels) || w <= 0 || h <= 0) return std::nullopt;
    return gfx::Size{w, h};
}

std::optional<gfx::Image> LoadStillImage(const std::string& path, std::string& error)
{
    std::string bytes;
    if (!ReadPictureFile(path, bytes, error)) return std::nullopt;
    return DecodeChecked(bytes, error);
}

bool HasTransparentPixels(const gfx::Image& image)
{
    // Alpha is every fourth byte, starting at index 3.
    for (size_t i = 3; i < image.rgba.size(); i += 4)
        if (image.rgba[i] != 255) return true;
    return false;
}

std::vector<uint8_t> EncodeImage(const gfx::Image& image, ImageFormat format, int jpegQuality)
{
    std::vector<uint8_t> out;
    // The encoders read w * h * 4 bytes without knowing the buffer's length, so a buffer shorter
    // than that is refused here.
    if (image.w <= 0 || image.h <= 0 || image.rgba.size() < size_t(image.w) * image.h * 4) return out;
    if (format == ImageFormat::Jpeg) {
        // stb ignores the fourth channel for JPEG, so alpha is simply dropped. On failure the
        // output is cleared, as the callback may already have appended part of a file.
        if (!stbi_write_jpg_to_func(AppendBytes, &out, image.w, image.h, 4, image.rgba.data(), jpegQuality)) out.clear();
        return out;
    }
    if (HasTransparentPixels(image)) {
        if (!stbi_write_png_to_func(AppendBytes, &out, image.w, image.h, 4, image.rgba.data(), image.w * 4)) out.clear();
        return out;
    }
    std::vector<uint8_t> rgb(static_cast<size_t>(image.w) * image.h * 3);
    // `i` steps through RGBA and `j` through RGB, so pixel 2 is copied from bytes 8 to 10 to bytes
    // 6 to 8.
    for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
        rgb[j] = image.rgba[i];
        rgb[j + 1] = image.rgba[i + 1];
        rgb[j + 2] = image.rgba[i + 2];
    }
    if (!stbi_write_png_to_func(AppendBytes, &out, image.w, image.h, 3, rgb.data(), image.w * 3)) out.clear();
    return out;
}

bool ConvertStillImage(const std::string& path, ImageFormat format, ConvertedImage& out, std::string& error)
{
    out = ConvertedImage();
    const std::optional<gfx::Image> image = LoadStillImage(path, error);
    if (!image) return false;
    Finish(out, *image, format, HasTransparentPixels(*image));
    out.bytes = EncodeImage(*image, out.format);
    if (out.bytes.empty()) error = "The picture cannot be encoded.";
    return !out.bytes.empty();
}

GifLimits ImportGifLimits(int maxSheetSide)
{
    GifLimits limits;
    limits.maxSide = maxSheetSide;
    limits.maxFrames = kMaxGifFrames;
    limits.maxFramePixels = kMaxGifFramePixels;
    return limits;
}

bool ConvertGifBytesToSheet(const uint8_t* data, size_t size, ImageFormat format, hcAnimation& animation,
                            ConvertedImage& out, size_t& frames, std::string& error, int maxSheetSide,
                            const std::function<bool()>& keepGoing)
{
    out = ConvertedImage();
    // Reset first so that a failed decoding reports 0 frames, not a count left from an earlier
    // call.
    frames = 0;
    DecodedGif gif;
    if (!DecodeGif(data, size, ImportGifLimits(maxSheetSide), gif, error, keepGoing)) return false;
    frames = gif.frames.size();
    // A single frame is not an error: the result is false with an empty message and `frames` at 1,
    // which tells the caller to treat the file as a still picture.
    if (frames < 2) return false;
    std::optional<SpriteSheet> sheet =
        ConvertAnimationToSheet(gif, animation, maxSheetSide, error, kMaxSheetPixels, keepGoing);
    if (!sheet) return false;
    // `keyed` plays the part that transparent pixels play for a still picture: a sheet with the
    // colour key is written as PNG even when JPEG was asked for.
    Finish(out, sheet->image, format, sheet->keyed);
    out.bytes = EncodeImage(sheet->image, out.format);
    if (out.bytes.empty()) error = "The sprite sheet cannot be encoded.";
    return !out.bytes.empty();
}

bool ConvertGifToSheet(const std::string& path, ImageFormat format, hcAnimation& animation, ConvertedImage& out,
                       size_t& frames, std::string& error, int maxSheetSide, const std::function<bool()>& keepGoing)
{
    // Cleared here as well as in ConvertGifBytesToSheet, because a file that cannot be read never
    // gets that far.
    out = ConvertedImage();
    frames = 0;
    std::string bytes;
    if (!ReadPictureFile(path, bytes, error)) return false;
    return ConvertGifBytesToSheet(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), format, animation, out,
                                  frames, error, maxSheetSide, keepGoing);
}

namespace {

// A picture file of a kind thumbnails and previews show (the extension compared without case), decoded
// within the conversion's limits and scaled down to fit maxWidth x maxHeight.
std::optional<gfx::Image> LoadFitted(const std::string& path, int maxWidth, int maxHeight)
{
    // Only the extension is compared without case: the path itself names the file exactly.
    static const char* const kKinds[] = {"jpg", "jpeg", "png", "tga", "bmp", "gif"};
    const std::string extension = platform::os::LowerFileExtension(path);
    bool known = false;
    for (const char* kind : kKinds) known = known || extension == kind;
    if (!known || maxWidth <= 0 || maxHeight <= 0) return std::nullopt;
    std::string error;
    std::optional<gfx::Image> image = LoadStillImage(path, error);
    if (!image || image->w <= 0 || image->h <= 0) return std::nullopt;

    const int w = image->w;
    const int h = image->h;
    // `a` is the height that goes with the full maxWidth, and `b` the width that goes with the
    // full maxHeight, both rounded down.
    const int a = static_cast<int>(double(maxWidth) * h / w);
    const int b = static_cast<int>(double(maxHeight) * w / h);
    int targetW = w, targetH = h;
    // A 400 x 200 picture in a 96 x 96 box has an `a` of 48 and becomes 96 x 48. For 400 x 300 in
    // 200 x 100, `a` is 150 and too high, so the height decides and gives 133 x 100. A 1000 x 3
    // strip would round to height 0 at 96 wide, hence the minimum of 1.
    if (w > maxWidth && w >= h && a <= maxHeight) {
        targetW = maxWidth;
        targetH = std::max(a, 1);
    } else if (h > maxHeight) {
        targetW = std::max(b, 1);
        targetH = maxHeight;
    }
    // Pictures that need no scaling are returned as decoded; small ones are not enlarged.
    if (targetW == w && targetH == h) return image;
    gfx::Image scaled;
    scaled.w = targetW;
    scaled.h = targetH;
    scaled.rgba.resize(static_cast<size_t>(targetW) * targetH * 4);
    // The strides of 0 tell stb that the rows are packed without gaps; 4 is the number of
    // channels.
    if (!stbir_resize_uint8(image->rgba.data(), w, h, 0, scaled.rgba.data(), targetW, targetH, 0, 4)) return std::nullopt;
    return scaled;
}

} // namespace

std::optional<gfx::Image> LoadThumbnailImage(const std::string& path)
{
    return LoadFitted(path, kThumbnailSide, kThumbnailSide);
}

std::optional<gfx::Image> LoadPreviewImage(const std::string& path, int maxWidth, int maxHeight)
{
    return LoadFitted(path, maxWidth, maxHeight);
}

std::vector<uint8_t> EncodeThumbnail(const std::string& source)
{
    const std::optional<gfx::Image> image = LoadThumbnailImage(source);
    if (!image) return {};
    // JPEG is passed directly, without the switch to PNG that Finish makes, so a transparent
    // source still gives a JPEG thumbnail.
    return EncodeImage(*image, ImageFormat::Jpeg, kThumbnailQuality);
}

bool WriteThumbnail(const std::string& source, const std::string& thumbnail)
{
    const std::vector<uint8_t> bytes = EncodeThumbnail(source);
    // When there are no bytes the write is not attempted, so an existing thumbnail file stays as
    // it was.
    return !bytes.empty() && WriteBytesAtomically(bytes.data(), bytes.size(), thumbnail);
}
