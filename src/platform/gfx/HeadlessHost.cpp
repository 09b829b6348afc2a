// Off-screen host: an OpenGL 3.3 core context on EGL's surfaceless platform (Mesa), no window at all.
#include <epoxy/egl.h>
#include <epoxy/gl.h>

#include "platform/gfx/SurfaceHost.h"

namespace gfx {
namespace {

// Looks the display up once per process and keeps the outcome in statics, failure included, so
// later calls only repeat the answer or the error text.
EGLDisplay SurfacelessDisplay(std::string* error)
{
    static EGLDisplay display = EGL_NO_DISPLAY;
    static bool tried = false;
    if (tried) {
        if (display == EGL_NO_DISPLAY && error) *error = "No EGL display for off-screen drawing";
        return display;
    }
    tried = true;
    // Asked with EGL_NO_DISPLAY because client extensions must be known before a display exists;
    // the default display is the fallback.
    if (epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
        display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    EGLint major = 0, minor = 0;
    // A display that fails to initialise becomes EGL_NO_DISPLAY, leaving callers a single failure
    // value to test.
    if (display != EGL_NO_DISPLAY && !eglInitialize(display, &major, &minor)) display = EGL_NO_DISPLAY;
    if (display == EGL_NO_DISPLAY && error) *error = "No EGL display for off-screen drawing";
    return display;
}

// Owns its context but not the display, which hosts share and which stays initialised. The
// constructor only stores values; CreateContext has to succeed before the host is usable.
class HeadlessHost final : public SurfaceHost
{
public:
    HeadlessHost(EGLDisplay display, Size size) : m_display(display), m_size(size) {}
    ~HeadlessHost() override { DestroyContext(); }

    bool CreateContext(std::string* error)
    {
        // EGL's bound API starts out as OpenGL ES on each thread, so without this the context
        // request would not mean desktop GL.
        if (!eglBindAPI(EGL_OPENGL_API)) {
            if (error) *error = "EGL cannot bind the OpenGL API";
            return false;
        }
        const EGLint configAttribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // A config matters here only for creating the context, so it is skipped where EGL allows
        // that. eglChooseConfig can succeed with no match, hence the test of count.
        const bool noConfig = epoxy_has_egl_extension(m_display, "EGL_KHR_no_config_context");
        if (!noConfig && (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count == 0)) {
            if (error) *error = "EGL has no OpenGL configuration";
            return false;
        }
        const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                         EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(m_display, noConfig ? EGL_NO_CONFIG_KHR : config, EGL_NO_CONTEXT, contextAttribs);
        if (m_context == EGL_NO_CONTEXT) {
            if (error) *error = "EGL cannot create an OpenGL 3.3 core context";
            return false;
        }
        return MakeCurrent();
    }

    bool MakeCurrent() override
    {
        return m_context != EGL_NO_CONTEXT && eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context);
    }
    // Nothing to show, but the frame's work is handed to the driver as a window's swap would: a software
    // rasteriser otherwise keeps every queued draw, and the textures those draws read (deleted or not),
    // until something reads pixels back.
    void Swap() override { glFlush(); }
    Size DrawableSize() const override { return m_size; }
    Size DisplaySize() const override { return m_size; }
    bool SetSwapInterval(int) override { return true; }
    // The old context goes first, taking its GL objects with it; if creation then fails, m_context
    // stays EGL_NO_CONTEXT and MakeCurrent returns false.
    bool RecreateContext() override
    {
        DestroyContext();
        return CreateContext(nullptr);
    }
    bool HasDefaultFramebuffer() const override { return false; }

private:
    void DestroyContext()
    {
        if (m_context == EGL_NO_CONTEXT) return;
        // EGL puts off destroying a context that is still current, so it is released first. This
        // releases whichever context the thread has current, even another host's.
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(m_display, m_context);
        m_context = EGL_NO_CONTEXT;
    }

    EGLDisplay m_display;
    EGLContext m_context = EGL_NO_CONTEXT;
    Size m_size;
};

} // namespace

std::unique_ptr<SurfaceHost> CreateHeadlessHost(Size drawable, std::string* error)
{
    EGLDisplay display = SurfacelessDisplay(error);
    if (display == EGL_NO_DISPLAY) return nullptr;
    auto host = std::make_unique<HeadlessHost>(display, drawable);
    // On failure the host's destructor destroys any context already made.
    if (!host->CreateContext(error)) return nullptr;
    return host;
}

} // namespace gfx
