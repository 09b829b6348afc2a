#pragma once
// An off-screen picture of a fixed pixel size: a render surface to draw a scene into, and a quad that draws
// the captured picture back centred on the origin. Page transitions capture the outgoing and incoming pages
// with it; thumbnails take its surface over. It survives device resets: the surface recreates its texture
// itself and the quad is refilled when its buffer comes back.
#include "engine/graphics/hcHardwareResource.h"
#include "platform/gfx/Device.h"

#include <cstdint>

class hcDXRenderSurface;
class hcDXVertexBuffer;

class tesRenderTarget : public hcObserver<hcHardwareResource>
{
public:
    // Never fails: a part that cannot be made stays missing (the device logs why), and the operations that
    // need it do nothing.
    tesRenderTarget(uint32_t width, uint32_t height, uint32_t clearArgb);
    ~tesRenderTarget() override;
    tesRenderTarget(const tesRenderTarget&) = delete;
    tesRenderTarget& operator=(const tesRenderTarget&) = delete;

    // Makes the surface the render target with the origin at its centre and y downwards; the world
    // transform stays as it is. The device's transforms and viewport come back at EndRender.
    void BeginRender();
    // As BeginRender, but the view is the surface's width wide and width / aspect high, and the world is
    // reset to identity. An aspect that is not a positive number does nothing.
    void BeginRenderWithAspect(float aspect);
    void EndRender();
    // A new picture size: the surface is created again and the quad refilled. When the surface cannot be made
    // the failure is logged and the target goes on without one.
    void Resize(uint32_t width, uint32_t height);
    // Draws the picture as a quad centred on the origin of the caller's view (the world is identity meanwhile).
    void Draw();
    // Hands the surface to the caller, who deletes it; the target has none afterwards.
    hcDXRenderSurface* DetachSurface();
    // The picture's texture, or null without a surface.
    gfx::Texture* GetTexture() const;

    hcDXRenderSurface* GetSurface() const { return m_surface; }
    hcDXVertexBuffer* GetVertexBuffer() const { return m_vertexBuffer; }
    float GetWidth() const { return m_width; }
    float GetHeight() const { return m_height; }

    void OnResourceDestroyed(hcHardwareResource* resource) override;
    void OnResourceReset(hcHardwareResource* resource) override;

private:
    void FillQuad();
    void Begin(float viewHeight, bool resetWorld);
    void DeleteSurface();
    // The device the engine draws with now (a device created anew after a failed reset is another object).
    static gfx::Device* CurrentDevice();

    hcDXVertexBuffer* m_vertexBuffer = nullptr;
    hcDXRenderSurface* m_surface = nullptr;
    gfx::Mat4 m_savedWorld;
    gfx::Mat4 m_savedProjection;
    gfx::Rect m_savedViewport;
    bool m_begun = false;
    float m_width;
    float m_height;
};
