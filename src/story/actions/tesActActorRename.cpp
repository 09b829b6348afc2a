/*
 * Writes the new name straight into the cast member found by id. Play overwrites it and keeps no
 * record, while the preview stores the member's id and old name first so that UndoPreview can put
 * them back. Applying, undoing and switching actors all go through m_previewApplied, which tells
 * whether a stored name is waiting to be restored.
 */
#include "story/actions/tesActActorRename.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/StoryLookups.h"
#include "story/model/tesCastManager.h"

tesActActorRename::tesActActorRename() : tesAction(0)
{
    SetAllowedOnScreens(0);
}

void tesActActorRename::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    tesAction::FillPropertySet(set);
    AddActorProperty(set, false);
    set->AddString("New name", &m_newName);
}

bool tesActActorRename::Load(hcXML* xml)
{
    if (!LoadActor(xml)) return false;
    m_newName = xml->GetString("name");
    return true;
}

bool tesActActorRename::Save(hcXML* xml)
{
    if (!SaveActor(xml)) return false;
    xml->SetString("name", m_newName);
    return true;
}

void tesActActorRename::Execute()
{
    // An id without a cast member changes nothing and reports nothing; the action still finishes,
    // so the story goes on.
    if (tesCastMember* member = FindCastMember(m_actor)) member->m_name = m_newName;
    SetDone();
}

bool tesActActorRename::ApplyInstantly(bool full)
{
    (void)full;
    // A second preview keeps the name from before the first one.
    if (m_previewApplied) UndoPreview();
    tesCastMember* member = FindCastMember(m_actor);
    if (member == nullptr) return true;
    // The id is kept beside the name because m_actor may change before the undo, which has to
    // reach the member that was renamed.
    m_previewActor = m_actor;
    m_previousName = member->m_name;
    member->m_name = m_newName;
    m_previewApplied = true;
    return true;
}

void tesActActorRename::UndoPreview()
{
    if (!m_previewApplied) return;
    // Cleared before the lookup, so the preview counts as ended even when the member no longer
    // exists.
    m_previewApplied = false;
    if (tesCastMember* member = FindCastMember(m_previewActor)) member->m_name = m_previousName;
}

// Moves the preview from one actor to the other: the old one gets its name back, then the new one
// is stored and renamed.
void tesActActorRename::OnActorChanged(const std::string& actor)
{
    UndoPreview();
    m_actor = actor;
    ApplyInstantly(true);
    NotifyChanged();
}

std::string tesActActorRename::GetSummary() const
{
    if (m_actor.empty()) return "Rename actor ...";
    return "Rename #ICON:Actor##LINE[" + m_actor + "]#END to \"" + m_newName + "\"";
}
