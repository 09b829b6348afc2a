#pragma once
// The runner's host: an SDL2 window with an OpenGL 3.3 core context (depth 24, stencil 8).
#include "platform/gfx/SurfaceHost.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace gfx {

// Opens a window ready for the device: multisampled when the driver renders in hardware and offers it,
// else without (WindowSamples). The context made to ask the driver is kept for CreateSdlHost.
// SDL's video subsystem must be initialised. Null (and the reason in error) on failure.
SDL_Window* CreateSdlWindow(const char* title, Size size, bool fullScreen, std::string* error);
// Creates the context on a window made by CreateSdlWindow; the host does not own the window.
std::unique_ptr<SurfaceHost> CreateSdlHost(SDL_Window* window, std::string* error);

} // namespace gfx
