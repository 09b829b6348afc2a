/*
 * Runs the engine's life cycle around one registered application object. Init stores the window
 * and settings and connects input before it calls Initialize; after that each Frame does one Tick
 * and one DrawFrame unless paused. Tick measures time once, polls input, then passes the same
 * seconds to audio and to Update. Both halves of a frame return early while HasDevice is false,
 * which is the answer given here.
 */
#include "engine/core/hcApplication.h"

#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertyNotifier.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcModifierRegistry.h"
#include "platform/os/Tick.h"

#include <cstdlib>
#include <ctime>

namespace {
hcApplication* g_application = nullptr;
} // namespace

hcTickTimer::hcTickTimer() : m_lastTick(Now()) {}

uint32_t hcTickTimer::Now() { return platform::os::TickCount(); }

void hcTickTimer::Update()
{
    const uint32_t now = Now();
    if (m_firstTick == 0) m_firstTick = now;
    // Unsigned subtraction stays right when the counter wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    m_delta = now - m_lastTick;
    m_lastTick = now;
    // Unsigned comparison: a tick count that went backwards also counts as a stall.
    if (m_delta > 1000) m_delta = 0;
}

// Scaled by speed: a 16 ms delta at speed 2 gives 0.032.
float hcTickTimer::GetSeconds() const { return static_cast<float>(static_cast<double>(m_delta) / 1000.0) * speed; }

// Without a Resolution attribute the size keeps its earlier values, while the two flags are reset
// to their defaults. Fractions of a size are cut off.
bool EngineSettings::LoadXML(hcXML* xml)
{
    if (xml == nullptr) return false;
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
    g_application = this;
    // Seeds the C library generator that GenerateUID draws from.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

hcApplication::~hcApplication()
{
    // Engine singletons go in a fixed order: users before what they use, the log last but for the notifiers.
    OnShutdown();
    // OnShutdown has already run, so it could still use all of these singletons.
    hcInputManager::Destroy();
    hcAudioDeviceRegistry::Destroy();
    hcModifierRegistry::Destroy();
    hcPropertyNotifier::Destroy();
    hcDebug::Destroy();
    // If a newer application has registered itself meanwhile, its pointer stays.
    if (g_application == this) g_application = nullptr;
}

hcApplication* hcApplication::GetInstance() { return g_application; }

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

    hcInputManager* input = hcInputManager::Get();
    input->SetApplication(this);
    if (captureInput) {
        input->InitKeyboard(window);
        input->InitMouse(window);
    }

    log->Write("Engine is running", hcDebug::Info, true);
    log->Write("-------------------------------", hcDebug::Info, true);
    // On failure the colour names stay unfilled, but the window, settings and input connection
    // made above remain.
    if (!Initialize()) return false;
    BuildColorNames();
    return true;
}

void hcApplication::Frame()
{
    if (m_paused) return;
    Tick();
    DrawFrame();
}

bool hcApplication::HasDevice() const { return false; }

void hcApplication::Tick()
{
    if (!HasDevice()) return;
    m_timer.Update();
    const float seconds = m_timer.GetSeconds();
    if (m_inputPolling) hcInputManager::Get()->Update();
    hcAudioDeviceRegistry::Get()->Update(seconds);
    Update(seconds);
}

void hcApplication::DrawFrame()
{
    if (!HasDevice()) return;
    Render();
}

bool hcApplication::BeginRender() { return HasDevice(); }

bool hcApplication::EndRender() { return HasDevice(); }

Vector2 hcApplication::GetPixelAlignmentOffset() const
{
    // Half a pixel back for an even size, nothing for an odd one: 800x601 gives (-0.5, 0).
    return {m_viewportWidth % 2 == 0 ? -0.5f : 0.0f, m_viewportHeight % 2 == 0 ? -0.5f : 0.0f};
}

void hcApplication::SetViewportSize(int32_t width, int32_t height)
{
    m_viewportWidth = width;
    m_viewportHeight = height;
}

// With no callback set, the origin is (0, 0).
hcPoint hcApplication::GetWindowOrigin() const { return m_windowOrigin ? m_windowOrigin() : hcPoint{}; }

void hcApplication::SetPaused(bool paused) { m_paused = paused; }

void hcApplication::BuildColorNames() { BuildColorNameTable(); }
