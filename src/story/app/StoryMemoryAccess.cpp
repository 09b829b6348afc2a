#include "story/app/StoryMemoryAccess.h"

#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

ASVariant* StoryMemoryAccess::GetVariable(const std::string& name, bool create)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
}

bool StoryMemoryAccess::IsPlaying() const
{
    const tesStoryPlayer* player = m_story->GetStoryPlayer();
    return player != nullptr && player->IsPlaying();
}

bool StoryMemoryAccess::HasCurrentScene() const { return m_story->GetCurrentScene() != nullptr; }

void StoryMemoryAccess::CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const
{
    if (const tesScene* scene = m_story->GetCurrentScene()) scene->CollectObjectsOfKind(type, names);
}

std::string StoryMemoryAccess::FindObjectType(const std::string& name) const
{
    const tesScene* scene = m_story->GetCurrentScene();
    return scene != nullptr ? scene->FindObjectType(name) : std::string();
}

hcObject* StoryMemoryAccess::FindSceneObject(const std::string& name) const
{
    const tesScene* scene = m_story->GetCurrentScene();
    const tesObject* object = scene != nullptr ? scene->FindObject(name) : nullptr;
    return object != nullptr ? object->GetEngineObject() : nullptr;
}

hcObject* StoryMemoryAccess::GetTopScreenContainer() const
{
    const tesStoryManager::ScreenEntry* top = m_story != nullptr ? m_story->GetTopScreenEntry() : nullptr;
    return top != nullptr ? top->container : nullptr;
}
