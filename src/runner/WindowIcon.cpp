#include "runner/WindowIcon.h"

#include "engine/core/hcDebug.h"
#include "platform/exe/IconGroup.h"
#include "platform/exe/ResourceTable.h"

#include <cstring>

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
    if (colours == 0 && bits <= 8) colours = 1u << bits;
    if (colours > 256) return std::nullopt;
    std::vector<uint8_t> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    Put32(&file[2], uint32_t(file.size()));
    Put32(&file[10], uint32_t(14 + kInfoSize + colours * 4));
    std::memcpy(&file[14], dib.data(), dib.size());
    Put32(&file[14 + 8], uint32_t(int32_t(height) / 2));
    return gfx::DecodeImage(file.data(), file.size());
}

} // namespace

std::optional<gfx::Image> LargestIconImage(const std::vector<uint8_t>& iconFile)
{
    platform::exe::IconFile icon;
    if (!platform::exe::ParseIconFile(iconFile.data(), iconFile.size(), icon)) return std::nullopt;
    const platform::exe::IconImage* largest = nullptr;
    // A stored width of 0 means 256 pixels.
    auto side = [](const platform::exe::IconImage& image) { return image.width == 0 ? 256 : int(image.width); };
    for (const platform::exe::IconImage& image : icon.images)
        if (largest == nullptr || side(image) > side(*largest)) largest = &image;
    if (largest == nullptr) return std::nullopt;
    static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (largest->bytes.size() >= 8 && std::memcmp(largest->bytes.data(), kPng, 8) == 0)
        return gfx::DecodeImage(largest->bytes.data(), largest->bytes.size());
    return DecodeBitmapImage(largest->bytes);
}

std::optional<gfx::Image> ProgramIcon(const std::string& path)
{
    platform::exe::ResourceTable table;
    if (table.Read(path) != platform::exe::ResourceTable::Status::kOk) return std::nullopt;
    const platform::exe::ResourceEntry* entry = table.Find(platform::exe::kResourceRawData, "RAWICON");
    std::vector<uint8_t> bytes;
    if (entry == nullptr || !table.Load(*entry, bytes)) return std::nullopt;
    std::optional<gfx::Image> image = LargestIconImage(bytes);
    if (!image) LogWarning(hcDebug::Get(), "Runner: the RAWICON resource holds no usable icon; the window keeps the default one");
    return image;
}
