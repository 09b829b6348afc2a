#include "engine/scene/hcMouseCursor.h"

#include "engine/input/hcInputManager.h"

hcMouseCursor::hcMouseCursor() { hcInputManager::Get()->AddMouseListener(this); }

hcMouseCursor::~hcMouseCursor()
{
    // The input manager may already be gone at exit; do not bring it back just to unregister.
    if (hcInputManager::Exists()) hcInputManager::Get()->RemoveMouseListener(this);
}
