#pragma once
// The 48 x 48 pictures of the asset browsers' information window, without the window toolkit. A picture
// file named by an asset (its "Meta" thumbnail, or a texture's source) is read only when it is a regular file
// inside the root folder of a picture format, not too large on disk, and declaring at most kMaxThumbnailPixels;
// archived assets give their thumbnail bytes through the asset manager's provider.
#include "platform/gfx/Image.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class hcAssetDefinition;

constexpr int kThumbnailSize = 48;
constexpr uint64_t kMaxThumbnailPixels = 64ull << 20;
constexpr uint64_t kMaxThumbnailFileBytes = 64ull << 20;

// Where the picture of a w x h image comes from: scaled to 48 high (wide images) or 48 wide (tall ones),
// then the middle (wide) or the top (tall) 48 x 48 taken. `source*` is that part in the image's own pixels,
// `width` x `height` the picture's size.
struct ThumbnailLayout
{
    double sourceX = 0, sourceY = 0, sourceW = 0, sourceH = 0;
    int width = 0, height = 0;
};
ThumbnailLayout LayoutThumbnail(int w, int h);

// The picture of a decoded image: the part the layout names, resampled by area (never a scaled copy of the
// whole image first).
gfx::Image MakeThumbnail(const gfx::Image& image);

// Decodes picture bytes after checking the size their header declares. Nothing for other bytes.
std::optional<gfx::Image> DecodeThumbnailBytes(const uint8_t* data, size_t size, std::string* problem = nullptr);

// A picture file stored in an asset's markup ("Assets\Sample\pier.png"), resolved against the root folder.
// Only the extension is read without regard to letter case ("jpg", "jpeg", "png", "tga", "bmp", "gif").
std::optional<gfx::Image> LoadThumbnailFile(const std::string& root, const std::string& stored,
                                            std::string* problem = nullptr);

// The picture of an asset: from the stored path, else, for an asset read from an archive, from the archive's
// thumbnail. Nothing when neither gives one; a refused file is logged once per call with the reason.
std::optional<gfx::Image> LoadAssetThumbnail(const hcAssetDefinition& definition, const std::string& root,
                                             const std::string& stored);
