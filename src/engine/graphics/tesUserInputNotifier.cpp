#include "engine/graphics/tesUserInputNotifier.h"

namespace {
tesUserInputNotifier* g_notifier = nullptr;
} // namespace

tesUserInputNotifier* tesUserInputNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new tesUserInputNotifier();
    return g_notifier;
}

void tesUserInputNotifier::Destroy()
{
    delete g_notifier;
    g_notifier = nullptr;
}
