#pragma once
// Device textures for the coverage pages of glyph caches: one texture per (cache, page), white with the
// coverage as alpha, uploaded again whenever the page gained glyphs since the last upload or the device
// dropped the texture.
#include "engine/graphics/hcHardwareResource.h"

#include <cstdint>
#include <map>
#include <utility>

namespace gfx {
class Texture;
}
namespace platform::fonts {
class GlyphCache;
}
class hcDXTexture;

class hcGlyphPageTextures : public hcObserver<hcHardwareResource>
{
public:
    hcGlyphPageTextures() = default;
    ~hcGlyphPageTextures() override;
    hcGlyphPageTextures(const hcGlyphPageTextures&) = delete;
    hcGlyphPageTextures& operator=(const hcGlyphPageTextures&) = delete;

    // The texture of the page, up to date; null without a device or when it cannot be made.
    gfx::Texture* Get(const platform::fonts::GlyphCache& cache, int page);
    // Deletes every texture (the caches they came from are about to go).
    void Clear();
    size_t Count() const { return m_pages.size(); }

    // A lost device empties the textures: their pages are uploaded again at the next Get.
    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceLost(hcHardwareResource* resource) override;

private:
    struct Page
    {
        hcDXTexture* texture = nullptr;
        uint32_t revision = 0;
        int width = 0;
        int height = 0;
        bool uploaded = false;
    };
    bool Upload(const platform::fonts::GlyphCache& cache, int page, Page& entry);

    std::map<std::pair<const platform::fonts::GlyphCache*, int>, Page> m_pages;
};
