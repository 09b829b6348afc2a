#include "engine/scene/hcObjectModAlpha.h"

#include "engine/scene/hcObject.h"

bool hcObjectModAlpha::Update(float seconds, hcObject* target)
{
    if (target == nullptr || m_time <= 0) return true;
    m_elapsed += seconds;
    if (m_elapsed >= m_time) {
        target->SetOpacity(m_end);
        return true;
    }
    target->SetOpacity(m_start + (m_end - m_start) * m_elapsed / m_time);
    return false;
}
