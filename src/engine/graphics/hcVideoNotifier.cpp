/*
 * Keeps one shared notifier, created by the first Get; a Get after Destroy creates another.
 */
#include "engine/graphics/hcVideoNotifier.h"

namespace {
hcVideoNotifier* g_notifier = nullptr;
} // namespace

hcVideoNotifier* hcVideoNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new hcVideoNotifier();
    return g_notifier;
}

void hcVideoNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}
