#pragma once
// Turns a host window's SDL events into the engine's ten input event kinds, as the editor's view does with its
// own window: keys as toolkit key codes, mouse positions relative to the window's centre.
#include <SDL_events.h>

namespace platform::input {

enum EventKind {
    kKeyDown = 0, kKeyUp = 1,
    kLeftDown = 2, kLeftUp = 3, kRightDown = 4, kRightUp = 5, kMiddleDown = 6, kMiddleUp = 7,
    kMouseMove = 8, kWheel = 9,
};

// One wheel notch, as the window toolkit reports it.
constexpr int kWheelDelta = 120;

struct InputEvent
{
    int kind = 0;
    int a = 0;
    int b = 0;
};

// False when the event carries no input the engine uses (or a key without a code).
bool TranslateSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight, InputEvent& out);

} // namespace platform::input
