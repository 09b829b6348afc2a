#pragma once
// Watches one scene object for its story wrapper: records, as one-shot flags the wrapper takes once per
// frame, that the cursor entered, left or moved over the object, that a button went down on it or came up
// after such a press (wherever the cursor then is), and that the wheel turned over it. Moves count only while
// the story plays, so nothing hovers while the author edits.
#include "engine/input/hcMouseListener.h"

#include <cstdint>

class hcObject;

class tesObjectMouseHandler : public hcMouseListener
{
public:
    // Button codes, as scripts receive them.
    enum Button { ButtonLeft = 1, ButtonMiddle = 2, ButtonRight = 3 };

    tesObjectMouseHandler() = default;
    ~tesObjectMouseHandler() override;
    tesObjectMouseHandler(const tesObjectMouseHandler&) = delete;
    tesObjectMouseHandler& operator=(const tesObjectMouseHandler&) = delete;

    // Enabling registers the handler with the input manager, disabling takes it out.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return m_enabled; }
    // Adds the handler to the input manager's listeners once (only while enabled), or takes it out.
    void Register(bool add);
    bool IsRegistered() const { return m_registered; }
    // Forgets every flag, the held buttons and the button codes.
    void Reset();

    void SetObject(hcObject* object) { m_object = object; }
    hcObject* GetObject() const { return m_object; }

    // Each returns its flag and clears it.
    bool TakeMoved() { return Take(m_movedInside); }
    bool TakePressed() { return Take(m_pressed); }
    bool TakeReleased() { return Take(m_released); }
    bool TakeEntered() { return Take(m_entered); }
    bool TakeLeft() { return Take(m_left); }
    bool TakeWheeled() { return Take(m_wheeled); }
    int32_t GetPressButton() const { return m_pressButton; }
    int32_t GetReleaseButton() const { return m_releaseButton; }
    int32_t GetWheelDelta() const { return m_wheelDelta; }
    bool IsHovering() const { return m_hovering; }

    void OnMouseMove(hcMouseEvent& event) override;
    void OnLeftDown(hcMouseEvent& event) override;
    void OnLeftUp(hcMouseEvent& event) override;
    void OnMiddleDown(hcMouseEvent& event) override;
    void OnMiddleUp(hcMouseEvent& event) override;
    void OnRightDown(hcMouseEvent& event) override;
    void OnRightUp(hcMouseEvent& event) override;
    void OnWheel(hcMouseEvent& event) override;

private:
    static bool Take(bool& flag)
    {
        const bool value = flag;
        flag = false;
        return value;
    }
    void Press(bool& held, int32_t button);
    void Release(bool& held, int32_t button);

    bool m_registered = false;
    bool m_enabled = false;
    bool m_movedInside = false;
    bool m_pressed = false;
    bool m_released = false;
    bool m_entered = false;
    bool m_left = false;
    bool m_hovering = false;
    bool m_wheeled = false;
    int32_t m_pressButton = 0;
    int32_t m_releaseButton = 0;
    hcObject* m_object = nullptr;
    bool m_leftHeld = false;
    bool m_middleHeld = false;
    bool m_rightHeld = false;
    int32_t m_wheelDelta = 0;
};
