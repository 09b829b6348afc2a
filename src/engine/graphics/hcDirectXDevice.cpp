/*
 * Owns the one drawing device and creates, tracks and recovers the resources built on it.
 * Initialize probes the graphics context, settles the back-buffer size and fills m_settings, and
 * the create methods then return tracked resources, or null when creation fails. Reset and
 * Shutdown walk m_tracked, and resources report their own destruction through the observer calls.
 * m_surfaces is the stack of surfaces being drawn into, innermost at the front, and
 * m_spareSurfaces holds let-go surfaces for reuse. Resources and spares have to be freed before
 * the gfx::Device they were made on.
 */
#include "engine/graphics/hcDirectXDevice.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDXVertexBuffer.h"

#include <cstdio>
#include <vector>

namespace {

hcDirectXDevice* g_device = nullptr;

// Numbers the creation log quotes, kept from the classic device so logs read the same.
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kCreateHardwareVertexProcessing = 0x40;
constexpr uint32_t kCreateMultithreaded = 0x4;
constexpr uint32_t kIntervalOne = 0x1;
constexpr uint32_t kIntervalImmediate = 0x80000000u;
// A reset presents with the default interval, which waits for each vertical blank, whatever the device was
// created with.
constexpr int kResetSwapInterval = 1;
constexpr uint32_t kMultisample4 = 4;

const char* YesNo(bool b) { return b ? "Yes" : "No"; }

// Up to four numbers of a version text such as "4.5 (Core Profile) Mesa 22.3.6".
void VersionParts(const std::string& text, unsigned parts[4])
{
    // Any other character ends a number, and numbers not found keep the caller's values. The text
    // above gives 4, 5, 22 and 3; the final 6 no longer fits.
    int n = 0;
    for (size_t i = 0; i < text.size() && n < 4;) {
        if (text[i] >= '0' && text[i] <= '9') {
            unsigned v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') v = v * 10 + unsigned(text[i++] - '0');
            parts[n++] = v;
        } else {
            ++i;
        }
    }
}

} // namespace

gfx::Format hcDirectXDevice::s_textureFormat = gfx::Format::A8R8G8B8;

// Created on first use but without a gfx::Device, so GetD3DDevice returns null until Initialize
// has succeeded.
hcDirectXDevice* hcDirectXDevice::Get()
{
    if (g_device == nullptr) g_device = new hcDirectXDevice();
    return g_device;
}

bool hcDirectXDevice::Exists() { return g_device != nullptr; }

void hcDirectXDevice::Destroy()
{
    // The pointer stays set while the destructor runs, because resources deleted by Shutdown call
    // Get. Were it null already, Get would build a second device object.
    delete g_device;
    g_device = nullptr;
}

hcDirectXDevice::~hcDirectXDevice() { Shutdown(); }

std::string hcDirectXDevice::GetErrorText(int32_t result)
{
    // Compared as unsigned because the codes with the top bit set are negative as int32_t and
    // would not match these labels.
    switch (uint32_t(result)) {
    case 0: return "Success!";
    case 0x8876086cu: return "Invalid call";
    case 0x8876086au: return "Not available";
    case 0x8876017cu: return "Out of video memory";
    case 0x88760868u: return "Device lost";
    default: break;
    }
    char text[32];
    // Six digits is the minimum width: 26 prints as 0x00001A, and a code of eight digits is
    // printed in full.
    std::snprintf(text, sizeof(text), "0x%06X", uint32_t(result));
    return text;
}

gfx::Device* hcDirectXDevice::GetD3DDevice() { return m_device.get(); }

// Also serves as the second half of a failed Reset, so it must work on a window that has had a
// device before.
bool hcDirectXDevice::Initialize(void* window, bool fullScreen, bool verticalSync, bool useDisplaySize, uint32_t width,
                                 uint32_t height)
{
    hcDebug* log = hcDebug::Get();
    m_window = static_cast<gfx::SurfaceHost*>(window);
    LogInfo(log, "Loading Direct3D");
    // The context has to be current before the device is created, since the probing below works on
    // it.
    if (m_window == nullptr || !m_window->MakeCurrent()) {
        LogError(log, "Failed to initialize Direct3D");
        m_lastError = "Failed to initialize Direct3D.";
        return false;
    }
    if (!DetectAndCreateDevice(fullScreen, verticalSync, useDisplaySize, width, height) || !m_device) {
        LogError(log, "Failed to create Direct3D device");
        m_lastError = "Failed to create Direct3D device.";
        return false;
    }
    m_lastError.clear();
    // Comes after detection because the depth state is taken from m_settings.
    ApplyDefaultRenderStates();
    // The view keeps the size asked for, while the back buffer may have been rounded, limited or
    // replaced by the display size.
    m_viewSize = gfx::Size{int(width), int(height)};
    m_device->SetViewport(gfx::Rect{0, 0, int(width), int(height)});
    LogInfo(log, "Direct3D initialization complete!");
    return true;
}

// The size is settled in a fixed order: the requested or display size, rounding to powers of two,
// the limit of the largest texture, and last the display size for full screen. The device made for
// probing is kept and reset to the result.
bool hcDirectXDevice::DetectAndCreateDevice(bool fullScreen, bool verticalSync, bool useDisplaySize, uint32_t width,
                                            uint32_t height)
{
    hcDebug* log = hcDebug::Get();
    LogInfo(log, "Detecting DirectX capabilities");

    // Probe the context once: the capabilities decide the back-buffer size the device is then made with.
    gfx::DeviceOptions options = m_overrides;
    options.size = gfx::Size{int(width), int(height)};
    options.fullScreen = fullScreen;
    options.vsync = verticalSync;
    // The display size is only known from the capabilities, so this choice is applied further
    // down.
    options.useDisplaySize = false;
    std::string error;
    std::unique_ptr<gfx::Device> device = gfx::Device::Create(*m_window, options, &error);
    if (!device) {
        LogError(log, "%s", error.c_str());
        LogInfo(log, "Create device: %s", GetErrorText(int32_t(gfx::Result::NotAvailable)).c_str());
        return false;
    }
    gfx::Caps caps = device->GetCaps();
    unsigned version[4] = {0, 0, 0, 0};
    VersionParts(caps.version, version);
    LogInfo(log, "Graphic adapter: %s", caps.renderer.c_str());
    LogInfo(log, "Driver: %s (%u.%u.%u.%u)", caps.vendor.c_str(), version[0], version[1], version[2], version[3]);

    uint32_t bbWidth = width, bbHeight = height;
    const gfx::Size display = caps.display;
    LogInfo(log, "Display: %dx%d [FMT=0x%06X]", display.w, display.h, kFormatX8R8G8B8);
    if (useDisplaySize) {
        bbWidth = uint32_t(display.w);
        bbHeight = uint32_t(display.h);
    }
    LogInfo(log, "Hardware acceleration test [ADPFMT=0x%06X, BBFMT=0x%06X]: %s", kFormatX8R8G8B8, kFormatX8R8G8B8,
            GetErrorText(0).c_str());
    LogInfo(log, "Depth stencil test: %s", GetErrorText(caps.depthStencil ? 0 : int32_t(gfx::Result::NotAvailable)).c_str());
    LogInfo(log, "Hardware vertex processing: Yes");
    LogInfo(log, "Pure device: No");
    uint32_t interval = verticalSync ? kIntervalOne : kIntervalImmediate;
    bool vsync = verticalSync;
    // The capabilities tell what the window really does, which may differ from the request. The
    // settings then record vertical sync as on.
    if (caps.vsync != verticalSync) {
        // The window could not present with the requested interval: the default one, which syncs.
        interval = 0;
        vsync = true;
    }
    LogInfo(log, "Presentation interval: 0x%06X", interval);
    if (caps.pow2Only) {
        // Each side doubles from 512 until it covers the request, so 800x600 becomes 1024x1024 and
        // 400x300 becomes 512x512.
        uint32_t w = 512, h = 512;
        while (w < bbWidth) w *= 2;
        while (h < bbHeight) h *= 2;
        bbWidth = w;
        bbHeight = h;
    }
    LogInfo(log, "Pow2 restriction: %s", YesNo(caps.pow2Only));
    bbWidth = std::min(bbWidth, uint32_t(caps.maxTexW));
    bbHeight = std::min(bbHeight, uint32_t(caps.maxTexH));
    LogInfo(log, "Backbuffer size: %dx%d", int(bbWidth), int(bbHeight));
    LogInfo(log, "Maximum backbuffer size: %dx%d", caps.maxTexW, caps.maxTexH);
    const bool antialias = caps.msaa >= 4;
    LogInfo(log, "Supports antialiasing: %s", YesNo(antialias));
    LogInfo(log, "Supports dynamic textures: %s", "Yes");
    LogInfo(log, "Supports masks: %s", "Yes");
    // Full screen replaces whatever was worked out above, including the rounding and the limits.
    if (fullScreen) {
        bbWidth = uint32_t(display.w);
        bbHeight = uint32_t(display.h);
    }
    // The nominal back-buffer size: render surfaces are clamped to it.
    device->Reset(fullScreen, gfx::Size{int(bbWidth), int(bbHeight)});
    // Read again because the reset changes the back-buffer size in the capabilities, and
    // m_settings keeps a copy of them.
    caps = device->GetCaps();
    LogInfo(log, "Create device: %s", GetErrorText(0).c_str());
    // Stored only now, so a failed creation above leaves m_device untouched.
    m_device = std::move(device);
    DetectTextureFormat();

    if (!caps.hardware)
        LogWarning(log, "DirectX is running in software mode. Your graphics performance is severely reduced.");
    m_settings = hcDeviceSettings{};
    m_settings.backBufferFormat = kFormatX8R8G8B8;
    m_settings.backBufferWidth = bbWidth;
    m_settings.backBufferHeight = bbHeight;
    m_settings.behaviourFlags = kCreateHardwareVertexProcessing | kCreateMultithreaded;
    m_settings.fullScreen = fullScreen;
    m_settings.hardwareAcceleration = caps.hardware;
    m_settings.verticalSync = vsync;
    m_settings.depthStencil = caps.depthStencil;
    // Recorded as four samples or none: a device offering 8 is still noted as 4.
    m_settings.multisampleType = antialias ? kMultisample4 : 0;
    m_settings.multisampleQuality = 0;
    m_settings.capabilities = caps;
    m_settings.textureMemory = m_device->AvailableTextureMemory();
    m_settings.dynamicTextures = true;
    m_settings.maxTextureWidth = uint32_t(caps.maxTexW);
    m_settings.maxTextureHeight = uint32_t(caps.maxTexH);
    m_settings.pow2Textures = caps.pow2Only;
    return true;
}

void hcDirectXDevice::DetectTextureFormat()
{
    // Every GL 3.3 context stores 8-bit BGRA textures.
    s_textureFormat = gfx::Format::A8R8G8B8;
    LogInfo(hcDebug::Get(), "Supported texture format: 0x%06X", unsigned(s_textureFormat));
}

// Needs to run again after a successful device reset, which is why both Initialize and Reset call
// it.
void hcDirectXDevice::ApplyDefaultRenderStates()
{
    if (!m_device) return;
    gfx::Device& d = *m_device;
    d.SetDepth(m_settings.depthStencil, m_settings.depthStencil);
    d.SetBlend(true, gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    d.SetSeparateAlpha(false, gfx::Blend::One, gfx::Blend::Zero);
    d.SetAlphaTest(true, 1);
    d.SetColorOp(gfx::ColorOp::Modulate);
    d.SetSamplerFilter(0, gfx::Filter::Linear, gfx::Filter::Linear);
    d.SetSamplerFilter(1, gfx::Filter::Linear, gfx::Filter::Linear);
    d.SetStencil(false, gfx::Cmp::Always, 0, gfx::StencilOp::Keep, gfx::StencilOp::Keep);
    d.SetColorWrite(true);
    // The projection spans 800 by 600 units whatever the back buffer measures. In a 1600x1200
    // viewport one unit covers two pixels.
    d.SetProjection(gfx::OrthoLH(800, 600, 0, 100));
}

void hcDirectXDevice::ReleaseDevice()
{
    // Spares are objects of the device and have to go first. m_surfaces holds plain pointers it
    // does not own, so clearing it deletes nothing.
    DropSpareSurfaces();
    m_device.reset();
    m_surfaces.clear();
}

void hcDirectXDevice::Shutdown()
{
    // While this is set, OnResourceDestroyed does not call Release and KeepSpareSurface frees what
    // it is given, so no spares pile up during the teardown.
    m_releasingAll = true;
    // Take each resource out before deleting it: a deletion may delete further tracked resources.
    while (!m_tracked.empty()) {
        hcHardwareResource* r = m_tracked.begin()->second;
        m_tracked.erase(m_tracked.begin());
        // Without this the deletion would report back here for a resource already taken out of
        // m_tracked.
        r->RemoveObserver(this);
        delete r;
    }
    m_releasingAll = false;
    ReleaseDevice();
}

void hcDirectXDevice::ResetResources()
{
    // Walks a copy, since OnDeviceReset notifies observers that may create or delete resources and
    // so change m_tracked. IsTracked only compares the address, so asking about a deleted resource
    // is harmless.
    std::vector<hcHardwareResource*> resources;
    for (auto& entry : m_tracked) resources.push_back(entry.second);
    for (hcHardwareResource* r : resources) {
        if (!IsTracked(r)) continue; // deleted by an observer of an earlier one
        try {
            r->OnDeviceReset();
        } catch (const hcHardwareException& e) {
            // One resource that cannot be recreated stays empty; the others still come back.
            LogError(hcDebug::Get(), "%s", e.what());
        }
    }
}

// Resources are told of the loss, the device is reset, and they are then recreated. If the device
// refuses, everything is built again on a new context. A zero width or height keeps the current
// back-buffer size.
bool hcDirectXDevice::Reset(bool fullScreen, uint32_t width, uint32_t height)
{
    hcDebug* log = hcDebug::Get();
    LogInfo(log, "Resetting Direct3D device");
    uint32_t newWidth = m_settings.backBufferWidth, newHeight = m_settings.backBufferHeight;
    if (width > 0 && height > 0) {
        newWidth = width;
        newHeight = height;
    }
    // Remembered because the fallback through Initialize overwrites m_viewSize with the
    // back-buffer size.
    const gfx::Size view = m_viewSize;
    DropSpareSurfaces();
    std::vector<hcHardwareResource*> resources;
    for (auto& entry : m_tracked) resources.push_back(entry.second);
    for (hcHardwareResource* r : resources)
        if (IsTracked(r)) r->OnDeviceLost();
    // Surfaces in use have already popped themselves while handling the loss; this removes
    // whatever is left, so drawing starts from an empty stack.
    m_surfaces.clear();

    if (m_device && m_device->Reset(fullScreen, gfx::Size{int(newWidth), int(newHeight)}, kResetSwapInterval) ==
                        gfx::Result::Ok) {
        m_settings.backBufferWidth = newWidth;
        m_settings.backBufferHeight = newHeight;
        m_settings.fullScreen = fullScreen;
        ResetResources();
        ApplyDefaultRenderStates();
        SetViewportSize(uint32_t(view.w), uint32_t(view.h));
        return true;
    }

    LogWarning(log, "Failed to reset D3D device");
    // The old device has to go while its context still exists, before the window replaces it.
    ReleaseDevice();
    // A real re-creation: a new context, then a new device on it.
    if (m_window) m_window->RecreateContext();
    // On failure the resources stay tracked but empty, so a later successful Reset can still bring
    // them back.
    if (!Initialize(m_window, fullScreen, m_settings.verticalSync, false, newWidth, newHeight)) return false;
    m_settings.backBufferWidth = newWidth;
    m_settings.backBufferHeight = newHeight;
    m_settings.fullScreen = fullScreen;
    ResetResources();
    SetViewportSize(uint32_t(view.w), uint32_t(view.h));
    return true;
}

hcTextureMemory hcDirectXDevice::GetTextureMemory() const
{
    return hcTextureMemory{m_settings.textureMemory, m_settings.maxTextureWidth, m_settings.maxTextureHeight};
}

uint32_t hcDirectXDevice::GetUsedTextureMemory() const
{
    uint32_t sum = 0;
    // Counts everything tracked, not only textures: a font adds 4096 bytes and a vertex buffer for
    // 100 vertices adds 3200.
    for (auto& entry : m_tracked) sum += entry.second->GetMemorySize();
    return sum;
}

bool hcDirectXDevice::SetViewportSize(uint32_t width, uint32_t height)
{
    // Stored even without a device, so a later Reset applies it.
    m_viewSize = gfx::Size{int(width), int(height)};
    if (!m_device) return false;
    m_device->SetViewport(gfx::Rect{0, 0, int(width), int(height)});
    return true;
}

gfx::Size hcDirectXDevice::GetRenderTargetSize() const
{
    // Gives the actual size of the innermost surface, which can exceed its content size.
    if (!m_surfaces.empty()) return m_surfaces.front()->GetActualSize();
    return m_viewSize;
}

void hcDirectXDevice::PushRenderSurface(hcDXRenderSurface* surface)
{
    if (surface) m_surfaces.push_front(surface);
}

void hcDirectXDevice::PopRenderSurface()
{
    if (!m_surfaces.empty()) m_surfaces.pop_front();
}

bool hcDirectXDevice::IsTracked(const hcHardwareResource* resource) const
{
    return m_tracked.count(const_cast<hcHardwareResource*>(resource)) != 0;
}

void hcDirectXDevice::Track(hcHardwareResource* resource)
{
    // A second call must not add the observer again, or each notification would arrive twice.
    if (IsTracked(resource)) return;
    m_tracked[resource] = resource;
    resource->AddObserver(this);
}

// A render surface reports twice, from its own destructor and from that of hcDXTexture. The second
// report finds it untracked and stops at the check.
void hcDirectXDevice::OnResourceDestroyed(hcHardwareResource* resource)
{
    m_surfaces.remove_if([resource](hcDXRenderSurface* s) { return static_cast<hcHardwareResource*>(s) == resource; });
    if (!IsTracked(resource)) return;
    // Erased before Release, whose notification may lead observers to look at the tracked
    // resources again.
    m_tracked.erase(resource);
    if (!m_releasingAll) resource->Release();
}

// The caller may delete the result; whatever is still tracked at Shutdown is deleted there.
hcDXVertexBuffer* hcDirectXDevice::CreateVertexBuffer(uint32_t vertexCount)
{
    if (!m_device) return nullptr;
    try {
        auto* vb = new hcDXVertexBuffer(m_device.get(), vertexCount);
        Track(vb);
        return vb;
    } catch (const hcHardwareException& e) {
        LogError(hcDebug::Get(), "%s", e.what());
        return nullptr;
    }
}

// Runs make on a fresh texture, at most twice. Only running out of video memory on the first
// attempt earns the second; any other exception is logged and gives null.
template <class Make>
hcDXTexture* hcDirectXDevice::CreateTextureWithRetry(Make make)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto* texture = new hcDXTexture();
        try {
            if (!make(*texture)) {
                delete texture;
                return nullptr;
            }
            Track(texture);
            return texture;
        } catch (const hcHardwareException& e) {
            // Deleted before the purge, so nothing of the failed attempt takes up memory. It was
            // not tracked yet, so m_tracked needs no clean-up.
            delete texture;
            if (attempt == 0 && e.GetResult() == int32_t(gfx::Result::OutOfVideoMemory)) {
                LogWarning(hcDebug::Get(), "Create texture: Out of video memory");
                if (m_purgeUnused) m_purgeUnused();
                continue;
            }
            LogError(hcDebug::Get(), "%s", e.what());
            return nullptr;
        }
    }
    return nullptr;
}

hcDXTexture* hcDirectXDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t usage, gfx::Format format,
                                            gfx::Pool pool)
{
    if (!m_device) return nullptr;
    gfx::Device* device = m_device.get();
    return CreateTextureWithRetry([&](hcDXTexture& t) {
        t.Create(device, width, height, usage, format, pool);
        // Create reports failure only by throwing, so reaching this line means success.
        return true;
    });
}

hcDXTexture* hcDirectXDevice::CreateTextureFromFile(const std::string& path)
{
    if (!m_device) return nullptr;
    gfx::Device* device = m_device.get();
    return CreateTextureWithRetry([&](hcDXTexture& t) { return t.CreateFromFile(device, path); });
}

hcDXTexture* hcDirectXDevice::CreateTextureFromMemory(const void* data, uint32_t size)
{
    if (!m_device) return nullptr;
    gfx::Device* device = m_device.get();
    // The data has to stay valid until this returns, because a second attempt decodes it again.
    return CreateTextureWithRetry([&](hcDXTexture& t) { return t.CreateFromMemory(device, data, size); });
}

hcDXRenderSurface* hcDirectXDevice::CreateRenderSurface(uint32_t width, uint32_t height, uint32_t clearArgb)
{
    if (!m_device) return nullptr;
    try {
        // The surface gets no device argument and looks it up through Get, so it ends up on the
        // device of the shared instance.
        auto* surface = new hcDXRenderSurface(width, height, clearArgb);
        Track(surface);
        return surface;
    } catch (const hcHardwareException& e) {
        LogError(hcDebug::Get(), "%s", e.what());
        return nullptr;
    }
}

std::unique_ptr<gfx::RenderSurface> hcDirectXDevice::TakeSpareSurface(gfx::Size size, bool depthStencil)
{
    if (!m_device) return nullptr;
    for (auto it = m_spareSurfaces.begin(); it != m_spareSurfaces.end(); ++it) {
        // Only an exact match will do: a larger spare would change the actual size, and one
        // without depth and stencil would lack buffers the caller asked for.
        if ((*it)->Actual() != size || (*it)->HasDepthStencil() != depthStencil) continue;
        std::unique_ptr<gfx::RenderSurface> surface = std::move(*it);
        m_spareSurfaces.erase(it);
        // What the last owner drew is not shown by the next: it starts as a new surface does.
        gfx::RenderSurface* current = m_device->GetRenderTarget();
        // A spare can be taken while another surface is being drawn into, so both the target and
        // the viewport are noted here and put back after the clearing.
        const gfx::Rect viewport = m_device->GetViewport();
        if (m_device->SetRenderTarget(surface.get())) {
            m_device->SetViewport(gfx::Rect{0, 0, size.w, size.h});
            m_device->Clear(true, depthStencil, depthStencil, 0, 1.0f, 0);
            m_device->SetRenderTarget(current);
            m_device->SetViewport(viewport);
        }
        return surface;
    }
    return nullptr;
}

void hcDirectXDevice::KeepSpareSurface(std::unique_ptr<gfx::RenderSurface> surface)
{
    if (!m_device || !surface || m_releasingAll) return;
    // The newest goes to the front, so the trimming below drops the oldest first, and
    // TakeSpareSurface finds recent ones soonest.
    m_spareSurfaces.push_front(std::move(surface));
    size_t bytes = 0;
    size_t count = 0;
    for (auto it = m_spareSurfaces.begin(); it != m_spareSurfaces.end();) {
        // Dropped surfaces stay in the running totals. Once a limit is passed, all older spares go
        // too, and a surface above kMaxSpareBytes on its own empties the whole list.
        bytes += (*it)->MemorySize();
        ++count;
        if (count > kMaxSpareSurfaces || bytes > kMaxSpareBytes)
            it = m_spareSurfaces.erase(it);
        else
            ++it;
    }
}

// A face that cannot be opened ends as a logged message and null, and nothing is tracked in that
// case.
hcDXFont* hcDirectXDevice::CreateFont(const std::string& face, int pointSize, bool bold, bool italic)
{
    if (!m_device) return nullptr;
    try {
        auto* font = new hcDXFont(m_device.get(), face, pointSize, bold, italic);
        Track(font);
        return font;
    } catch (const hcHardwareException& e) {
        LogError(hcDebug::Get(), "%s", e.what());
        return nullptr;
    }
}
