#include "SolidTextures.h"

#include "platform/gfx/Image.h"

#include <fstream>
#include <string>
#include <vector>

namespace testsupport {

void AddSolidTextures(const std::filesystem::path& root, hcXML& library,
                      std::initializer_list<std::pair<const char*, uint32_t>> textures)
{
    for (const auto& [name, argb] : textures) {
        gfx::Image picture;
        picture.w = picture.h = 16;
        picture.rgba.resize(16 * 16 * 4);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) picture.SetPixelArgb(x, y, argb);
        const std::vector<uint8_t> png = gfx::EncodePng(picture);
        const std::string file = std::string(name) + ".png";
        std::ofstream(root / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        library.AddChild("Texture");
        library.SetString("name", name);
        library.SetString("source", file);
        library.Leave();
    }
}

} // namespace testsupport
