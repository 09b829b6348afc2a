/*
 * Handles what the story traits share: joining and leaving the notifier, the delayed second
 * refresh, and the saved-game slot setting. Derived traits start these from OnAttach and supply
 * Refresh; OnDetach ends the observation and cancels a pending refresh.
 */
#include "engine/scene/tesTraitStoryState.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"

tesTraitStoryState::~tesTraitStoryState() { StopObservingStory(); }

bool tesTraitStoryState::Update(float seconds, hcObject* target)
{
    (void)seconds, (void)target;
    if (m_refreshPending) {
        // Cleared before the call, so one load causes one extra refresh.
        m_refreshPending = false;
        Refresh();
    }
    return false;
}

void tesTraitStoryState::OnDetach(hcObject* target)
{
    (void)target;
    StopObservingStory();
    m_target = nullptr;
    m_refreshPending = false;
}

void tesTraitStoryState::ObserveStory()
{
    // m_observing mirrors the registration: repeated calls add one observer, and a trait that
    // didn't join leaves the notifier alone when destroyed.
    if (!m_observing) tesStoryStateNotifier::Get()->AddObserver(this);
    m_observing = true;
}

void tesTraitStoryState::StopObservingStory()
{
    if (m_observing) tesStoryStateNotifier::Get()->RemoveObserver(this);
    m_observing = false;
}

void tesTraitStoryState::RefreshAfterAttach(bool loaded)
{
    Refresh();
    // Assigned rather than only raised, so a later attach with loaded false cancels a refresh
    // still pending.
    m_refreshPending = loaded;
}

void tesTraitStoryState::OnRowChanged(hcProperty* property, void* trait)
{
    (void)property;
    static_cast<tesTraitStoryState*>(trait)->Refresh();
}

bool tesTraitSavedGameSlot::ExposeProperties(hcPropertySet* set)
{
    if (set == nullptr) return false;
    auto exposed = m_exposures.find("slot");
    if (exposed == m_exposures.end()) return false;
    AddSlotRow(set, exposed->second);
    return true;
}

void tesTraitSavedGameSlot::LoadSlot(hcXML* xml)
{
    // Callers must have checked xml for null already.
    m_slot = xml->GetInt("slot", 0);
    // A slot of -5 becomes 0, while 1 and above pass unchanged.
    if (m_slot < 1) m_slot = 0;
    m_hide = xml->GetBool("hide", false);
}

void tesTraitSavedGameSlot::AddSlotRow(hcPropertySet* set, const std::string& label)
{
    set->AddInt(label, &m_slot, 0, 100, &tesTraitStoryState::OnRowChanged, this);
}
