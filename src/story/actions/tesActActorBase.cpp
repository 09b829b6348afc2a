/*
 * Carries the actor id between the document, the inspector row and the stage lookup for the
 * actions that mix this in. An edit in the row goes into m_actorEdit first; OnActorEdited then
 * hands that text to the virtual OnActorChanged, and it is the override that stores it in m_actor.
 * Until then m_actor still holds the previous id.
 */
#include "story/actions/tesActActorBase.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/core/properties/tesPropMessage.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesStoryManager.h"

bool tesActActorBase::LoadActor(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    m_actor = xml->GetString("actor");
    return true;
}

bool tesActActorBase::SaveActor(hcXML* xml) const
{
    if (xml == nullptr || !xml->HasDocument()) return false;
    xml->SetString("actor", m_actor);
    return true;
}

void tesActActorBase::AddActorProperty(hcPropertySet* set, bool forEntering)
{
    if (set == nullptr) return;
    // The row works on this copy, so an override of OnActorChanged can still act on the old
    // m_actor before taking the new id.
    m_actorEdit = m_actor;
    hcPropStringEnum* row = set->AddStringEnum("Actor", &m_actorEdit, &tesActActorBase::OnActorEdited, this);
    row->SetReadOnly(true);
    bool anyChoice = false;
    tesStoryManager* story = tesStoryManager::Get();
    if (story != nullptr) {
        const tesCastManager& cast = story->GetCastManager();
        for (const auto& [id, member] : cast.GetMembers()) {
            if (forEntering) {
                // An actor can enter only once and only with something to show.
                if (!member->HasMarkup()) continue;
                // With "anna" and "ben" both on stage and "anna" as this action's actor, "anna" is
                // listed and "ben" is left out.
                if (id != m_actor && cast.FindActorOnStage(id) != nullptr) continue;
            }
            row->AddChoice(id);
            anyChoice = true;
        }
    }
    if (!anyChoice) {
        set->AddProperty(new tesPropMessage("There are no actors available", 2, tesPropMessage::HELP_ACTORS));
    }
}

void tesActActorBase::OnActorEdited(hcProperty* property, void* self)
{
    auto* action = static_cast<tesActActorBase*>(self);
    hcPropertySet* set = property != nullptr ? property->GetOwnerSet() : nullptr;
    // A change made while the set suppresses notifications does not reach the action. A missing
    // set does not stop the edit; it merely leaves nothing to notify.
    if (action == nullptr || (set != nullptr && set->IsNotifySuppressed())) return;
    action->OnActorChanged(action->m_actorEdit);
    if (set != nullptr) set->NotifyChanged();
}

tesObject* tesActActorBase::FindActorOnStage(const std::string& id)
{
    tesStoryManager* story = tesStoryManager::Get();
    if (story == nullptr) return nullptr;
    tesCastManager& cast = story->GetCastManager();
    tesObject* wrapper = cast.FindActorOnStage(id);
    if (wrapper == nullptr || wrapper->GetLayer() != nullptr) return wrapper;
    // The lookup changes the stage table here: once the stale entry is gone, the id counts as off
    // stage for the callers that follow.
    cast.RemoveActorOnStage(id, false);
    return nullptr;
}
