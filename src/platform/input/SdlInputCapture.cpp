/*
 * Polls SDL's keyboard and mouse state into the caller's structures, marking held keys and buttons
 * with 0x80. Both Init methods open nothing and only report whether SDL's video subsystem is
 * already running.
 */
#include "platform/input/InputCapture.h"
#include "platform/input/KeyCodes.h"

#include <SDL.h>

#include <cstring>

namespace platform::input {

bool SdlInputCapture::InitKeyboard()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SdlInputCapture::InitMouse()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

bool SdlInputCapture::ReadKeyboard(KeyState& state)
{
    int count = 0;
    const Uint8* keys = SDL_GetKeyboardState(&count);
    if (!keys)
        return false;
    // Only held keys are written below, so without this clearing a released key would still read
    // as down.
    std::memset(state.down, 0, sizeof(state.down));
    for (int scancode = 0; scancode < count; ++scancode) {
        if (!keys[scancode])
            continue;
        const int index = DikFromSdlScancode(static_cast<SDL_Scancode>(scancode));
        if (index > 0 && index < 256)
            state.down[index] = 0x80;
    }
    return true;
}

bool SdlInputCapture::ReadMouse(MouseState& state)
{
    int dx = 0, dy = 0, x = 0, y = 0;
    // SDL returns the movement since the previous call and resets it, so a second reader would
    // take part of this one's motion.
    SDL_GetRelativeMouseState(&dx, &dy);
    const Uint32 buttons = SDL_GetMouseState(&x, &y);
    state.dx = dx;
    state.dy = dy;
    state.wheel = 0;
    state.x = x;
    state.y = y;
    state.buttons[0] = (buttons & SDL_BUTTON_LMASK) ? 0x80 : 0;
    state.buttons[1] = (buttons & SDL_BUTTON_RMASK) ? 0x80 : 0;
    state.buttons[2] = (buttons & SDL_BUTTON_MMASK) ? 0x80 : 0;
    state.buttons[3] = (buttons & SDL_BUTTON_X1MASK) ? 0x80 : 0;
    return true;
}

} // namespace platform::input
