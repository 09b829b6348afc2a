#pragma once
// The engine's single point of keyboard and mouse input. Events arrive fed by the host window
// (DispatchEvent) or, when the engine captures input, from a per-frame comparison of device states (Update).
// Each event goes to the listeners in registration order: a mouse event stops at the first listener that
// claims it, a key event reaches every keyboard listener, and a listener removed during a dispatch ends it.
#include "engine/core/Conversions.h"
#include "engine/input/hcKeyboardListener.h"
#include "engine/input/hcMouseListener.h"
#include "platform/input/InputCapture.h"

#include <cstdint>
#include <memory>
#include <vector>

class hcApplication;

class hcInputManager
{
public:
    enum EventKind {
        kKeyDown = 0, kKeyUp = 1,
        kLeftDown = 2, kLeftUp = 3, kRightDown = 4, kRightUp = 5, kMiddleDown = 6, kMiddleUp = 7,
        kMouseMove = 8, kWheel = 9,
    };

    static hcInputManager* Get();
    static bool Exists();
    static void Destroy();

    void SetApplication(hcApplication* application) { m_application = application; }
    // Start reading the devices (only when the engine captures input). The window is the host's; the capture
    // reads the devices of the window that has the focus.
    bool InitKeyboard(void* window);
    bool InitMouse(void* window);
    // The per-frame poll of the captured devices.
    void Update();
    // Delivers one event; returns whether a listener claimed it (always false for key events).
    bool DispatchEvent(int kind, int a, int b);

    void AddMouseListener(hcMouseListener* listener);
    void AddKeyboardListener(hcKeyboardListener* listener);
    void RemoveMouseListener(hcMouseListener* listener);
    void RemoveKeyboardListener(hcKeyboardListener* listener);

    const hcPoint& GetMousePosition() const { return m_cursor; }
    // True while the events of the captured devices are delivered (their key codes are scan codes); false
    // for events the host window feeds (its toolkit's key codes).
    bool IsDispatchingCapturedInput() const { return m_dispatchingCaptured; }

    // Replaces the device reader (tests serve device states by hand); before InitKeyboard/InitMouse.
    void SetCapture(std::unique_ptr<platform::input::IInputCapture> capture);

private:
    hcInputManager();
    ~hcInputManager();

    void ProcessMouse(const platform::input::MouseState& state);

    bool m_keyboardReady = false;
    bool m_mouseReady = false;
    std::vector<hcMouseListener*> m_mouseListeners;
    std::vector<hcKeyboardListener*> m_keyboardListeners;
    std::unique_ptr<platform::input::IInputCapture> m_capture;
    platform::input::KeyState m_keys;
    platform::input::KeyState m_previousKeys;
    platform::input::MouseState m_mouse;
    int32_t m_motionX = 0;
    int32_t m_motionY = 0;
    uint8_t m_previousButtons[2] = {};
    hcPoint m_cursor{400, 300};
    bool m_useSystemCursor = false;
    bool m_listenersChanged = false;
    bool m_dispatchingCaptured = false;
    hcApplication* m_application = nullptr;
};
