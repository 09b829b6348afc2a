#pragma once
// Receives the input manager's mouse events. Setting `handled` claims an event: the listeners after this one
// do not get it.
#include <cstdint>

struct hcMouseEvent
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t wheelDelta = 0;
    bool handled = false;
};

class hcMouseListener
{
public:
    virtual ~hcMouseListener() = default;

    virtual void OnLeftDown(hcMouseEvent& event) { (void)event; }
    virtual void OnLeftUp(hcMouseEvent& event) { (void)event; }
    virtual void OnMouseMove(hcMouseEvent& event) { (void)event; }
    virtual void OnRightDown(hcMouseEvent& event) { (void)event; }
    virtual void OnRightUp(hcMouseEvent& event) { (void)event; }
    virtual void OnMiddleDown(hcMouseEvent& event) { (void)event; }
    virtual void OnMiddleUp(hcMouseEvent& event) { (void)event; }
    virtual void OnWheel(hcMouseEvent& event) { (void)event; }
};
