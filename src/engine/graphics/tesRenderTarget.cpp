/*
 * Builds an off-screen surface and a four-vertex quad, redirects drawing into the surface between
 * a begin call and EndRender, and draws the surface's texture through the quad. The begin calls
 * share one path that saves the device's projection, world and viewport; EndRender puts them back,
 * guarded by m_begun. Both resources are observed, so a pointer is cleared when its resource is
 * destroyed elsewhere and the quad is rewritten after a buffer reset. Either resource may be null,
 * and the code checks before using it.
 */
#include "engine/graphics/tesRenderTarget.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"

#include <cmath>

tesRenderTarget::tesRenderTarget(uint32_t width, uint32_t height, uint32_t clearArgb)
    : m_width(float(width)), m_height(float(height))
{
    hcDirectXDevice* owner = hcDirectXDevice::Get();
    m_surface = owner->CreateRenderSurface(width, height, clearArgb);
    if (m_surface != nullptr) m_surface->AddObserver(this);
    m_vertexBuffer = owner->CreateVertexBuffer(4);
    if (m_vertexBuffer != nullptr) {
        m_vertexBuffer->AddObserver(this);
        FillQuad();
    }
}

tesRenderTarget::~tesRenderTarget()
{
    if (m_vertexBuffer != nullptr) {
        // Observation ends before the delete, so the dying buffer has no call to make into this
        // half-destroyed object.
        m_vertexBuffer->RemoveObserver(this);
        delete m_vertexBuffer;
        m_vertexBuffer = nullptr;
    }
    DeleteSurface();
}

gfx::Device* tesRenderTarget::CurrentDevice() { return hcDirectXDevice::Get()->GetD3DDevice(); }

void tesRenderTarget::DeleteSurface()
{
    if (m_surface == nullptr) return;
    // The member is cleared and the observer removed before the delete, so nothing reached from
    // the surface's destructor finds the old pointer here.
    hcDXRenderSurface* surface = m_surface;
    m_surface = nullptr;
    surface->RemoveObserver(this);
    delete surface;
}

void tesRenderTarget::FillQuad()
{
    if (m_vertexBuffer == nullptr) return;
    gfx::Vertex* v = nullptr;
    if (m_vertexBuffer->Lock(&v) == 0 || v == nullptr) return;
    // Whole-pixel corners shifted half a pixel, like the frame's own transform: the picture lands on pixel
    // centres at even and odd sizes alike.
    const float left = std::trunc(-m_width * 0.5f) - 0.5f, right = std::trunc(m_width * 0.5f) - 0.5f;
    // For a 600-pixel height top is -300.5 and bottom 299.5, exactly 600 apart.
    const float top = std::trunc(-m_height * 0.5f) - 0.5f, bottom = std::trunc(m_height * 0.5f) - 0.5f;
    const float corners[4][4] = {{left, top, 0, 0}, {right, top, 1, 0}, {right, bottom, 1, 1}, {left, bottom, 0, 1}};
    // The corners run around the rectangle, as the fan in Draw needs: triangles 0-1-2 and 0-2-3.
    for (int i = 0; i < 4; ++i) v[i] = gfx::Vertex{corners[i][0], corners[i][1], 0, 0xFFFFFFFFu, corners[i][2], corners[i][3], 0, 0};
    m_vertexBuffer->Unlock();
}

void tesRenderTarget::Begin(float viewHeight, bool resetWorld)
{
    gfx::Device* device = CurrentDevice();
    if (device == nullptr || m_surface == nullptr || m_surface->GetTexture() == nullptr) return;
    m_savedProjection = device->GetProjection();
    m_savedWorld = device->GetWorld();
    m_savedViewport = device->GetViewport();
    const float viewWidth = float(m_surface->GetContentSize().w);
    // The negated height turns y downwards, matching the quad, whose top edge has the smaller y
    // and a texture v of 0.
    device->SetProjection(gfx::OrthoLH(viewWidth, -viewHeight, 100, 0));
    if (resetWorld) device->SetWorld(gfx::Identity());
    m_surface->Begin();
    m_begun = true;
}

void tesRenderTarget::BeginRender()
{
    if (m_surface == nullptr) return;
    Begin(float(m_surface->GetContentSize().h), false);
}

void tesRenderTarget::BeginRenderWithAspect(float aspect)
{
    // Not a positive number (NaN included): there is no view height to divide out.
    if (m_surface == nullptr || !(aspect > 0) || std::isinf(aspect)) return;
    // A surface 800 wide with aspect 2 gets a view 400 high.
    Begin(float(m_surface->GetContentSize().w) / aspect, true);
}

void tesRenderTarget::EndRender()
{
    // m_begun is set only when Begin got through, so after a skipped begin no unset transforms
    // reach the device.
    if (m_surface == nullptr || !m_begun) return;
    m_begun = false;
    m_surface->End();
    gfx::Device* device = CurrentDevice();
    if (device == nullptr) return;
    device->SetWorld(m_savedWorld);
    device->SetProjection(m_savedProjection);
    device->SetViewport(m_savedViewport);
}

void tesRenderTarget::Resize(uint32_t width, uint32_t height)
{
    m_width = float(width);
    m_height = float(height);
    if (m_surface != nullptr) {
        try {
            m_surface->Recreate(width, height);
        } catch (const hcHardwareException& e) {
            LogError(hcDebug::Get(), "%s", e.what());
            DeleteSurface();
        }
    }
    FillQuad();
}

void tesRenderTarget::Draw()
{
    gfx::Device* device = CurrentDevice();
    // Without a picture there is nothing to show: no surface (failed, detached, destroyed) draws nothing.
    if (device == nullptr || m_vertexBuffer == nullptr || m_surface == nullptr) return;
    const gfx::Mat4 world = device->GetWorld();
    device->SetWorld(gfx::Identity());
    const gfx::SamplerState sampler = device->State().sampler[0];
    // Clamping keeps filtering at the quad's edges from mixing in the opposite side of the
    // picture; the caller's modes return below.
    device->SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
    device->SetTexture(0, m_surface->GetTexture());
    if (m_vertexBuffer->Bind(device)) device->DrawPrimitive(gfx::Prim::TriFan, 0, 2);
    device->SetSamplerAddress(0, sampler.u, sampler.v);
    device->SetWorld(world);
}

hcDXRenderSurface* tesRenderTarget::DetachSurface()
{
    hcDXRenderSurface* surface = m_surface;
    if (surface != nullptr) surface->RemoveObserver(this);
    m_surface = nullptr;
    // Detach after EndRender: with the surface gone and m_begun cleared, a later EndRender
    // restores nothing.
    m_begun = false;
    return surface;
}

gfx::Texture* tesRenderTarget::GetTexture() const { return m_surface != nullptr ? m_surface->GetTexture() : nullptr; }

void tesRenderTarget::OnResourceDestroyed(hcHardwareResource* resource)
{
    // Only the pointer is dropped: the resource is already being destroyed, and deleting it here
    // would do so twice.
    if (resource == m_surface) m_surface = nullptr;
    if (resource == m_vertexBuffer) m_vertexBuffer = nullptr;
}

void tesRenderTarget::OnResourceReset(hcHardwareResource* resource)
{
    // The buffer comes back empty from a reset; the surface recreates its own texture.
    if (resource == m_vertexBuffer) FillQuad();
}
