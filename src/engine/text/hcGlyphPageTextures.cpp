/*
 * Page textures are made lazily: Get compares what an entry last uploaded with the page's current
 * revision and size, and calls Upload only when they differ or the texture is gone. This object
 * owns the textures and observes them, so device events can mark entries for another upload.
 * Entries are keyed by the cache's address, so Clear must run before a cache goes away and its
 * address can be reused.
 */
#include "engine/text/hcGlyphPageTextures.h"

#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/fonts/GlyphCache.h"

#include <cstring>
#include <vector>

hcGlyphPageTextures::~hcGlyphPageTextures()
{
    Clear();
}

void hcGlyphPageTextures::Clear()
{
    for (auto& entry : m_pages) {
        if (entry.second.texture == nullptr) continue;
        // Unregistering first keeps the delete from calling OnResourceDestroyed while the map is
        // being walked.
        entry.second.texture->RemoveObserver(this);
        delete entry.second.texture;
    }
    m_pages.clear();
}

void hcGlyphPageTextures::OnResourceDestroyed(hcHardwareResource* resource)
{
    for (auto& entry : m_pages) {
        if (entry.second.texture != resource) continue;
        // The entry stays in the map without a texture, which makes the next Get create one.
        entry.second.texture = nullptr;
        entry.second.uploaded = false;
    }
}

void hcGlyphPageTextures::OnResourceLost(hcHardwareResource* resource)
{
    for (auto& entry : m_pages)
        if (entry.second.texture == resource) entry.second.uploaded = false;
}

gfx::Texture* hcGlyphPageTextures::Get(const platform::fonts::GlyphCache& cache, int page)
{
    if (page < 0 || size_t(page) >= cache.Atlas().PageCount()) return nullptr;
    // A page asked for the first time gets an empty entry here, whose uploaded flag is false, so
    // it counts as stale.
    Page& entry = m_pages[{&cache, page}];
    const platform::fonts::AtlasPage& pixels = cache.Atlas().Page(size_t(page));
    const bool stale = !entry.uploaded || entry.texture == nullptr || entry.texture->GetTexture() == nullptr ||
                       entry.revision != pixels.revision || entry.width != pixels.width ||
                       entry.height != pixels.height;
    if (stale && !Upload(cache, page, entry)) return nullptr;
    return entry.texture->GetTexture();
}

bool hcGlyphPageTextures::Upload(const platform::fonts::GlyphCache& cache, int page, Page& entry)
{
    const platform::fonts::AtlasPage& pixels = cache.Atlas().Page(size_t(page));
    // New glyphs alone reuse the texture: a 256x256 page going from revision 3 to 4 is only copied
    // again, while growth to 256x512 replaces the texture.
    if (entry.texture == nullptr || entry.texture->GetTexture() == nullptr || entry.width != pixels.width ||
        entry.height != pixels.height) {
        if (entry.texture != nullptr) {
            entry.texture->RemoveObserver(this);
            delete entry.texture;
        }
        entry.texture = hcDirectXDevice::Get()->CreateTexture(uint32_t(pixels.width), uint32_t(pixels.height),
                                                              hcUsageDynamic, gfx::Format::A8,
                                                              gfx::Pool::Default);
        if (entry.texture == nullptr) return false;
        entry.texture->AddObserver(this);
    }
    gfx::Texture* texture = entry.texture->GetTexture();
    if (texture == nullptr) return false;
    // The page's coverage bytes go up as they are: a one-byte texture samples as white with the coverage as
    // alpha, the same texels a 32-bit copy would give at a quarter of the memory and no conversion.
    gfx::Texture::Locked locked = texture->Lock();
    if (locked.bits == nullptr) return false;
    // Source rows are packed but texture rows are pitch bytes apart: with width 100 and pitch 128,
    // row 2 is read at 200 and written at 256.
    const size_t row = size_t(pixels.width);
    for (int y = 0; y < pixels.height; ++y)
        std::memcpy(locked.bits + size_t(y) * size_t(locked.pitch), &pixels.pixels[size_t(y) * row], row);
    texture->Unlock();
    // Recorded only after the copy, so if the lock fails for a page with new glyphs, the revisions
    // still differ and the next Get tries again.
    entry.revision = pixels.revision;
    entry.width = pixels.width;
    entry.height = pixels.height;
    entry.uploaded = true;
    return true;
}
