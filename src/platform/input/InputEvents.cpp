/*
 * Maps one SDL event to one InputEvent, using Wx28KeyFromSdl for keys and ButtonKind for mouse
 * buttons. It keeps no state, and out is written only when the result is true.
 */
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"

namespace platform::input {

namespace {

// Extra buttons beyond left, right and middle are rejected, and kind is then left alone.
bool ButtonKind(Uint8 button, bool down, int& kind)
{
    switch (button) {
    case SDL_BUTTON_LEFT: kind = down ? kLeftDown : kLeftUp; return true;
    case SDL_BUTTON_RIGHT: kind = down ? kRightDown : kRightUp; return true;
    case SDL_BUTTON_MIDDLE: kind = down ? kMiddleDown : kMiddleUp; return true;
    default: return false;
    }
}

} // namespace

bool TranslateSdlEvent(const SDL_Event& event, int windowWidth, int windowHeight, InputEvent& out)
{
    switch (event.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        const int code = Wx28KeyFromSdl(event.key.keysym.sym);
        if (code == 0)
            return false;
        out = {event.type == SDL_KEYDOWN ? kKeyDown : kKeyUp, code, 0};
        return true;
    }
    case SDL_MOUSEMOTION:
        // In a 640 by 480 window the top-left corner (0, 0) becomes (-320, -240).
        out = {kMouseMove, event.motion.x - windowWidth / 2, event.motion.y - windowHeight / 2};
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int kind = 0;
        if (!ButtonKind(event.button.button, event.type == SDL_MOUSEBUTTONDOWN, kind))
            return false;
        out = {kind, 0, 0};
        return true;
    }
    case SDL_MOUSEWHEEL: {
        int notches = event.wheel.y;
        // SDL reports flipped scrolling with the sign reversed; negating restores the usual
        // direction.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        // Purely horizontal scrolling has y = 0 and yields no event.
        if (notches == 0)
            return false;
        out = {kWheel, notches * kWheelDelta, 0};
        return true;
    }
    default:
        return false;
    }
}

} // namespace platform::input
