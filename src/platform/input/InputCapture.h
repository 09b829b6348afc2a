#pragma once
// Reading the keyboard and mouse directly (the engine's own capture path), behind an interface so that tests
// can serve states by hand.
#include <cstdint>

namespace platform::input {

struct KeyState
{
    uint8_t down[256] = {}; // indexed by scan-code index; bit 7 set while the key is down
};

struct MouseState
{
    int32_t dx = 0, dy = 0, wheel = 0; // motion since the previous read
    uint8_t buttons[4] = {};           // left, right, middle, fourth; bit 7 set while down
    int32_t x = 0, y = 0;              // cursor position relative to the window's top-left corner
};

class IInputCapture
{
public:
    virtual ~IInputCapture() = default;
    virtual bool InitKeyboard() = 0;
    virtual bool InitMouse() = 0;
    virtual bool ReadKeyboard(KeyState& state) = 0;
    virtual bool ReadMouse(MouseState& state) = 0;
};

// Reads SDL's keyboard and mouse state of the focused SDL window (the host pumps the events).
class SdlInputCapture : public IInputCapture
{
public:
    bool InitKeyboard() override;
    bool InitMouse() override;
    bool ReadKeyboard(KeyState& state) override;
    bool ReadMouse(MouseState& state) override;
};

} // namespace platform::input
