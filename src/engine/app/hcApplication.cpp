/*
 * Runs the engine's life from start to shutdown: settings and device set-up, the frame loop,
 * recovery of the device and the teardown of the engine singletons. Init has to succeed before
 * frames are useful; after that each Frame call updates input, sound, video and the application,
 * then draws and presents. BeginRender and EndRender offer a separate drawing path that neither
 * updates nor presents. Both paths share the viewport size, the clear colour and the file-level
 * depth flag, while the tick timer supplies the scaled time step for updates.
 */
#include "engine/app/hcApplication.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcAssetNotifier.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcMouseCursor.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/text/hcNativeFontRenderer.h"
#include "engine/video/VideoChannelSet.h"
#include "platform/os/Tick.h"

#include <cstdlib>
#include <ctime>

namespace {
hcApplication* g_application = nullptr;
// Clear flags of the frame: the depth buffer too when the device has one.
bool g_clearDepth = false;
} // namespace

// Starts from the current tick, so the first Update measures the time since construction and not
// since tick zero.
hcTickTimer::hcTickTimer() : m_lastTick(Now()) {}

uint32_t hcTickTimer::Now() { return platform::os::TickCount(); }

void hcTickTimer::Update()
{
    const uint32_t now = Now();
    if (m_firstTick == 0) m_firstTick = now;
    m_delta = now - m_lastTick;
    // Moved on even when the step is discarded below, so a stall costs one step: after a gap of
    // 5000 ms this step is 0 and the next is measured from now. A gap of exactly 1000 ms still
    // counts.
    m_lastTick = now;
    // Unsigned comparison: a tick count that went backwards also counts as a stall.
    if (m_delta > 1000) m_delta = 0;
}

// A step of 16 ms gives 0.016 at speed 1 and 0.032 at speed 2; a speed of 0 stops time for
// whatever is updated with it.
float hcTickTimer::GetSeconds() const { return static_cast<float>(static_cast<double>(m_delta) / 1000.0) * speed; }

bool EngineSettings::LoadXML(hcXML* xml)
{
    if (xml == nullptr) return false;
    // Without the attribute the present width and height stay, whereas the two flags below are
    // assigned on every load. Fractions are cut off: 1280.7 becomes 1280.
    if (xml->HasAttribute("Resolution")) {
        const Vector2 resolution = xml->GetVector2("Resolution", {0, 0});
        width = static_cast<int32_t>(resolution.x);
        height = static_cast<int32_t>(resolution.y);
    }
    fullscreen = xml->GetBool("Fullscreen", false);
    verticalSync = xml->GetBool("VSync", true);
    return true;
}

hcApplication::hcApplication()
{
    RegisterBuiltInResourceKinds();
    // Known, so that library elements of this kind become definitions, but nothing is created for it.
    RegisterResourceKind("SystemFont", nullptr, false);
    // The instance constructed last is the one GetInstance returns.
    g_application = this;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    hcObjectTagRegistry::RegisterBuiltInTags();
}

hcApplication::~hcApplication()
{
    // Engine singletons go in a fixed order: users before what they use, the log last but for the notifiers.
    OnShutdown();
    hcScriptEngineHolder::Destroy();
    delete m_mouseCursor;
    m_mouseCursor = nullptr;
    hcInputManager::Destroy();
    VideoChannelSet::Destroy();
    hcVideoNotifier::Destroy();
    hcAssetManager::Destroy();
    hcAudioDeviceRegistry::Destroy();
    hcModifierRegistry::Destroy();
    hcPropertyNotifier::Destroy();
    StencilMaskRenderer::Destroy();
    hcDirectXDevice::Destroy();
    hcDebug::Destroy();
    ResourceLoadErrorNotifier::Destroy();
    hcAssetNotifier::Destroy();
    // Cleared only if it still points here, so destroying an older instance does not unregister a
    // newer one.
    if (g_application == this) g_application = nullptr;
}

hcApplication* hcApplication::GetInstance() { return g_application; }

// False means that the device or the application's own Initialize failed; what was set up before
// that point stays until the destructor.
bool hcApplication::Init(void* window, const EngineSettings& settings, bool useDesktopResolution, bool captureInput)
{
    hcDebug* log = hcDebug::Get();
    LogInfo(log, "Starting Halcyne graphics engine");
    LogInfo(log, "Fullscreen: %s", settings.fullscreen ? "Yes" : "No");
    if (!useDesktopResolution) LogInfo(log, "Resolution: %dx%d", settings.width, settings.height);

    m_window = window;
    m_clearColor = settings.clearColor;
    m_editorView = settings.editorView;
    m_resolutionWidth = settings.width;
    m_resolutionHeight = settings.height;

    // The device comes first: input, the cursor and Initialize are reached only once it works.
    hcDirectXDevice* device = hcDirectXDevice::Get();
    if (!device->Initialize(window, settings.fullscreen, settings.verticalSync, useDesktopResolution,
                            uint32_t(settings.width), uint32_t(settings.height)))
        return false;
    g_clearDepth = device->GetSettings().depthStencil;

    hcInputManager* input = hcInputManager::Get();
    // Set even without input capture, which only decides whether the keyboard and mouse are
    // initialised on this window.
    input->SetApplication(this);
    if (captureInput) {
        input->InitKeyboard(window);
        input->InitMouse(window);
    }
    // A repeated Init keeps the cursor it already has, which the destructor deletes.
    if (m_mouseCursor == nullptr) m_mouseCursor = new hcMouseCursor();

    log->Write("Engine is running", hcDebug::Info, true);
    log->Write("-------------------------------", hcDebug::Info, true);
    if (!Initialize()) return false;
    SystemFontList::Get(); // the installed families are listed once, at start
    BuildColorNames();
    return true;
}

void hcApplication::Frame()
{
    // A modal wait inside a frame (a text-entry request) may pump the window's idle events again; that
    // nested call must not run a frame inside the running one.
    if (m_paused || m_inFrame) return;
    m_inFrame = true;
    Tick();
    DrawFrame();
    m_inFrame = false;
}

bool hcApplication::HasDevice() const { return hcDirectXDevice::Get()->GetD3DDevice() != nullptr; }

void hcApplication::Tick()
{
    // Without a device the timer stands still too. If the device returns after more than a second,
    // the first step is then 0 instead of one large jump.
    if (!HasDevice()) return;
    m_timer.Update();
    const float seconds = m_timer.GetSeconds();
    // Input, sound and video are brought up to date before the application's Update, so that it
    // works with this frame's state.
    if (m_inputPolling) hcInputManager::Get()->Update();
    hcAudioDeviceRegistry::Get()->Update(seconds);
    VideoChannelSet::Get()->Update();
    Update(seconds);
}

// Projection with y growing downwards and the origin at the viewport centre; the world shift by half a
// pixel on even sizes makes texels land on pixels exactly.
static void SetFrameTransforms(gfx::Device& device, int32_t width, int32_t height, const Vector2& offset)
{
    device.SetProjection(gfx::OrthoLH(float(width), -float(height), 100.0f, 0.0f));
    device.SetWorld(gfx::Translation(offset.x, offset.y, 0));
}

void hcApplication::DrawFrame()
{
    hcDirectXDevice* owner = hcDirectXDevice::Get();
    gfx::Device* device = owner->GetD3DDevice();
    if (device == nullptr) return;
    SetFrameTransforms(*device, m_viewportWidth, m_viewportHeight, GetPixelAlignmentOffset());
    // Read again each frame, since a reset may have changed the device settings; BeginRender uses
    // the value left here or by Init.
    g_clearDepth = owner->GetSettings().depthStencil;
    if (device->BeginScene()) {
        device->Clear(true, g_clearDepth, false, m_clearColor.ToARGB(), 1.0f, 0);
        Render();
        device->EndScene();
    }
    const gfx::Result result = device->Present();
    if (result == gfx::Result::DeviceLost) {
        hcDebug::Get()->Write("Device lost", hcDebug::Info, true);
        // Resources are rebuilt only after the reset, and OnDeviceReset comes last, with the
        // device fetched anew, so that it finds them reloaded.
        owner->Reset(owner->GetSettings().fullScreen, 0, 0);
        hcAssetManager::Get()->ReloadAll();
        VideoChannelSet::Get()->RestoreAll();
        StencilMaskRenderer::Get()->RebuildGeometry();
        // Pausing after RestoreAll makes the pause reach the restored channels. Frame then does
        // nothing until SetPaused(false) is called.
        SetPaused(true);
        OnDeviceReset(owner->GetD3DDevice());
    } else if (result == gfx::Result::DriverInternalError) {
        LogError(hcDebug::Get(), "Internal driver error");
        // Unlike the lost device above, this resets with full screen off and does not pause, so
        // the next Frame runs as usual.
        owner->Reset(false, 0, 0);
        hcAssetManager::Get()->ReloadAll();
        // After the reset, not before it: textures rebuilt before a reset would be lost again by it.
        VideoChannelSet::Get()->RestoreAll();
        StencilMaskRenderer::Get()->RebuildGeometry();
        OnDeviceReset(owner->GetD3DDevice());
    }
}

// Call EndRender only after this returned true; on false no scene was begun.
bool hcApplication::BeginRender()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return false;
    SetFrameTransforms(*device, m_viewportWidth, m_viewportHeight, GetPixelAlignmentOffset());
    if (!device->BeginScene()) return false;
    device->Clear(true, g_clearDepth, false, m_clearColor.ToARGB(), 1.0f, 0);
    return true;
}

bool hcApplication::EndRender()
{
    gfx::Device* device = hcDirectXDevice::Get()->GetD3DDevice();
    if (device == nullptr) return false;
    return device->EndScene();
}

Vector2 hcApplication::GetPixelAlignmentOffset() const
{
    // An even width puts the centre on the border between two pixels, an odd one in the middle of
    // a pixel. A viewport of 800x601 therefore gives {-0.5, 0}.
    return {m_viewportWidth % 2 == 0 ? -0.5f : 0.0f, m_viewportHeight % 2 == 0 ? -0.5f : 0.0f};
}

// Keeps the size used for the projection and the device's viewport in step. Negative sizes must
// not be passed, as the unsigned conversion would make them huge.
void hcApplication::SetViewportSize(int32_t width, int32_t height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
    hcDirectXDevice::Get()->SetViewportSize(uint32_t(width), uint32_t(height));
}

// Without a callback the origin is a default hcPoint.
hcPoint hcApplication::GetWindowOrigin() const { return m_windowOrigin ? m_windowOrigin() : hcPoint{}; }

// Stops both updating and drawing through Frame; BeginRender does not look at the flag. The
// channels are told on every call, even if the state does not change.
void hcApplication::SetPaused(bool paused)
{
    m_paused = paused;
    if (paused)
        VideoChannelSet::Get()->PauseAll();
    else
        VideoChannelSet::Get()->ResumeAll();
}

void hcApplication::BuildColorNames() { BuildColorNameTable(); }
