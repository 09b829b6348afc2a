/*
 * Writes one-colour PNG files and the library entries that refer to them by the same file name.
 */
#include "SolidTextures.h"

#include "platform/gfx/Image.h"

#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

void WriteSolidPng(const std::filesystem::path& path, int w, int h, uint32_t argb)
{
    gfx::Image picture;
    picture.w = w;
    picture.h = h;
    // Four bytes a pixel: 16 x 16 takes 1024 bytes.
    picture.rgba.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture.SetPixelArgb(x, y, argb);
    const std::vector<uint8_t> png = gfx::EncodePng(picture);
    // A bare file name has no parent folder to make.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

void AddSolidTextures(const std::filesystem::path& root, hcXML& library,
                      std::initializer_list<std::pair<const char*, uint32_t>> textures)
{
    for (const auto& [name, argb] : textures) {
        const std::string file = std::string(name) + ".png";
        WriteSolidPng(root / file, 16, 16, argb);
        library.AddChild("Texture");
        library.SetString("name", name);
        library.SetString("source", file);
        // Steps back out of the new element, so that the next texture becomes its sibling and not
        // its child.
        library.Leave();
    }
}

} // namespace testsupport
