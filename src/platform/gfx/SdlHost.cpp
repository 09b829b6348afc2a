#include <epoxy/gl.h>

#include "platform/gfx/SdlHost.h"

#include <SDL.h>

namespace gfx {
namespace {

// The window data key under which CreateSdlWindow leaves the context it probed the driver with.
const char* const kProbeContext = "tessivo-gl-context";

void SetContextAttributes(int samples)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    // A multisampled window carries its depth and stencil; any other gets none, and the device makes them
    // aside for the frames that use them (a software renderer draws a colour-only buffer markedly faster).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, samples > 0 ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, samples > 0 ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

class SdlHost final : public SurfaceHost
{
public:
    explicit SdlHost(SDL_Window* window) : m_window(window) {}
    ~SdlHost() override
    {
        if (m_context) SDL_GL_DeleteContext(m_context);
    }

    bool CreateContext(std::string* error)
    {
        // The context the window was probed with serves as the first one.
        m_context = static_cast<SDL_GLContext>(SDL_SetWindowData(m_window, kProbeContext, nullptr));
        if (m_context == nullptr) m_context = SDL_GL_CreateContext(m_window);
        if (m_context == nullptr) {
            if (error) *error = std::string("Cannot create an OpenGL 3.3 core context: ") + SDL_GetError();
            return false;
        }
        return MakeCurrent();
    }

    bool MakeCurrent() override { return m_context && SDL_GL_MakeCurrent(m_window, m_context) == 0; }
    void Swap() override { SDL_GL_SwapWindow(m_window); }
    Size DrawableSize() const override
    {
        Size s;
        SDL_GL_GetDrawableSize(m_window, &s.w, &s.h);
        return s;
    }
    Size DisplaySize() const override
    {
        SDL_DisplayMode mode;
        const int index = SDL_GetWindowDisplayIndex(m_window);
        if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0) return DrawableSize();
        return Size{mode.w, mode.h};
    }
    bool SetSwapInterval(int interval) override { return SDL_GL_SetSwapInterval(interval) == 0; }
    bool RecreateContext() override
    {
        if (m_context) SDL_GL_DeleteContext(m_context);
        m_context = nullptr;
        return CreateContext(nullptr);
    }
    bool HasDefaultFramebuffer() const override { return true; }
    int Samples() const override
    {
        int samples = 0;
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
        return samples;
    }

private:
    SDL_Window* m_window;
    SDL_GLContext m_context = nullptr;
};

} // namespace

SDL_Window* CreateSdlWindow(const char* title, Size size, bool fullScreen, std::string* error)
{
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (fullScreen ? SDL_WINDOW_FULLSCREEN : 0);
    auto open = [&](int samples) {
        SetContextAttributes(samples);
        return SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
    };
    // A window without multisampling first: its context tells which renderer the driver gives. A software
    // renderer keeps it (multisampling would multiply its per-pixel work); hardware gets a new window with
    // the samples, when the driver offers them.
    SDL_Window* window = open(0);
    if (window == nullptr) {
        if (error) *error = std::string("Cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) return window; // CreateSdlHost reports why
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (WindowSamples(renderer ? renderer : "") == 0) {
        SDL_SetWindowData(window, kProbeContext, context);
        return window;
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    for (int samples : {kHardwareSamples, 0}) {
        window = open(samples);
        if (window) return window;
    }
    if (error) *error = std::string("Cannot open a window: ") + SDL_GetError();
    return nullptr;
}

std::unique_ptr<SurfaceHost> CreateSdlHost(SDL_Window* window, std::string* error)
{
    if (window == nullptr) {
        if (error) *error = "No window";
        return nullptr;
    }
    auto host = std::make_unique<SdlHost>(window);
    if (!host->CreateContext(error)) return nullptr;
    return host;
}

} // namespace gfx
