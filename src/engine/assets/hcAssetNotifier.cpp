/*
 * Keeps one notifier, created by the first Get; Exists asks about it without creating one.
 */
#include "engine/assets/hcAssetNotifier.h"

namespace {
hcAssetNotifier* g_notifier = nullptr;
} // namespace

hcAssetNotifier* hcAssetNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new hcAssetNotifier();
    return g_notifier;
}

void hcAssetNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}

bool hcAssetNotifier::Exists() { return g_notifier != nullptr; }
