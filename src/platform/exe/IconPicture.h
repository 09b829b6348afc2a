#pragma once
// The pictures of an icon: the largest image of an icon file or of a program's icon group, decoded.
#include "platform/exe/IconGroup.h"
#include "platform/gfx/Image.h"

#include <optional>

namespace platform::exe {

// True when the image is stored as a PNG picture (how icon files keep large images).
bool IsPngImage(const IconImage& image);
// The largest image of the icon (a stored width of 0 means 256 pixels), or null when it has none.
const IconImage* LargestImage(const IconFile& icon);
// The image decoded: a PNG picture, or a bitmap image whose colours are read without its transparency mask.
// Nothing when the bytes cannot be decoded.
std::optional<gfx::Image> DecodeIconImage(const IconImage& image);
// The icon group `group` of the executable with its images, or false when it has none that can be read.
bool ReadIconGroup(const std::string& executable, const ResourceName& group, IconFile& icon);

} // namespace platform::exe
