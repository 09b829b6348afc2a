#pragma once
// Receives the input manager's key events. The key code is the source's: the window toolkit's code when the
// host feeds its events, the scan-code index when the engine reads the keyboard itself.
#include <cstdint>

class hcKeyboardListener
{
public:
    virtual ~hcKeyboardListener() = default;

    virtual void OnKeyDown(int32_t key) { (void)key; }
    virtual void OnKeyUp(int32_t key) { (void)key; }
};
