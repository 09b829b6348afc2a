#pragma once
// The engine's single drawing device (over the platform gfx layer on OpenGL 3.3). It opens the device on
// the host's window, sets the render-state defaults every drawing part relies on, resets the device after
// a loss (re-creating it when resetting fails), and is the factory and registry of every hardware resource.
#include "engine/graphics/hcHardwareResource.h"
#include "platform/gfx/Device.h"

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

class hcDXTexture;
class hcDXRenderSurface;
class hcDXVertexBuffer;
class hcDXFont;

struct hcDeviceSettings
{
    bool hardwareAcceleration = false;
    bool fullScreen = false;
    uint32_t behaviourFlags = 0;
    uint32_t backBufferFormat = 0;
    uint32_t backBufferWidth = 0;
    uint32_t backBufferHeight = 0;
    bool verticalSync = false;
    bool depthStencil = false;
    uint32_t multisampleType = 0;
    uint32_t multisampleQuality = 0;
    uint32_t textureMemory = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
    bool dynamicTextures = false;
    gfx::Caps capabilities;
    bool pow2Textures = false;
};

struct hcTextureMemory
{
    uint32_t textureMemory = 0;
    uint32_t maxTextureWidth = 0;
    uint32_t maxTextureHeight = 0;
};

class hcDirectXDevice : public hcObserver<hcHardwareResource>
{
public:
    static hcDirectXDevice* Get();
    // Whether Get has made the device and Destroy not yet deleted it.
    static bool Exists();
    static void Destroy();

    void OnResourceDestroyed(hcHardwareResource* resource) override;

    // The window is the host's gfx::SurfaceHost. Width and height are the requested back-buffer size.
    virtual bool Initialize(void* window, bool fullScreen, bool verticalSync, bool useDisplaySize, uint32_t width,
                            uint32_t height);
    virtual void Shutdown();
    virtual gfx::Device* GetD3DDevice();
    virtual ~hcDirectXDevice();

    // Width and height 0 keep the current back-buffer size.
    bool Reset(bool fullScreen, uint32_t width, uint32_t height);

    const hcDeviceSettings& GetSettings() const { return m_settings; }
    hcTextureMemory GetTextureMemory() const;
    std::string GetLastErrorText() const { return m_lastError; }
    uint32_t GetUsedTextureMemory() const;
    bool SetViewportSize(uint32_t width, uint32_t height);
    gfx::Size GetViewSize() const { return m_viewSize; }
    gfx::Size GetRenderTargetSize() const;
    void PushRenderSurface(hcDXRenderSurface* surface);
    void PopRenderSurface();
    size_t GetTrackedCount() const { return m_tracked.size(); }
    bool IsTracked(const hcHardwareResource* resource) const;
    // Every hardware resource the device tracks, keyed by itself.
    const std::map<hcHardwareResource*, hcHardwareResource*>& GetTracked() const { return m_tracked; }

    hcDXVertexBuffer* CreateVertexBuffer(uint32_t vertexCount);
    hcDXTexture* CreateTexture(uint32_t width, uint32_t height, uint32_t usage, gfx::Format format, gfx::Pool pool);
    hcDXTexture* CreateTextureFromFile(const std::string& path);
    hcDXTexture* CreateTextureFromMemory(const void* data, uint32_t size);
    hcDXRenderSurface* CreateRenderSurface(uint32_t width, uint32_t height, uint32_t clearArgb);
    hcDXFont* CreateFont(const std::string& face, int pointSize, bool bold, bool italic);

    // Render surfaces let go of are kept a while for the next of the same size: the scene's off-screen
    // pictures come and go with every page, and making one (texture, framebuffer, completeness check) costs
    // far more than clearing a kept one. At most kMaxSpareSurfaces of at most kMaxSpareBytes together; all
    // go before the device is reset or released.
    static constexpr size_t kMaxSpareSurfaces = 4;
    static constexpr size_t kMaxSpareBytes = 16u << 20;
    // A kept surface of this size and depth buffer, cleared to transparent black; null when none is kept.
    std::unique_ptr<gfx::RenderSurface> TakeSpareSurface(gfx::Size size, bool depthStencil);
    void KeepSpareSurface(std::unique_ptr<gfx::RenderSurface> surface);
    void DropSpareSurfaces() { m_spareSurfaces.clear(); }
    size_t GetSpareSurfaceCount() const { return m_spareSurfaces.size(); }

    static std::string GetErrorText(int32_t result);
    static gfx::Format GetTextureFormat() { return s_textureFormat; }

    // Seam for the asset manager: what a texture creation that ran out of video memory calls before its
    // one retry (the asset manager's PurgeUnused).
    void SetPurgeUnusedHandler(std::function<void()> handler) { m_purgeUnused = std::move(handler); }
    // Overrides of the capabilities the driver reports, applied at every creation (tests reach the
    // power-of-two and size-limit cases with them).
    void SetCapabilityOverrides(const gfx::DeviceOptions& overrides) { m_overrides = overrides; }

private:
    hcDirectXDevice() = default;
    bool DetectAndCreateDevice(bool fullScreen, bool verticalSync, bool useDisplaySize, uint32_t width, uint32_t height);
    void DetectTextureFormat();
    void ApplyDefaultRenderStates();
    void Track(hcHardwareResource* resource);
    void ReleaseDevice();
    void ResetResources();
    template <class Make> hcDXTexture* CreateTextureWithRetry(Make make);

    gfx::SurfaceHost* m_window = nullptr;
    std::unique_ptr<gfx::Device> m_device;
    gfx::Size m_viewSize;
    std::string m_lastError;
    std::list<hcDXRenderSurface*> m_surfaces;
    hcDeviceSettings m_settings;
    std::map<hcHardwareResource*, hcHardwareResource*> m_tracked;
    bool m_releasingAll = false;
    std::function<void()> m_purgeUnused;
    gfx::DeviceOptions m_overrides;
    std::list<std::unique_ptr<gfx::RenderSurface>> m_spareSurfaces; // the most recently kept first

    static gfx::Format s_textureFormat;
};
