#pragma once
// The engine's mouse-cursor object: a mouse listener that the application frame owns for its lifetime. It
// keeps which of the three buttons are down and where the cursor last moved; it never claims an event.
#include "engine/core/Conversions.h"
#include "engine/input/hcMouseListener.h"

class hcMouseCursor : public hcMouseListener
{
public:
    hcMouseCursor();
    ~hcMouseCursor() override;
    hcMouseCursor(const hcMouseCursor&) = delete;
    hcMouseCursor& operator=(const hcMouseCursor&) = delete;

    void OnLeftDown(hcMouseEvent& event) override { (void)event, m_leftDown = true; }
    void OnLeftUp(hcMouseEvent& event) override { (void)event, m_leftDown = false; }
    void OnMiddleDown(hcMouseEvent& event) override { (void)event, m_middleDown = true; }
    void OnMiddleUp(hcMouseEvent& event) override { (void)event, m_middleDown = false; }
    void OnRightDown(hcMouseEvent& event) override { (void)event, m_rightDown = true; }
    void OnRightUp(hcMouseEvent& event) override { (void)event, m_rightDown = false; }
    void OnMouseMove(hcMouseEvent& event) override { m_position = {event.x, event.y}; }

    bool IsLeftDown() const { return m_leftDown; }
    bool IsMiddleDown() const { return m_middleDown; }
    bool IsRightDown() const { return m_rightDown; }
    const hcPoint& GetPosition() const { return m_position; }

private:
    // Up until a press says otherwise.
    bool m_leftDown = false;
    bool m_middleDown = false;
    bool m_rightDown = false;
    hcPoint m_position{0, 0};
};
