/*
 * Counts time for actions that may hold the story. Load, Configure and an edited option all
 * recompute the wait kind, which decides whether the runner polls the action. StartWait then
 * either resets the counter or finishes at once, and Update adds up seconds until the time is
 * reached.
 */
#include "story/actions/tesWaitAction.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"

#include <limits>

// m_wait starts out true, so a kind built with 1 waits until Load or Configure says otherwise.
tesWaitAction::tesWaitAction(int32_t waitKind) : tesAction(waitKind), m_canWait(waitKind == 1) {}

void tesWaitAction::Configure(bool canWait, bool wait)
{
    m_canWait = canWait;
    m_wait = wait;
    UpdateWaitKind();
}

bool tesWaitAction::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_wait = xml->GetBool("wait", false);
    if (xml->HasAttribute("time")) m_time = xml->GetFloat("time", 0);
    UpdateWaitKind();
    m_counter = 0;
    return true;
}

bool tesWaitAction::Save(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetBool("wait", m_wait);
    xml->SetFloat("time", m_time);
    return true;
}

bool tesWaitAction::LoadState(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    if (m_canWait) m_counter = xml->GetFloat("counter", 0);
    return true;
}

bool tesWaitAction::SaveState(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    if (m_canWait) xml->SetFloat("counter", m_counter);
    return true;
}

void tesWaitAction::Update(float seconds)
{
    if (!Waits()) return;
    m_counter += seconds;
    // With a time of 1.0 and steps of 0.4 the counter reads 0.4, 0.8, 1.2, and the third call
    // finishes.
    if (m_time > m_counter) return;
    OnWaitElapsed();
    SetDone();
}

void tesWaitAction::Skip()
{
    // Leaves the counter alone, so the wait goes on from the value LoadState restored.
    if (Waits()) ClearDone();
}

void tesWaitAction::StartWait()
{
    if (Waits() && m_time > 0) {
        ClearDone();
        m_counter = 0;
        return;
    }
    SetDone();
}

void tesWaitAction::AddWaitProperties(hcPropertySet* set)
{
    if (set == nullptr || !m_canWait) return;
    set->AddFloat("Time (sec)", &m_time, 0.0f, std::numeric_limits<float>::max());
    set->AddBool("Wait to complete", &m_wait, &tesWaitAction::OnWaitOptionEdited, this);
}

void tesWaitAction::OnWaitOptionEdited(hcProperty* property, void* action)
{
    (void)property;
    auto* self = static_cast<tesWaitAction*>(action);
    if (self == nullptr) return;
    self->UpdateWaitKind();
    self->NotifyChanged();
}
