#include "engine/scene/hcObjectModDestroy.h"

#include "engine/scene/hcObject.h"

bool hcObjectModDestroy::Update(float seconds, hcObject* target)
{
    if (target == nullptr) return true;
    m_elapsed += seconds;
    if (m_elapsed < m_time) return false;
    // The parent deletes the target when it next processes its removal list, after this update.
    if (target->GetParent() != nullptr) target->GetParent()->QueueRemoval(target);
    return true;
}
