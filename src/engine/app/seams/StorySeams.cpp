/*
 * Keeps the project manager and the scene notifier as process-wide objects, each built on the
 * first Get and freed by Destroy. A Get after Destroy builds a fresh one, so pointers obtained
 * earlier must not be kept.
 */
#include "engine/app/seams/StoryModelSeams.h"
#include "engine/app/seams/StoryPlayerSeams.h"

namespace {
tesProjectManager* g_project = nullptr;
tesSceneNotifier* g_sceneNotifier = nullptr;
} // namespace

tesProjectManager* tesProjectManager::Get()
{
    if (g_project == nullptr) g_project = new tesProjectManager();
    return g_project;
}

void tesProjectManager::Destroy()
{
    delete g_project;
    g_project = nullptr;
}

tesSceneNotifier* tesSceneNotifier::Get()
{
    if (g_sceneNotifier == nullptr) g_sceneNotifier = new tesSceneNotifier();
    return g_sceneNotifier;
}

void tesSceneNotifier::Destroy()
{
    delete g_sceneNotifier;
    g_sceneNotifier = nullptr;
}

tesStoryManager::tesStoryManager() : m_player(new tesStoryPlayer()) {}

tesStoryManager::~tesStoryManager() { delete m_player; }
