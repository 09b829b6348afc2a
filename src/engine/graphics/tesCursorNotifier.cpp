/*
 * Holds the single cursor notifier: Get creates it on demand, and Destroy nulls the pointer so Get
 * can start again.
 */
#include "engine/graphics/tesCursorNotifier.h"

namespace {
tesCursorNotifier* g_notifier = nullptr;
} // namespace

tesCursorNotifier* tesCursorNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new tesCursorNotifier();
    return g_notifier;
}

void tesCursorNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}
