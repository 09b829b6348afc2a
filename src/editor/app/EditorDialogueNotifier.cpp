/*
 * Creates the shared notifier on first use and deletes it on request; a later Get makes a new one.
 */
#include "editor/app/EditorDialogueNotifier.h"

namespace {
EditorDialogueNotifier* g_notifier = nullptr;
}

EditorDialogueNotifier* EditorDialogueNotifier::Get()
{
    if (g_notifier == nullptr) g_notifier = new EditorDialogueNotifier();
    return g_notifier;
}

void EditorDialogueNotifier::DestroyInstance()
{
    delete g_notifier;
    g_notifier = nullptr;
}
