#pragma once
// Icon files (.ico) and the icon groups of an executable's resource table. An icon group (type
// kResourceGroupIcon) lists the images of one icon; each image is a kResourceIcon resource named by a
// 16-bit id. Replacing a group keeps the ids of images at the same position, deletes the images the new
// icon no longer has, and gives extra images the smallest ids that no other image uses.
#include "platform/exe/ResourceTable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::exe {

struct IconImage
{
    uint8_t width = 0;
    uint8_t height = 0;
    uint8_t colorCount = 0;
    uint8_t reserved = 0;
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    std::vector<uint8_t> bytes;
};

struct IconFile
{
    uint16_t reserved = 0;
    uint16_t type = 1;
    std::vector<IconImage> images;
};

// Parses an icon file held in memory. Refuses (with a reason in `error`) a type other than 1, an image
// count outside 1-256, and image data that lies outside the bytes given.
bool ParseIconFile(const uint8_t* bytes, size_t size, IconFile& icon, std::string* error = nullptr);
bool ReadIconFile(const std::string& path, IconFile& icon, std::string* error = nullptr);
// The bytes of an icon file holding the images (the inverse of ParseIconFile).
std::vector<uint8_t> WriteIconFile(const IconFile& icon);

// One entry of a group as stored: the image's description and the id of its kResourceIcon resource.
struct IconGroupEntry
{
    IconImage image; // bytes left empty
    uint32_t bytesInRes = 0;
    uint16_t id = 0;
};
bool ParseIconGroup(const std::vector<uint8_t>& bytes, std::vector<IconGroupEntry>& entries);

// Replaces the group `group` (language `language`) of the executable with the icon's images. False, with
// nothing changed, when the file has no such group, cannot be read, or cannot be rewritten.
bool ReplaceIconGroup(const std::string& executable, const ResourceName& group, uint16_t language,
                      const IconFile& icon);
// Adds or replaces the group with new images without looking at an old group (how a program file gets its
// default icon); its images take the smallest free ids.
bool WriteIconGroup(const std::string& executable, const ResourceName& group, uint16_t language,
                    const IconFile& icon);

} // namespace platform::exe
