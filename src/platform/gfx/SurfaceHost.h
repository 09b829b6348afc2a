#pragma once
// What a drawing device needs from the window that owns its GL context. The window's owner supplies it:
// an SDL2 window (runner), the editor's GL canvas, or an off-screen EGL context (tests, headless runs).
#include "platform/gfx/GfxTypes.h"

#include <memory>
#include <string>

namespace gfx {

class SurfaceHost
{
public:
    virtual ~SurfaceHost() = default;

    virtual bool MakeCurrent() = 0;
    virtual void Swap() = 0;
    // Size of the drawable in pixels.
    virtual Size DrawableSize() const = 0;
    // Size of the screen the window is on (the desktop resolution).
    virtual Size DisplaySize() const = 0;
    virtual bool SetSwapInterval(int interval) = 0;
    // Throws the GL context away and makes a new current one; every GL object of the old one is gone.
    virtual bool RecreateContext() = 0;
    // False when the context has no window framebuffer: the device then draws into one of its own.
    virtual bool HasDefaultFramebuffer() const = 0;
    // Multisample count of the window framebuffer.
    virtual int Samples() const { return 0; }
};

// Samples a window's back buffer should ask for, given the GL_RENDERER text of a context on that display:
// kHardwareSamples on a hardware renderer, none on a software one (llvmpipe, softpipe, swrast), where
// multisampling costs several times the drawing and the memory for the same picture.
constexpr int kHardwareSamples = 4;
bool IsSoftwareRenderer(const std::string& renderer);
int WindowSamples(const std::string& renderer);

// An EGL surfaceless OpenGL 3.3 core context with a nominal drawable size. Null (and the reason in error)
// when EGL or a suitable context is not available.
std::unique_ptr<SurfaceHost> CreateHeadlessHost(Size drawable, std::string* error);

} // namespace gfx
