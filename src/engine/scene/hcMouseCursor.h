#pragma once
// The engine's mouse-cursor object: a mouse listener that the application frame owns for its lifetime.
#include "engine/input/hcMouseListener.h"

class hcMouseCursor : public hcMouseListener
{
public:
    hcMouseCursor();
    ~hcMouseCursor() override;
    hcMouseCursor(const hcMouseCursor&) = delete;
    hcMouseCursor& operator=(const hcMouseCursor&) = delete;
};
