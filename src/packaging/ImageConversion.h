#pragma once
// The picture work of the image import: reading picture sizes from headers, converting still pictures
// (BMP, still GIF) and animated GIFs to the chosen output format, and making the JPEG thumbnails shown
// beside imported pictures. Everything reads and writes files or memory; no window is involved.
#include "packaging/GifDecoder.h"
#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class hcAnimation;

enum class ImageFormat { Png, Jpeg };

// "png" or "jpg".
const char* ImageFormatExtension(ImageFormat format);

// Pictures declaring more than this per side, or more pixels in all, are refused before they are decoded.
constexpr int kMaxPictureSide = 16384;
constexpr uint64_t kMaxPicturePixels = uint64_t(64) * 1024 * 1024;
// Files larger than this are not read for conversion.
constexpr uint64_t kMaxPictureFileBytes = uint64_t(256) * 1024 * 1024;
// Sprite sheets stay within the side every texture may have, and within this many pixels (128 MB as RGBA).
constexpr int kMaxSheetSide = 8192;
constexpr uint64_t kMaxSheetPixels = uint64_t(32) * 1024 * 1024;
// The most frames an animated GIF may have, and the most pixels its frames may keep (one byte each).
constexpr size_t kMaxGifFrames = 4096;
constexpr uint64_t kMaxGifFramePixels = kMaxSheetPixels;

// Width and height read from the file's header alone; nothing for DDS files, unreadable files and files
// that are not pictures.
std::optional<gfx::Size> ReadImageSize(const std::string& path);

// What the import takes of an animated GIF: sides within `maxSheetSide`, at most kMaxGifFrames frames and
// kMaxGifFramePixels frame pixels.
GifLimits ImportGifLimits(int maxSheetSide = kMaxSheetSide);

// A picture file decoded (the first frame of a GIF), with transparent pixels at alpha 0; nothing with a
// message for a missing, oversized or undecodable file.
std::optional<gfx::Image> LoadStillImage(const std::string& path, std::string& error);

// Whether any pixel is not fully opaque.
bool HasTransparentPixels(const gfx::Image& image);

// PNG (8 bits per channel; RGB when every pixel is opaque, RGBA otherwise) or JPEG at the given quality.
// Empty on failure.
std::vector<uint8_t> EncodeImage(const gfx::Image& image, ImageFormat format, int jpegQuality = 95);

struct ConvertedImage
{
    std::vector<uint8_t> bytes;
    // The format written: PNG when JPEG was asked for a picture with transparent pixels, which JPEG cannot keep.
    ImageFormat format = ImageFormat::Png;
    bool keptTransparency = false; // PNG was chosen over JPEG for that reason
    int width = 0;
    int height = 0;
};

// A still picture in the output format. False with a message when the file cannot be read or encoded.
bool ConvertStillImage(const std::string& path, ImageFormat format, ConvertedImage& out, std::string& error);

// An animated GIF as a sprite sheet in the output format (PNG when the sheet holds the colour key), with
// `animation` filled with its frames. False with a message for a damaged file or a sheet too large.
// `frames` tells how many frames the file holds, also when it has only one (then nothing is converted).
// `keepGoing`, when given, is asked after each frame is read and after each is painted: false stops the
// conversion (false with an empty message).
bool ConvertGifToSheet(const std::string& path, ImageFormat format, hcAnimation& animation, ConvertedImage& out,
                       size_t& frames, std::string& error, int maxSheetSide = kMaxSheetSide,
                       const std::function<bool()>& keepGoing = nullptr);
bool ConvertGifBytesToSheet(const uint8_t* data, size_t size, ImageFormat format, hcAnimation& animation,
                            ConvertedImage& out, size_t& frames, std::string& error,
                            int maxSheetSide = kMaxSheetSide, const std::function<bool()>& keepGoing = nullptr);

// The picture a thumbnail is made of: the file's first image, scaled down so that its longer side is at
// most 96 pixels. Nothing when the extension (in any letter case) is not jpg, jpeg, png, tga, bmp or gif,
// or the file is missing or does not decode.
std::optional<gfx::Image> LoadThumbnailImage(const std::string& path);
// The picture the image wizard previews: like a thumbnail, but fitted into maxWidth x maxHeight (keeping
// its proportions, at least one pixel a side). It is held only at that size, and refused by the limits
// conversion has (kMaxPictureSide, kMaxPicturePixels, kMaxPictureFileBytes) before it is decoded.
std::optional<gfx::Image> LoadPreviewImage(const std::string& path, int maxWidth, int maxHeight);
// Writes the thumbnail of `source` as a JPEG file at `thumbnail`; false when there is none or writing failed.
bool WriteThumbnail(const std::string& source, const std::string& thumbnail);
// The thumbnail as JPEG bytes (empty when there is none).
std::vector<uint8_t> EncodeThumbnail(const std::string& source);
