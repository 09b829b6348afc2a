/*
 * Finds an icon's images and decodes them into pictures. ReadIconGroup joins a group's entries
 * with their image resources into an IconFile, LargestImage picks one image of it, and
 * DecodeIconImage hands that to the image decoder, wrapping it as a BMP file first unless it is a
 * PNG.
 */
#include "platform/exe/IconPicture.h"

#include <cstring>

namespace platform::exe {

namespace {

uint32_t Get32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// An icon's bitmap image is a device-independent bitmap of twice its height (colours, then a mask): with a
// file header and the height halved it reads as a BMP file.
std::optional<gfx::Image> DecodeBitmapImage(const std::vector<uint8_t>& dib)
{
    constexpr size_t kInfoSize = 40;
    if (dib.size() < kInfoSize || Get32(dib.data()) != kInfoSize) return std::nullopt;
    const uint32_t height = Get32(dib.data() + 8);
    const uint16_t bits = uint16_t(dib[14] | dib[15] << 8);
    uint32_t colours = Get32(dib.data() + 32);
    // A count of 0 stands for the full palette of the bit depth, so 8 bits give 256 colours. Above
    // 8 bits it stays 0, meaning no palette.
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (colours > 256) return std::nullopt;
    std::vector<uint8_t> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file[2], uint32_t(file.size()));
    // The pixels follow both headers and a palette of 4 bytes per colour: with 256 colours they
    // start at 14 + 40 + 1024 = 1078.
    Put32(&file[10], uint32_t(14 + kInfoSize + colours * 4));
    std::memcpy(&file[14], dib.data(), dib.size());
    // Divided as a signed number, so a negative height keeps its sign; 64 becomes 32.
    Put32(&file[14 + 8], uint32_t(int32_t(height) / 2));
    return gfx::DecodeImage(file.data(), file.size());
}

} // namespace

bool IsPngImage(const IconImage& image)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return image.bytes.size() >= 8 && std::memcmp(image.bytes.data(), kSignature, 8) == 0;
}

const IconImage* LargestImage(const IconFile& icon)
{
    const IconImage* largest = nullptr;
    auto side = [](const IconImage& image) { return image.width == 0 ? 256 : int(image.width); };
    for (const IconImage& image : icon.images)
        if (largest == nullptr || side(image) > side(*largest)) largest = &image;
    return largest;
}

std::optional<gfx::Image> DecodeIconImage(const IconImage& image)
{
    if (IsPngImage(image)) return gfx::DecodeImage(image.bytes.data(), image.bytes.size());
    return DecodeBitmapImage(image.bytes);
}

bool ReadIconGroup(const std::string& executable, const ResourceName& group, IconFile& icon)
{
    ResourceTable table;
    if (table.Read(executable) != ResourceTable::Status::kOk) return false;
    const ResourceEntry* entry = table.Find(kResourceGroupIcon, group);
    std::vector<uint8_t> bytes;
    std::vector<IconGroupEntry> entries;
    if (entry == nullptr || !table.Load(*entry, bytes) || !ParseIconGroup(bytes, entries)) return false;
    icon.images.clear();
    for (IconGroupEntry& listed : entries) {
        const ResourceEntry* image = table.Find(kResourceIcon, ResourceName::Id(listed.id));
        // An image that is absent or unreadable is skipped, and the group still counts as read if
        // at least one other loads.
        if (image == nullptr || !table.Load(*image, listed.image.bytes)) continue;
        icon.images.push_back(std::move(listed.image));
    }
    return !icon.images.empty();
}

} // namespace platform::exe
