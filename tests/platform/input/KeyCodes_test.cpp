// SDL keys to the toolkit's key codes and to scan-code indices, and window events to the engine's event kinds.
#include "platform/input/InputEvents.h"
#include "platform/input/KeyCodes.h"

#include <gtest/gtest.h>

using namespace platform::input;

// Feeds SDL keys, scan codes and hand-filled events to the translation functions and compares the
// results with fixed numbers. The table tests name a failing key through SDL and carry on, so one
// run shows all wrong rows. The event test reuses one SDL_Event, which is a union, and zeroes it
// before switching to another event type so that no stale field is read as part of the next.
TEST(KeyCodes, ToolkitCodes)
{
    // Letters expect the capital's code: SDLK_a is 97 in SDL but must give 65. Both Ctrl keys
    // share 308, and the F keys run without a gap, so F13 is 340 + 12 = 352. A key without a code
    // gives 0.
    const std::pair<SDL_Keycode, int> cases[] = {
        {SDLK_a, 65}, {SDLK_z, 90}, {SDLK_0, 48}, {SDLK_COMMA, 44},
        {SDLK_BACKSPACE, 8}, {SDLK_TAB, 9}, {SDLK_RETURN, 13}, {SDLK_ESCAPE, 27}, {SDLK_SPACE, 32}, {SDLK_DELETE, 127},
        {SDLK_LSHIFT, 306}, {SDLK_RALT, 307}, {SDLK_RCTRL, 308}, {SDLK_LCTRL, 308},
        {SDLK_PAUSE, 310}, {SDLK_CAPSLOCK, 311}, {SDLK_END, 312}, {SDLK_HOME, 313},
        {SDLK_LEFT, 314}, {SDLK_UP, 315}, {SDLK_RIGHT, 316}, {SDLK_DOWN, 317},
        {SDLK_PRINTSCREEN, 321}, {SDLK_INSERT, 322}, {SDLK_KP_0, 324}, {SDLK_KP_9, 333},
        {SDLK_F1, 340}, {SDLK_F12, 351}, {SDLK_F13, 352}, {SDLK_F24, 363},
        {SDLK_NUMLOCKCLEAR, 364}, {SDLK_SCROLLLOCK, 365}, {SDLK_PAGEUP, 366}, {SDLK_PAGEDOWN, 367},
        {SDLK_KP_ENTER, 370}, {SDLK_KP_EQUALS, 386}, {SDLK_KP_MULTIPLY, 387}, {SDLK_KP_PLUS, 388},
        {SDLK_KP_MINUS, 390}, {SDLK_KP_PERIOD, 391}, {SDLK_KP_DIVIDE, 392},
        {SDLK_LGUI, 393}, {SDLK_RGUI, 394}, {SDLK_APPLICATION, 395}, {SDLK_VOLUMEUP, 0},
    };
    for (const auto& [key, code] : cases)
        EXPECT_EQ(Wx28KeyFromSdl(key), code) << SDL_GetKeyName(key);
}

TEST(KeyCodes, ScanCodeIndices)
{
    // These numbers follow the key's place on the keyboard, so Q to P are 16 to 25. The right Ctrl
    // and Alt sit 128 above the left ones: 29 and 157, 56 and 184.
    const std::pair<SDL_Scancode, int> cases[] = {
        {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_P, 25},
        {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_D, 32},
        {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_LSHIFT, 42}, {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_SPACE, 57},
        {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_DELETE, 211}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F10, 68}, {SDL_SCANCODE_F11, 87},
        {SDL_SCANCODE_F12, 88}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_PAUSE, 197}, {SDL_SCANCODE_LGUI, 219}, {SDL_SCANCODE_APPLICATION, 221},
        {SDL_SCANCODE_F13, 0},
    };
    for (const auto& [scancode, index] : cases)
        EXPECT_EQ(DikFromSdlScancode(scancode), index) << SDL_GetScancodeName(scancode);
}

TEST(InputEvents, WindowEventsBecomeEngineEvents)
{
    InputEvent out;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 500;
    ASSERT_TRUE(TranslateSdlEvent(e, 800, 600, out));
    EXPECT_EQ(out.kind, kMouseMove);
    // The origin moves to the middle of the 800 by 600 window while y still grows downward: 10 -
    // 400 = -390 and 500 - 300 = 200.
    EXPECT_EQ(out.a, -390);
    EXPECT_EQ(out.b, 200);

    e = {};
    e.type = SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_RIGHT;
    ASSERT_TRUE(TranslateSdlEvent(e, 800, 600, out));
    EXPECT_EQ(out.kind, kRightUp);

    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    ASSERT_TRUE(TranslateSdlEvent(e, 800, 600, out));
    EXPECT_EQ(out.kind, kWheel);
    // One wheel step counts 120 and keeps its sign, so -2 steps give -240.
    EXPECT_EQ(out.a, -240);

    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_SPACE;
    ASSERT_TRUE(TranslateSdlEvent(e, 800, 600, out));
    EXPECT_EQ(out.kind, kKeyDown);
    EXPECT_EQ(out.a, 32);

    e.key.keysym.sym = SDLK_VOLUMEUP;
    EXPECT_FALSE(TranslateSdlEvent(e, 800, 600, out)) << "keys without a code are not sent";
    e = {};
    e.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(TranslateSdlEvent(e, 800, 600, out));
}
