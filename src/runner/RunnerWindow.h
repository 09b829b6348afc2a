#pragma once
// Plays a game in its own window: canvas-sized, titled with the novel's name, letterboxed when resized,
// frames paced by vertical sync or at most 60 a second, nothing drawn while hidden or minimised.
class GameLoader;
class RunnerApplication;
struct RunnerOptions;
struct SDL_Window;
struct SDL_WindowEvent;

// True when a window can be opened (an X11 or Wayland display is named in the environment).
bool HasDisplay();

// Plays until the story ends or the window is closed; returns the runner's exit status.
int RunInWindow(const RunnerOptions& options, GameLoader& loader);

// The window was shown, exposed, resized or restored: drawn again, and at a new size fitted again.
void HandleWindowChange(SDL_Window* window, RunnerApplication& app, const SDL_WindowEvent& event);
