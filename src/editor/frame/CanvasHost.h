#pragma once
// The drawing device's host over the scene view's GL canvas: an OpenGL 3.3 core context (depth 24,
// stencil 8), made current on the canvas, swapped, sized as the canvas's client area times its content
// scale. It outlives the canvas: once the canvas is gone the context stays current without a window, so the
// engine can still free its GL objects when it shuts down after the main panel.
#include "platform/gfx/SurfaceHost.h"

#include <memory>

class wxGLCanvas;
class wxGLContext;

class CanvasHost final : public gfx::SurfaceHost
{
public:
    explicit CanvasHost(wxGLCanvas* canvas);
    ~CanvasHost() override;

    // The canvas is being destroyed: nothing touches it any more.
    void DetachCanvas();
    bool HasCanvas() const { return m_canvas != nullptr; }

    bool MakeCurrent() override;
    void Swap() override;
    gfx::Size DrawableSize() const override;
    gfx::Size DisplaySize() const override;
    bool SetSwapInterval(int interval) override;
    bool RecreateContext() override;
    bool HasDefaultFramebuffer() const override { return true; }

    // Whether the last swap interval asked for was set (llvmpipe on a virtual display ignores it).
    bool HasSwapControl() const { return m_swapControl; }

private:
    wxGLCanvas* m_canvas;
    std::unique_ptr<wxGLContext> m_context;
    bool m_swapControl = false;
};
