/*
 * Hands each caller the same function-local static, which callers must not delete.
 */
#include "engine/dynamic/tesStoryStateNotifier.h"

tesStoryStateNotifier* tesStoryStateNotifier::Get()
{
    static tesStoryStateNotifier notifier;
    return &notifier;
}
