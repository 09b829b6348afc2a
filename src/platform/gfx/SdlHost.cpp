#include <epoxy/gl.h>

#include "platform/gfx/SdlHost.h"

#include <SDL.h>

namespace gfx {
namespace {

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
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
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
        m_context = SDL_GL_CreateContext(m_window);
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
    for (int samples : {4, 0}) {
        SetContextAttributes(samples);
        SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h, flags);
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
