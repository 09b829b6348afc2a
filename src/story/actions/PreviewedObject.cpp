/*
 * Stores a uid instead of a pointer, so an object deleted since Remember is looked up and not
 * found, never dereferenced.
 */
#include "story/actions/PreviewedObject.h"

#include "story/actions/StoryLookups.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"

void PreviewedObject::Remember(const tesObject& target)
{
    m_uid = target.GetUID();
    m_active = true;
}

tesObject* PreviewedObject::Take()
{
    if (!m_active) return nullptr;
    // Cleared before the lookup, so a failed lookup uses up the memory too.
    m_active = false;
    const tesScene* scene = CurrentScene();
    return scene != nullptr ? scene->FindObjectByUID(m_uid) : nullptr;
}
