#include "engine/scene/hcObjectModDestroy.h"

#include "engine/scene/hcObject.h"

bool hcObjectModDestroy::Update(float seconds, hcObject* target)
{
    if (target == nullptr) return true;
    m_counter += seconds;
    if (m_counter < m_time) return false;
    // The parent deletes the target when it next processes its removal list, after this update. Without a
    // parent the object stays.
    if (target->GetParent() != nullptr) target->GetParent()->QueueRemoval(target);
    return true;
}

void hcObjectModDestroy::Save(hcXML* xml, int flag)
{
    SaveTime(xml);
    SaveCounter(xml, flag);
}
