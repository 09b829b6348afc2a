#pragma once
// The engine's application frame: started on a window the host owns, it runs one frame whenever the host's
// idle handler calls Frame (no loop or timer of its own), measures frame time, drives input, audio and
// video, draws, recovers a lost device and tears down the engine singletons in a fixed order.
#include "engine/core/Conversions.h"
#include "engine/core/hcColor.h"

#include <cstdint>
#include <functional>
#include <string>

class hcXML;
class hcMouseCursor;

// Frame stopwatch on the millisecond tick. A gap of more than a second counts as zero so that a stall
// (a modal dialog, a long load) does not make animations jump.
class hcTickTimer
{
public:
    hcTickTimer();
    void Update();
    float GetSeconds() const;
    uint32_t GetDelta() const { return m_delta; }
    uint32_t GetFirstTick() const { return m_firstTick; }
    static uint32_t Now();

    float speed = 1.0f;

private:
    uint32_t m_lastTick;
    uint32_t m_delta = 0;
    uint32_t m_firstTick = 0;
};

struct EngineSettings
{
    int32_t width = 800;
    int32_t height = 600;
    hcColor clearColor = hcColor(0xFF000000u);
    bool fullscreen = false;
    bool verticalSync = true;
    bool editorView = false;

    bool LoadXML(hcXML* xml);
};


class hcContainer;

class hcApplication
{
public:
    hcApplication();
    hcApplication(const hcApplication&) = delete;
    hcApplication& operator=(const hcApplication&) = delete;
    virtual ~hcApplication();

    // The one application of the process, or null.
    static hcApplication* GetInstance();

    bool Init(void* window, const EngineSettings& settings, bool useDesktopResolution, bool captureInput);
    void Frame();
    void Tick();
    void DrawFrame();
    bool BeginRender();
    bool EndRender();

    Vector2 GetPixelAlignmentOffset() const;
    void SetViewportSize(int32_t width, int32_t height);
    hcPoint GetViewportSize() const { return {m_viewportWidth, m_viewportHeight}; }
    hcPoint GetWindowOrigin() const;
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void BuildColorNames();

    hcTickTimer& GetTimer() { return m_timer; }
    hcMouseCursor* GetMouseCursor() const { return m_mouseCursor; }
    bool IsEditorView() const { return m_editorView; }
    void SetInputPolling(bool polling) { m_inputPolling = polling; }
    const hcColor& GetClearColor() const { return m_clearColor; }
    void SetClearColor(const hcColor& color) { m_clearColor = color; }
    void* GetWindow() const { return m_window; }
    hcPoint GetResolution() const { return {m_resolutionWidth, m_resolutionHeight}; }
    // The container that holds the live scene, and the camera container inside it; none in a frame without
    // a scene.
    virtual hcContainer* GetSceneRoot() const { return nullptr; }
    virtual hcContainer* GetCamera() const { return nullptr; }
    // How far the author panned the view in the editor; none without a scene.
    virtual Vector2 GetViewPan() const { return {}; }

    // The host tells where its window's client area lies on screen (window toolkits know this; the
    // engine does not ask the window system itself).
    void SetWindowOriginSource(std::function<hcPoint()> source) { m_windowOrigin = std::move(source); }

protected:
    virtual bool Initialize() { return true; }
    virtual void OnShutdown() {}
    virtual void Update(float seconds) = 0;
    virtual void Render() = 0;
    virtual void OnDeviceReset(void* device) { (void)device; }

private:
    bool HasDevice() const;

    int32_t m_viewportWidth = 800;
    int32_t m_viewportHeight = 600;
    void* m_window = nullptr;
    hcTickTimer m_timer;
    hcMouseCursor* m_mouseCursor = nullptr;
    bool m_inputPolling = false;
    bool m_editorView = false;
    bool m_paused = false;
    bool m_inFrame = false;
    int32_t m_resolutionWidth = 800;
    int32_t m_resolutionHeight = 600;
    hcColor m_clearColor = hcColor(0xFF000000u);
    std::function<hcPoint()> m_windowOrigin;
};
