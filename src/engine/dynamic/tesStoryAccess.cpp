/*
 * Holds the one installed story access in a global pointer and decides from it which objects react
 * while a screen is open.
 */
#include "engine/dynamic/tesStoryAccess.h"

#include "engine/scene/hcObject.h"

namespace {
tesStoryAccess* g_access = nullptr;
}

void tesStoryAccess::Install(tesStoryAccess* access) { g_access = access; }

tesStoryAccess* tesStoryAccess::Get() { return g_access; }

bool tesStoryAccess::ReactsUnderScreens(const hcObject* object)
{
    const hcObject* screen = g_access != nullptr ? g_access->GetTopScreenContainer() : nullptr;
    if (screen == nullptr) return true;
    // Starts at the parent, so the screen container itself does not count as lying inside.
    for (const hcObject* ancestor = object->GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
        if (ancestor == screen) return true;
    return false;
}
