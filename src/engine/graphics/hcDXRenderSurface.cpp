/*
 * Lets the engine draw into a texture and then return to the previous target. CreateSurface fits
 * the requested size to the device's limits and takes either a spare surface from hcDirectXDevice
 * or a new one. Begin saves the current target, size and alpha blending and pushes itself on the
 * device's surface stack, and End pops it and puts them back. One surface holds one set of saved
 * state, so nesting works between different surfaces, with the innermost ended first.
 */
#include "engine/graphics/hcDXRenderSurface.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"

#include <algorithm>

namespace {

constexpr uint32_t kClearTarget = 1;
constexpr uint32_t kClearDepth = 2;
uint32_t g_surfaceClearFlags = kClearTarget;

std::string SurfaceErrorText(gfx::Result r)
{
    switch (r) {
    case gfx::Result::OutOfMemory: return "Failed to create render surface: Out of memory";
    case gfx::Result::OutOfVideoMemory: return "Failed to create render surface: Out of video memory";
    case gfx::Result::InvalidCall: return "Failed to create render surface: Invalid call";
    case gfx::Result::NotAvailable: return "Failed to create render surface: Not available";
    default: return "Unknown error";
    }
}

} // namespace

uint32_t hcDXRenderSurface::GetSurfaceClearFlags() { return g_surfaceClearFlags; }

// The sizes are capped before the cast to int, so a width of 0xFFFFFFFF becomes 2147483647 and not
// -1, which the later min calls would let through.
hcDXRenderSurface::hcDXRenderSurface(uint32_t width, uint32_t height, uint32_t clearArgb)
    : m_requested{int(std::min<uint32_t>(width, INT32_MAX)), int(std::min<uint32_t>(height, INT32_MAX))}, m_clearColor(clearArgb)
{
    if (hcDirectXDevice::Get()->GetSettings().depthStencil) g_surfaceClearFlags = kClearTarget | kClearDepth;
    CreateSurface();
}

hcDXRenderSurface::~hcDXRenderSurface()
{
    // This has to happen here: the base destructor would free the texture instead of offering it
    // to the spares. By the time observers hear of the destruction the surface is already gone, so
    // a Release called from there finds nothing left to free.
    ReleaseSurface(true);
    Notify(&hcObserver<hcHardwareResource>::OnResourceDestroyed);
}

void hcDXRenderSurface::CreateSurface()
{
    // The old surface goes to the spares before a new one is sought, so recreating at an unchanged
    // size can get the same surface back, cleared.
    ReleaseSurface(true);
    m_memorySize = 0;
    hcDirectXDevice* owner = hcDirectXDevice::Get();
    gfx::Device* device = owner->GetD3DDevice();
    m_device = device;
    if (device == nullptr) throw hcHardwareException("Invalid device", hcInvalidDeviceResult);

    // A surface is never larger than the maximum texture or the back buffer.
    const gfx::Caps& caps = device->GetCaps();
    gfx::Size size = m_requested;
    size.w = std::min(size.w, caps.maxTexW);
    size.h = std::min(size.h, caps.maxTexH);
    if (caps.backBuffer.w > 0 && caps.backBuffer.h > 0) {
        size.w = std::min(size.w, caps.backBuffer.w);
        size.h = std::min(size.h, caps.backBuffer.h);
    }
    // With power-of-two sizes a request of 300x200 is made as 512x256. m_contentSize then stays
    // 300x200, and the memory counted is 512 * 256 * 4 = 524288 bytes.
    if (caps.pow2Only) size = gfx::Size{gfx::NextPowerOfTwo(size.w), gfx::NextPowerOfTwo(size.h)};

    const bool depth = owner->GetSettings().depthStencil;
    std::unique_ptr<gfx::RenderSurface> surface = owner->TakeSpareSurface(size, depth);
    gfx::Result r = surface ? gfx::Result::Ok : device->CreateRenderSurface(size, depth, surface);
    // A surface without depth and stencil is still usable, so other failures get a second try
    // without them. Out of video memory and an invalid call go straight to the exception.
    if (r != gfx::Result::Ok && depth && r != gfx::Result::OutOfVideoMemory && r != gfx::Result::InvalidCall) {
        LogError(hcDebug::Get(), "hcRenderSurface: Failed to create rendertarget depth buffer");
        r = device->CreateRenderSurface(size, false, surface);
    }
    if (r != gfx::Result::Ok) throw hcHardwareException(SurfaceErrorText(r), int32_t(r));
    m_texture = std::move(surface);
    m_actualSize = m_texture->Actual();
    m_contentSize = gfx::Size{std::min(m_requested.w, m_actualSize.w), std::min(m_requested.h, m_actualSize.h)};
    m_memorySize = uint32_t(m_actualSize.w) * uint32_t(m_actualSize.h) * 4u;
}

void hcDXRenderSurface::Recreate(uint32_t width, uint32_t height)
{
    m_requested = gfx::Size{int(std::min<uint32_t>(width, INT32_MAX)), int(std::min<uint32_t>(height, INT32_MAX))};
    CreateSurface();
}

void hcDXRenderSurface::ReleaseSurface(bool keep)
{
    // A surface deleted or lost while drawn into hands the target back first.
    if (m_active) End();
    // Exists is asked first because Get would create a device object just to give a surface back.
    // A surface made on another gfx::Device is freed below, since the current one could not reuse
    // it.
    if (keep && m_texture && hcDirectXDevice::Exists()) {
        hcDirectXDevice* owner = hcDirectXDevice::Get();
        // The texture of a render surface is always a gfx::RenderSurface (CreateSurface makes no other).
        if (owner->GetD3DDevice() == m_device)
            owner->KeepSpareSurface(std::unique_ptr<gfx::RenderSurface>(static_cast<gfx::RenderSurface*>(m_texture.release())));
    }
    m_texture.reset();
}

void hcDXRenderSurface::Begin()
{
    hcDirectXDevice* owner = hcDirectXDevice::Get();
    gfx::Device* device = owner->GetD3DDevice();
    if (device == nullptr || !Surface() || device != m_device) {
        LogError(hcDebug::Get(), "hcRenderSurface: Failed to change rendertarget");
        return;
    }
    // Saved before the switch, because afterwards the device would report this surface. m_active
    // is set only at the very end, so after a failed Begin the matching End does nothing.
    m_savedTarget = device->GetRenderTarget();
    if (!device->SetRenderTarget(Surface())) {
        LogError(hcDebug::Get(), "hcRenderSurface: Failed to change rendertarget");
        return;
    }
    // Read before the push: GetRenderTargetSize answers with the surface at the front of the
    // stack, which would then be this one.
    const gfx::Size rt = owner->GetRenderTargetSize();
    m_savedSize = rt;
    owner->PushRenderSurface(this);
    device->SetViewport(gfx::Rect{0, 0, m_contentSize.w, m_contentSize.h});
    // Each target has its own stencil buffer and mask list: masks of the target outside do not apply here.
    StencilMaskRenderer::Get()->BeginTarget();
    const uint32_t flags = GetSurfaceClearFlags();
    device->Clear(true, (flags & kClearDepth) != 0, Surface()->HasDepthStencil(), m_clearColor, 1.0f, 0);
    // Alpha drawn into a surface accumulates; the previous setting comes back at End.
    const gfx::RenderState& state = device->State();
    m_savedSeparateAlpha = state.separateAlpha;
    m_savedSrcAlpha = state.srcAlpha;
    m_savedDstAlpha = state.dstAlpha;
    // With One and One the alphas add up: 0x40 drawn over 0x80 gives 0xC0.
    device->SetSeparateAlpha(true, gfx::Blend::One, gfx::Blend::One);
    m_active = true;
}

void hcDXRenderSurface::End()
{
    if (!m_active) return;
    m_active = false;
    hcDirectXDevice* owner = hcDirectXDevice::Get();
    gfx::Device* device = owner->GetD3DDevice();
    // Popped before the device check, so the stack stays balanced even when the device has gone or
    // been replaced.
    owner->PopRenderSurface();
    if (device == nullptr || device != m_device) return;
    device->SetSeparateAlpha(m_savedSeparateAlpha, m_savedSrcAlpha, m_savedDstAlpha);
    device->SetViewport(gfx::Rect{0, 0, m_savedSize.w, m_savedSize.h});
    if (!device->SetRenderTarget(m_savedTarget)) {
        LogError(hcDebug::Get(), "hcRenderSurface: Failed to resume rendertarget");
        // When the earlier target cannot be bound again, the null target is chosen so that drawing
        // does not carry on into this surface.
        device->SetRenderTarget(nullptr);
    }
    StencilMaskRenderer::Get()->EndTarget();
    m_savedTarget = nullptr;
}

void hcDXRenderSurface::Release()
{
    ReleaseSurface();
    Notify(&hcObserver<hcHardwareResource>::OnResourceReleased);
}

void hcDXRenderSurface::OnDeviceLost()
{
    // Not kept as a spare, because its memory belongs to the device state being lost. If it was
    // being drawn into, End runs first, while the device is still there.
    ReleaseSurface();
    m_memorySize = 0;
    Notify(&hcObserver<hcHardwareResource>::OnResourceLost);
}

void hcDXRenderSurface::OnDeviceReset()
{
    // Recreated at the content size it had; a failure leaves it empty and is reported by the device.
    m_requested = m_contentSize.w > 0 ? m_contentSize : m_requested;
    CreateSurface();
    Notify(&hcObserver<hcHardwareResource>::OnResourceReset);
}
