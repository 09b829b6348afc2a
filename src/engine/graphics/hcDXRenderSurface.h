#pragma once
// A texture that can be drawn into (a framebuffer with its own depth-stencil buffer underneath).
// Begin makes it the render target, End gives the previous target back; pairs nest.
#include "engine/graphics/hcDXTexture.h"

class hcDXRenderSurface : public hcDXTexture
{
public:
    // Creates at once; throws hcHardwareException when the surface cannot be made.
    hcDXRenderSurface(uint32_t width, uint32_t height, uint32_t clearArgb);
    ~hcDXRenderSurface() override;

    void Begin();
    void End();
    // Frees the texture and creates it anew at that size (fitted to the device's limits). Throws
    // hcHardwareException without a device or when the creation fails; the surface is then empty.
    void Recreate(uint32_t width, uint32_t height);
    void SetClearColor(uint32_t argb) { m_clearColor = argb; }
    bool IsActive() const { return m_active; }
    uint32_t GetClearColor() const { return m_clearColor; }

    void Release() override;
    void OnDeviceLost() override;
    void OnDeviceReset() override;
    std::string GetTypeName() const override { return "Render surface"; }

    // Clear flags of every surface's Begin: target, plus depth once a surface was made on a device with a
    // depth-stencil buffer.
    static uint32_t GetSurfaceClearFlags();

private:
    void CreateSurface();
    // Lets go of the surface; a kept one goes to the device's spares for reuse.
    void ReleaseSurface(bool keep = false);

    gfx::RenderSurface* Surface() const { return static_cast<gfx::RenderSurface*>(m_texture.get()); }

    gfx::Size m_requested;
    gfx::RenderSurface* m_savedTarget = nullptr;
    gfx::Size m_savedSize;
    bool m_savedSeparateAlpha = false;
    gfx::Blend m_savedSrcAlpha = gfx::Blend::One;
    gfx::Blend m_savedDstAlpha = gfx::Blend::Zero;
    uint32_t m_clearColor;
    bool m_active = false;
};
