/*
 * Translates SDL keys into two separate numberings. Wx28KeyFromSdl starts from the keycode, which
 * follows the user's keyboard layout, while DikFromSdlScancode starts from the scancode, which
 * names a physical position. Both are stateless lookups that combine range arithmetic, where SDL's
 * values are consecutive, with a switch for the rest. Both return 0 for a key they do not cover,
 * so callers must treat 0 as no key.
 */
#include "platform/input/KeyCodes.h"

namespace platform::input {

// The ranges and the switch come before the general ASCII rule, so letters and control keys get
// their special codes first.
int Wx28KeyFromSdl(SDL_Keycode key)
{
    // SDL keycodes for letters are lowercase, while the result is uppercase whatever the shift
    // state: SDLK_c gives 67, 'C'.
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    switch (key) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN: return 13;
    case SDLK_ESCAPE: return 27;
    case SDLK_SPACE: return 32;
    case SDLK_DELETE: return 127;
    // Left and right Shift, Alt and Ctrl share one code here, so the two sides cannot be told
    // apart; the scancode function keeps them distinct.
    case SDLK_LSHIFT: case SDLK_RSHIFT: return 306;
    case SDLK_LALT: case SDLK_RALT: return 307;
    case SDLK_LCTRL: case SDLK_RCTRL: return 308;
    case SDLK_PAUSE: return 310;
    case SDLK_CAPSLOCK: return 311;
    case SDLK_END: return 312;
    case SDLK_HOME: return 313;
    case SDLK_LEFT: return 314;
    case SDLK_UP: return 315;
    case SDLK_RIGHT: return 316;
    case SDLK_DOWN: return 317;
    case SDLK_PRINTSCREEN: return 321;
    case SDLK_INSERT: return 322;
    case SDLK_NUMLOCKCLEAR: return 364;
    case SDLK_SCROLLLOCK: return 365;
    case SDLK_PAGEUP: return 366;
    case SDLK_PAGEDOWN: return 367;
    case SDLK_KP_ENTER: return 370;
    case SDLK_KP_EQUALS: return 386;
    case SDLK_KP_MULTIPLY: return 387;
    case SDLK_KP_PLUS: return 388;
    case SDLK_KP_MINUS: return 390;
    case SDLK_KP_PERIOD: return 391;
    case SDLK_KP_DIVIDE: return 392;
    case SDLK_LGUI: return 393;
    case SDLK_RGUI: return 394;
    case SDLK_APPLICATION: return 395;
    default: break;
    }
    // SDL orders the keypad digits 1 to 9 and then 0, so 0 needs its own test below. Keypad 5
    // gives 325 + 4 = 329.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return 325 + (key - SDLK_KP_1);
    if (key == SDLK_KP_0)
        return 324;
    // SDL's values for F1 to F12 and F13 to F24 are two separate runs, hence two ranges. The
    // results still join up: F12 gives 351 and F13 gives 352.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return 340 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24)
        return 352 + (key - SDLK_F13);
    // Remaining printable ASCII keeps its character code.
    if (key > 32 && key < 127)
        return static_cast<int>(key);
    // Reached by keys such as accented letters, whose keycodes lie above 127. TranslateSdlEvent
    // drops the event in that case.
    return 0;
}

// Results depend on where the key sits, not on what it types. The codes returned for known keys
// run from 1 to 221, so they fit in a byte and can index a 256-entry table.
int DikFromSdlScancode(SDL_Scancode scancode)
{
    // Letters in alphabetical order: their positions in the set-1 code rows.
    static const unsigned char kLetters[26] = {
        30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50, // A-M
        49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, // N-Z
    };
    // SDL numbers the letter scancodes alphabetically, so the offset from A indexes the table: C
    // is entry 2 and gives 46.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return kLetters[scancode - SDL_SCANCODE_A];
    // SDL places 0 after 9 in this run, so 1 gives 2 and 0 gives 2 + 9 = 11.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return 2 + (scancode - SDL_SCANCODE_1);
    // The run stops at F10, which gives 68; F11 and F12 have codes 87 and 88 and are handled in
    // the switch.
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return 59 + (scancode - SDL_SCANCODE_F1);
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE: return 1;
    case SDL_SCANCODE_MINUS: return 12;
    case SDL_SCANCODE_EQUALS: return 13;
    case SDL_SCANCODE_BACKSPACE: return 14;
    case SDL_SCANCODE_TAB: return 15;
    case SDL_SCANCODE_LEFTBRACKET: return 26;
    case SDL_SCANCODE_RIGHTBRACKET: return 27;
    case SDL_SCANCODE_RETURN: return 28;
    case SDL_SCANCODE_LCTRL: return 29;
    case SDL_SCANCODE_SEMICOLON: return 39;
    case SDL_SCANCODE_APOSTROPHE: return 40;
    case SDL_SCANCODE_GRAVE: return 41;
    case SDL_SCANCODE_LSHIFT: return 42;
    case SDL_SCANCODE_BACKSLASH: return 43;
    case SDL_SCANCODE_COMMA: return 51;
    case SDL_SCANCODE_PERIOD: return 52;
    case SDL_SCANCODE_SLASH: return 53;
    case SDL_SCANCODE_RSHIFT: return 54;
    case SDL_SCANCODE_KP_MULTIPLY: return 55;
    case SDL_SCANCODE_LALT: return 56;
    case SDL_SCANCODE_SPACE: return 57;
    case SDL_SCANCODE_CAPSLOCK: return 58;
    case SDL_SCANCODE_NUMLOCKCLEAR: return 69;
    case SDL_SCANCODE_SCROLLLOCK: return 70;
    // The keypad block counts along its rows from the top, with minus and plus ending the first
    // two rows, so the digits do not follow numeric order.
    case SDL_SCANCODE_KP_7: return 71;
    case SDL_SCANCODE_KP_8: return 72;
    case SDL_SCANCODE_KP_9: return 73;
    case SDL_SCANCODE_KP_MINUS: return 74;
    case SDL_SCANCODE_KP_4: return 75;
    case SDL_SCANCODE_KP_5: return 76;
    case SDL_SCANCODE_KP_6: return 77;
    case SDL_SCANCODE_KP_PLUS: return 78;
    case SDL_SCANCODE_KP_1: return 79;
    case SDL_SCANCODE_KP_2: return 80;
    case SDL_SCANCODE_KP_3: return 81;
    case SDL_SCANCODE_KP_0: return 82;
    case SDL_SCANCODE_KP_PERIOD: return 83;
    case SDL_SCANCODE_NONUSBACKSLASH: return 86;
    case SDL_SCANCODE_F11: return 87;
    case SDL_SCANCODE_F12: return 88;
    // From here on, many codes are a related key's code plus 128: keypad Enter is Return's 28 +
    // 128 = 156, and right Ctrl is left Ctrl's 29 + 128 = 157.
    case SDL_SCANCODE_KP_ENTER: return 156;
    case SDL_SCANCODE_RCTRL: return 157;
    case SDL_SCANCODE_KP_DIVIDE: return 181;
    case SDL_SCANCODE_PRINTSCREEN: return 183;
    case SDL_SCANCODE_RALT: return 184;
    case SDL_SCANCODE_PAUSE: return 197;
    case SDL_SCANCODE_HOME: return 199;
    case SDL_SCANCODE_UP: return 200;
    case SDL_SCANCODE_PAGEUP: return 201;
    case SDL_SCANCODE_LEFT: return 203;
    case SDL_SCANCODE_RIGHT: return 205;
    case SDL_SCANCODE_END: return 207;
    case SDL_SCANCODE_DOWN: return 208;
    case SDL_SCANCODE_PAGEDOWN: return 209;
    case SDL_SCANCODE_INSERT: return 210;
    case SDL_SCANCODE_DELETE: return 211;
    case SDL_SCANCODE_LGUI: return 219;
    case SDL_SCANCODE_RGUI: return 220;
    case SDL_SCANCODE_APPLICATION: return 221;
    // Keys such as F13 end here, even though Wx28KeyFromSdl has a code for them.
    default: return 0;
    }
}

} // namespace platform::input
