/*
 * Links one observed game variable to the text it is attached to: the constructor and destructor
 * bracket the observation, OnAttach and OnDetach set the owner, and a change marks that owner for
 * refresh.
 */
#include "engine/dynamic/tesVariableSubscriber.h"

#include "engine/dynamic/tesDynamicTextBase.h"
#include "engine/scene/hcObject.h"

tesVariableSubscriber::tesVariableSubscriber(ASVariant* variable) : m_variable(variable)
{
    if (m_variable != nullptr) m_variable->AddObserver(this);
}

tesVariableSubscriber::~tesVariableSubscriber()
{
    // Null when the variable was destroyed first, so a dead variable is not touched.
    if (m_variable != nullptr) m_variable->RemoveObserver(this);
}

bool tesVariableSubscriber::Update(float seconds, hcObject* target)
{
    (void)seconds;
    (void)target;
    return false;
}

void tesVariableSubscriber::OnAttach(hcObject* target, bool loaded)
{
    (void)loaded;
    // Cleared first, so a target of another kind leaves no earlier owner behind.
    m_owner = nullptr;
    if (CanAttachTo(target)) m_owner = target;
}

void tesVariableSubscriber::OnDetach(hcObject* target)
{
    (void)target;
    m_owner = nullptr;
}

void tesVariableSubscriber::OnVariantChanged(ASVariant* variant)
{
    if (variant != m_variable || m_owner == nullptr) return;
    if (auto* text = dynamic_cast<tesDynamicTextBase*>(m_owner)) text->MarkForRefresh();
}

void tesVariableSubscriber::OnVariantDestroyed(ASVariant* variant)
{
    if (variant == m_variable) m_variable = nullptr;
}
