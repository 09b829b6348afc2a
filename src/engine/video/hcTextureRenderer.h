#pragma once
// Holds the texture a video channel shows and copies decoded pictures into it, on the GUI thread (the decode
// thread never touches the drawing device). The texture is a device texture of the video's size, or of the
// next powers of two when the device requires them; a larger texture keeps whatever its other texels held.
#include "engine/core/Conversions.h"
#include "engine/graphics/hcHardwareResource.h"

class hcDXTexture;
namespace platform::media {
struct VideoFrame;
}

class hcTextureRenderer : public hcObserver<hcHardwareResource>
{
public:
    hcTextureRenderer() = default;
    ~hcTextureRenderer() override;
    hcTextureRenderer(const hcTextureRenderer&) = delete;
    hcTextureRenderer& operator=(const hcTextureRenderer&) = delete;

    // Sizes and creates the texture for a stream of this picture size. False, with the reason logged, when no
    // usable texture can be made.
    bool SetMediaType(int videoWidth, int videoHeight);
    // After a device reset: a fresh texture of the stored size. False, logged, when it cannot be made.
    bool RecreateTexture();
    // Copies the picture into the texture; false without a texture or for a picture of another size.
    bool DoRenderSample(const platform::media::VideoFrame& frame);

    hcDXTexture* GetTexture() const { return m_texture; }
    int GetVideoWidth() const { return m_videoWidth; }
    int GetVideoHeight() const { return m_videoHeight; }
    hcPoint GetTextureSize() const { return {m_textureWidth, m_textureHeight}; }
    bool IsDynamic() const { return m_dynamic; }

    void OnResourceDestroyed(hcHardwareResource* resource) override;

private:
    void DeleteTexture();
    bool AcceptTexture();

    bool m_dynamic = false;
    int m_videoWidth = 0;
    int m_videoHeight = 0;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    hcDXTexture* m_texture = nullptr;
};
