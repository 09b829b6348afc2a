// Our headers first: the X11 headers that epoxy's GLX part brings define names such as "None" and "Always".
#include "editor/frame/CanvasHost.h"

#include <epoxy/gl.h>
#include <epoxy/glx.h>

#include <wx/display.h>
#include <wx/glcanvas.h>

namespace {

// Used by both the constructor and RecreateContext, so a rebuilt context asks for the same profile
// and version as the first.
wxGLContextAttrs CoreContext()
{
    wxGLContextAttrs attributes;
    attributes.PlatformDefaults().CoreProfile().OGLVersion(3, 3).EndList();
    return attributes;
}

} // namespace

CanvasHost::CanvasHost(wxGLCanvas* canvas) : m_canvas(canvas)
{
    const wxGLContextAttrs attributes = CoreContext();
    m_context = std::make_unique<wxGLContext>(canvas, nullptr, &attributes);
}

CanvasHost::~CanvasHost()
{
    // Only a detached host unbinds here: DetachCanvas may have left the context current without a
    // window, and it should stop being current before m_context is destroyed, which happens after
    // this body.
    if (m_context && m_canvas == nullptr) {
        if (Display* display = glXGetCurrentDisplay()) glXMakeContextCurrent(display, None, None, nullptr);
    }
}

void CanvasHost::DetachCanvas()
{
    if (m_canvas == nullptr) return;
    // Keeps the context current without the window that is about to go; a driver that cannot leaves it as it is.
    if (m_context && m_context->IsOK() && m_context->SetCurrent(*m_canvas)) {
        // SetCurrent has just bound this context, so the GLX query returns it; binding it again
        // with None for drawing and reading frees it from the canvas's window.
        if (Display* display = glXGetCurrentDisplay()) {
            GLXContext context = glXGetCurrentContext();
            glXMakeContextCurrent(display, None, None, context);
        }
    }
    m_canvas = nullptr;
}

bool CanvasHost::MakeCurrent()
{
    // A canvas that is not on screen may have no native window yet, and binding a context needs
    // one.
    if (m_canvas == nullptr || !m_context || !m_context->IsOK() || !m_canvas->IsShownOnScreen()) return false;
    return m_context->SetCurrent(*m_canvas);
}

void CanvasHost::Swap()
{
    if (m_canvas != nullptr) m_canvas->SwapBuffers();
}

gfx::Size CanvasHost::DrawableSize() const
{
    if (m_canvas == nullptr) return {};
    const wxSize size = m_canvas->GetClientSize();
    const double scale = m_canvas->GetContentScaleFactor();
    // Fractions are cut off: a client width of 801 at scale 1.5 gives 1201 pixels.
    return gfx::Size{int(size.x * scale), int(size.y * scale)};
}

gfx::Size CanvasHost::DisplaySize() const
{
    const int index = m_canvas != nullptr ? wxDisplay::GetFromWindow(m_canvas) : wxNOT_FOUND;
    // Without a canvas, or when it lies on no display, display 0 is measured.
    const wxRect area = wxDisplay(index == wxNOT_FOUND ? 0u : unsigned(index)).GetGeometry();
    return gfx::Size{area.width, area.height};
}

bool CanvasHost::SetSwapInterval(int interval)
{
    // Acts on whichever context and drawable are current, so MakeCurrent has to succeed first. The
    // EXT call returns nothing and is taken as done; the MESA call reports success with 0.
    m_swapControl = false;
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == None) return false;
    const int screen = DefaultScreen(display);
    if (epoxy_has_glx_extension(display, screen, "GLX_EXT_swap_control")) {
        glXSwapIntervalEXT(display, drawable, interval);
        m_swapControl = true;
    } else if (epoxy_has_glx_extension(display, screen, "GLX_MESA_swap_control")) {
        m_swapControl = glXSwapIntervalMESA(unsigned(interval)) == 0;
    }
    return m_swapControl;
}

bool CanvasHost::RecreateContext()
{
    if (m_canvas == nullptr) return false;
    const wxGLContextAttrs attributes = CoreContext();
    // The new context shares nothing with the old one, so GL objects have to be created again
    // after this.
    m_context = std::make_unique<wxGLContext>(m_canvas, nullptr, &attributes);
    return MakeCurrent();
}
