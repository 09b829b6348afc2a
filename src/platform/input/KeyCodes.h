#pragma once
// Key-code tables: SDL's keys to the codes the engine's listeners compare (the window toolkit's 2.8 codes when a
// host feeds its window's events, the classic scan-code indices 0-255 when the engine reads the keyboard itself).
#include <SDL_keycode.h>
#include <SDL_scancode.h>

namespace platform::input {

// Toolkit key code for an SDL key, 0 when the key has none.
int Wx28KeyFromSdl(SDL_Keycode key);

// Scan-code index (set-1 make code; extended keys add 0x80) for an SDL scancode, 0 when the key has none.
int DikFromSdlScancode(SDL_Scancode scancode);

} // namespace platform::input
