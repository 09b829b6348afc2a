/*
 * Owns the one texture that video pictures are copied into. SetMediaType must come first, because
 * it stores the picture and texture sizes that RecreateTexture and DoRenderSample rely on. The
 * object observes its texture, so the pointer is cleared if the texture is destroyed from
 * elsewhere.
 */
#include "engine/video/hcTextureRenderer.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/media/video/VideoFrame.h"

#include <cstring>

hcTextureRenderer::~hcTextureRenderer() { DeleteTexture(); }

void hcTextureRenderer::DeleteTexture()
{
    if (m_texture == nullptr) return;
    hcDXTexture* texture = m_texture;
    // The pointer is cleared and the observer removed before the delete, so the texture's
    // destruction does not call back into this object.
    m_texture = nullptr;
    texture->RemoveObserver(this);
    delete texture;
}

void hcTextureRenderer::OnResourceDestroyed(hcHardwareResource* resource)
{
    // Only forgets the pointer: the texture is already being destroyed and must not be deleted
    // again.
    if (resource == m_texture) m_texture = nullptr;
}

bool hcTextureRenderer::SetMediaType(int videoWidth, int videoHeight)
{
    m_videoWidth = videoWidth;
    // The sign of the height is dropped, so -480 is stored as 480.
    m_videoHeight = videoHeight < 0 ? -videoHeight : videoHeight;
    m_textureWidth = 2;
    m_textureHeight = 2;

    hcDirectXDevice* device = hcDirectXDevice::Get();
    const hcDeviceSettings& settings = device->GetSettings();
    m_dynamic = settings.dynamicTextures;
    // Each side doubles from 2 until it covers the picture: 640x480 gives 1024x512, and a side of
    // exactly 512 stays 512.
    if (settings.pow2Textures) {
        while (m_textureWidth < m_videoWidth) m_textureWidth *= 2;
        while (m_textureHeight < m_videoHeight) m_textureHeight *= 2;
    } else {
        m_textureWidth = m_videoWidth;
        m_textureHeight = m_videoHeight;
    }

    DeleteTexture();
    const auto width = static_cast<uint32_t>(m_textureWidth);
    const auto height = static_cast<uint32_t>(m_textureHeight);
    if (m_dynamic) {
        m_texture = device->CreateTexture(width, height, hcUsageDynamic, gfx::Format::X8R8G8B8, gfx::Pool::Default);
        // Without a dynamic texture, the managed pool is tried next, and m_dynamic then reports
        // what was really made.
        if (m_texture == nullptr) m_dynamic = false;
    }
    if (m_texture == nullptr)
        m_texture = device->CreateTexture(width, height, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed);
    if (m_texture == nullptr) {
        LogError(hcDebug::Get(), "Could not create D3D texture");
        return false;
    }
    return AcceptTexture();
}

bool hcTextureRenderer::AcceptTexture()
{
    // Registered before the checks, so a rejected texture, which stays in m_texture until
    // DeleteTexture, is observed as well.
    m_texture->AddObserver(this);
    const gfx::Texture* texture = m_texture->GetTexture();
    if (texture == nullptr) {
        LogError(hcDebug::Get(), "Could not get level Description of D3DX texture!");
        return false;
    }
    // Both 32-bit layouts take the pictures' B, G, R, A bytes unchanged.
    if (texture->GetFormat() != gfx::Format::X8R8G8B8 && texture->GetFormat() != gfx::Format::A8R8G8B8) {
        LogError(hcDebug::Get(), "Texture is format we can't handle!");
        return false;
    }
    return true;
}

bool hcTextureRenderer::RecreateTexture()
{
    DeleteTexture();
    m_dynamic = false;
    m_texture = hcDirectXDevice::Get()->CreateTexture(static_cast<uint32_t>(m_textureWidth),
                                                      static_cast<uint32_t>(m_textureHeight), hcUsageDynamic,
                                                      gfx::Format::X8R8G8B8, gfx::Pool::Default);
    if (m_texture == nullptr) {
        LogError(hcDebug::Get(), "Could not create D3D texture");
        return false;
    }
    m_texture->AddObserver(this);
    return true;
}

bool hcTextureRenderer::DoRenderSample(const platform::media::VideoFrame& frame)
{
    if (m_texture == nullptr || m_texture->GetTexture() == nullptr) return false;
    // Compared with the video size, not the texture size, which may be larger. The copy below
    // relies on this match to stay inside the frame's rows.
    if (frame.width != m_videoWidth || frame.height != m_videoHeight || frame.pixels.empty()) return false;
    gfx::Texture* texture = m_texture->GetTexture();
    const gfx::Texture::Locked locked = texture->Lock();
    // A texture that cannot be locked drops the picture; the next one tries again.
    if (locked.bits == nullptr) return true;
    // Four bytes a pixel, so a row 640 wide is 2560 bytes.
    const size_t rowBytes = static_cast<size_t>(m_videoWidth) * 4;
    // Copied row by row because the pitch, the byte distance between texture rows, can exceed the
    // picture's row. The source offset counts pixels, the target offset bytes.
    for (int y = 0; y < m_videoHeight; ++y)
        std::memcpy(locked.bits + static_cast<size_t>(y) * locked.pitch,
                    frame.pixels.data() + static_cast<size_t>(y) * m_videoWidth, rowBytes);
    texture->Unlock();
    return true;
}
