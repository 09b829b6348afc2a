/*
 * Turns keyboard and mouse states into events and hands them to registered listeners. Update reads
 * the capture, compares keys and buttons with their previous state and sends the differences
 * through DispatchEvent, which callers may also use directly. Both init calls must succeed before
 * Update does anything. Listeners are held as plain pointers, so they must stay alive until
 * removed; m_cursor carries the position from a move to later button and wheel events.
 */
#include "engine/input/hcInputManager.h"
#include "engine/core/hcDebug.h"

#include <algorithm>

namespace {

hcInputManager* g_input = nullptr;

bool Down(uint8_t state)
{
    // Only the top bit tells whether a key or button is pressed: 0x80 is down, 0x01 is not.
    return (state & 0x80) != 0;
}

} // namespace

hcInputManager::hcInputManager() : m_capture(std::make_unique<platform::input::SdlInputCapture>()) {}

hcInputManager::~hcInputManager() = default;

hcInputManager* hcInputManager::Get()
{
    if (!g_input)
        g_input = new hcInputManager();
    return g_input;
}

bool hcInputManager::Exists()
{
    return g_input != nullptr;
}

void hcInputManager::Destroy()
{
    delete g_input;
    g_input = nullptr;
}

void hcInputManager::SetCapture(std::unique_ptr<platform::input::IInputCapture> capture)
{
    m_capture = std::move(capture);
    // The new reader has not been initialised through this class, so both flags drop and Update
    // stays idle until InitKeyboard and InitMouse succeed again.
    m_keyboardReady = m_mouseReady = false;
}

bool hcInputManager::InitKeyboard(void*)
{
    if (m_keyboardReady)
        return true;
    if (!m_capture)
        return false;
    if (!m_capture->InitKeyboard()) {
        LogError(hcDebug::Get(), "hcInputManager: Failed to initialize keyboard input");
        return false;
    }
    LogInfo(hcDebug::Get(), "hcInputManager: Initialized keyboard input");
    m_keyboardReady = true;
    return true;
}

bool hcInputManager::InitMouse(void*)
{
    if (m_mouseReady)
        return true;
    if (!m_capture)
        return false;
    if (!m_capture->InitMouse()) {
        LogError(hcDebug::Get(), "hcInputManager: Failed to initialize mouse input");
        return false;
    }
    LogInfo(hcDebug::Get(), "Mouse input initialized.");
    // From here m_cursor follows the position the capture reports instead of summing movements.
    m_useSystemCursor = true;
    m_mouseReady = true;
    m_listenersChanged = false;
    return true;
}

void hcInputManager::Update()
{
    if (!m_keyboardReady || !m_mouseReady || !m_capture)
        return;
    m_dispatchingCaptured = true;
    if (m_capture->ReadKeyboard(m_keys)) {
        for (int key = 0; key < 256; ++key) {
            // Only changes send events: 0x00 to 0x80 gives one key-down, and a key still held at
            // the next poll gives nothing.
            const bool was = Down(m_previousKeys.down[key]);
            const bool is = Down(m_keys.down[key]);
            if (was && !is)
                DispatchEvent(kKeyUp, key, 0);
            else if (is && !was)
                DispatchEvent(kKeyDown, key, 0);
            // Stored only after a successful read, so a failed one leaves the old states for the
            // next comparison.
            m_previousKeys.down[key] = m_keys.down[key];
        }
    }
    if (m_capture->ReadMouse(m_mouse))
        ProcessMouse(m_mouse);
    m_dispatchingCaptured = false;
}

void hcInputManager::ProcessMouse(const platform::input::MouseState& state)
{
    if (!m_application)
        return;
    if (state.dx != 0 || state.dy != 0) {
        if (m_useSystemCursor) {
            // The capture reports the cursor relative to the window's client area already.
            m_cursor = {state.x, state.y};
        } else {
            m_cursor.x += state.dx;
            m_cursor.y += state.dy;
        }
        // Movement goes out before the buttons, so a click in the same poll carries the new
        // position.
        DispatchEvent(kMouseMove, m_cursor.x, m_cursor.y);
    }
    const bool leftDown = Down(state.buttons[0]) && !Down(m_previousButtons[0]);
    const bool rightDown = Down(state.buttons[1]) && !Down(m_previousButtons[1]);
    const bool leftUp = !Down(state.buttons[0]) && Down(m_previousButtons[0]);
    const bool rightUp = !Down(state.buttons[1]) && Down(m_previousButtons[1]);
    // Button events pass zeros because DispatchEvent takes their position from m_cursor.
    if (leftDown)
        DispatchEvent(kLeftDown, 0, 0);
    if (rightDown)
        DispatchEvent(kRightDown, 0, 0);
    if (leftUp)
        DispatchEvent(kLeftUp, 0, 0);
    if (rightUp)
        DispatchEvent(kRightUp, 0, 0);
    m_motionX += state.dx;
    m_motionY += state.dy;
    m_previousButtons[0] = state.buttons[0];
    m_previousButtons[1] = state.buttons[1];
}

// The meaning of a and b depends on the kind: the key code in a for keys, x and y for a move, the
// wheel delta in a for the wheel; buttons ignore both.
bool hcInputManager::DispatchEvent(int kind, int a, int b)
{
    // A removal between two dispatches must not cut the next one short: only removals made during this
    // dispatch end it.
    m_listenersChanged = false;
    hcMouseEvent event;
    if (kind == kKeyDown || kind == kKeyUp) {
        // Indexing with a fresh size check lets a listener register another during the dispatch:
        // the vector may reallocate, and the newcomer at its end can still get this event.
        for (size_t i = 0; i < m_keyboardListeners.size(); ++i) {
            hcKeyboardListener* listener = m_keyboardListeners[i];
            if (kind == kKeyDown)
                listener->OnKeyDown(a);
            else
                listener->OnKeyUp(a);
            // After a removal the later entries have moved down, so going on could skip one.
            if (m_listenersChanged)
                break;
        }
    } else if (kind >= kLeftDown && kind <= kWheel) {
        if (kind == kMouseMove)
            m_cursor = {a, b};
        event.x = m_cursor.x;
        event.y = m_cursor.y;
        if (kind == kWheel)
            event.wheelDelta = a;
        for (size_t i = 0; i < m_mouseListeners.size(); ++i) {
            hcMouseListener* listener = m_mouseListeners[i];
            switch (kind) {
            case kLeftDown: listener->OnLeftDown(event); break;
            case kLeftUp: listener->OnLeftUp(event); break;
            case kRightDown: listener->OnRightDown(event); break;
            case kRightUp: listener->OnRightUp(event); break;
            case kMiddleDown: listener->OnMiddleDown(event); break;
            case kMiddleUp: listener->OnMiddleUp(event); break;
            case kMouseMove: listener->OnMouseMove(event); break;
            case kWheel: listener->OnWheel(event); break;
            default: break;
            }
            if (m_listenersChanged || event.handled)
                break;
        }
    }
    m_listenersChanged = false;
    return event.handled;
}

void hcInputManager::AddMouseListener(hcMouseListener* listener)
{
    // Duplicates are not filtered: a listener added twice can be called twice for one event, and
    // one removal takes out both entries.
    if (listener)
        m_mouseListeners.push_back(listener);
}

void hcInputManager::AddKeyboardListener(hcKeyboardListener* listener)
{
    if (listener)
        m_keyboardListeners.push_back(listener);
}

void hcInputManager::RemoveMouseListener(hcMouseListener* listener)
{
    m_mouseListeners.erase(std::remove(m_mouseListeners.begin(), m_mouseListeners.end(), listener),
                           m_mouseListeners.end());
    m_listenersChanged = true;
}

void hcInputManager::RemoveKeyboardListener(hcKeyboardListener* listener)
{
    m_keyboardListeners.erase(std::remove(m_keyboardListeners.begin(), m_keyboardListeners.end(), listener),
                              m_keyboardListeners.end());
    // Set even when the listener was not found, so such a call also ends a running dispatch.
    m_listenersChanged = true;
}
