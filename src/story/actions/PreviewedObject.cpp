#include "story/actions/PreviewedObject.h"

#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"

void PreviewedObject::Remember(const tesObject& target)
{
    m_uid = target.GetUID();
    m_active = true;
}

tesObject* PreviewedObject::Take()
{
    if (!m_active) return nullptr;
    m_active = false;
    const tesStoryManager* story = tesStoryManager::Get();
    const tesScene* scene = story != nullptr ? story->GetCurrentScene() : nullptr;
    return scene != nullptr ? scene->FindObjectByUID(m_uid) : nullptr;
}
