#include "engine/dynamic/tesStoryAccess.h"

namespace {
tesStoryAccess* g_access = nullptr;
}

void tesStoryAccess::Install(tesStoryAccess* access) { g_access = access; }

tesStoryAccess* tesStoryAccess::Get() { return g_access; }
