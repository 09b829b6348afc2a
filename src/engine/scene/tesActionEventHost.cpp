/*
 * Keeps the one installed host in a plain pointer that starts null.
 */
#include "engine/scene/tesActionEventHost.h"

namespace {
tesActionEventHost* g_host = nullptr;
}

void tesActionEventHost::Install(tesActionEventHost* host) { g_host = host; }

tesActionEventHost* tesActionEventHost::Get() { return g_host; }
