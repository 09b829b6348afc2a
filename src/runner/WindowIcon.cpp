/*
 * Finds the icon of a program file and decodes its largest picture. ProgramIcon reads the resource
 * table, loads the raw resource and passes its bytes to LargestIconImage; a failure at any step
 * gives an empty result.
 */
#include "runner/WindowIcon.h"

#include "engine/core/hcDebug.h"
#include "platform/exe/IconGroup.h"
#include "platform/exe/IconPicture.h"
#include "platform/exe/ResourceTable.h"

std::optional<gfx::Image> LargestIconImage(const std::vector<uint8_t>& iconFile)
{
    platform::exe::IconFile icon;
    if (!platform::exe::ParseIconFile(iconFile.data(), iconFile.size(), icon)) return std::nullopt;
    const platform::exe::IconImage* largest = platform::exe::LargestImage(icon);
    if (largest == nullptr) return std::nullopt;
    return platform::exe::DecodeIconImage(*largest);
}

std::optional<gfx::Image> ProgramIcon(const std::string& path)
{
    platform::exe::ResourceTable table;
    if (table.Read(path) != platform::exe::ResourceTable::Status::kOk) return std::nullopt;
    const platform::exe::ResourceEntry* entry = table.Find(platform::exe::kResourceRawData, "RAWICON");
    std::vector<uint8_t> bytes;
    // A program without the resource, or one whose bytes cannot be loaded, returns without a log
    // line; the warning below is for bytes that were loaded but gave no picture.
    if (entry == nullptr || !table.Load(*entry, bytes)) return std::nullopt;
    std::optional<gfx::Image> image = LargestIconImage(bytes);
    if (!image) LogWarning(hcDebug::Get(), "Runner: the RAWICON resource holds no usable icon; the window keeps the default one");
    return image;
}
