/*
 * Looks up one slot's record through tesStoryAccess and copies its title, description or time
 * stamp, as m_type selects, to the target. Attaching during play starts observation and shows the
 * record once; after that, a save to the same slot or an edited property row runs Refresh again.
 */
#include "engine/scene/tesTraitGameStateCaption.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/scene/StoryPlaying.h"
#include "engine/text/hcTextBase.h"

namespace {

void SetTextOf(hcObject* object, const std::string& text)
{
    // The kind test guards the cast: CanAttachTo takes any "Object", so a target without text
    // still has its visibility changed but gets no text.
    if (object->IsKindOf("TextBase")) static_cast<hcTextBase*>(object)->SetText(text, true);
}

} // namespace

bool tesTraitGameStateCaption::CanAttachTo(hcObject* object)
{
    return object != nullptr && object->IsKindOf("Object");
}

void tesTraitGameStateCaption::OnAttach(hcObject* target, bool loaded)
{
    // Kept outside play too; Refresh tests for a playing story itself, so a row edited in the
    // editor leaves the object alone.
    m_target = target;
    if (target == nullptr || !IsStoryPlaying()) return;
    ObserveStory();
    RefreshAfterAttach(loaded);
}

void tesTraitGameStateCaption::OnGameStateSaved(int32_t slot)
{
    if (slot == m_slot) Refresh();
}

void tesTraitGameStateCaption::Refresh()
{
    if (m_target == nullptr || !IsStoryPlaying()) return;
    const tesStoryAccess* story = tesStoryAccess::Get();
    if (story == nullptr) return;
    tesSavedGameTexts texts;
    switch (story->FindSavedGame(m_slot, texts)) {
    case tesStoryAccess::SavedGame::Unavailable:
        // Without an answer the object keeps both its text and its visibility.
        return;
    case tesStoryAccess::SavedGame::Found:
        // Undoes the hiding done while the slot was empty.
        m_target->SetVisible(true);
        if (m_type == Caption) SetTextOf(m_target, texts.title);
        if (m_type == Description) SetTextOf(m_target, texts.description);
        if (m_type == Timestamp) SetTextOf(m_target, texts.timestamp);
        return;
    case tesStoryAccess::SavedGame::Empty:
        if (m_hide) m_target->SetVisible(false);
        // Cleared even when m_hide is off, so an object that stays visible shows no old record.
        SetTextOf(m_target, std::string());
        return;
    }
}

void tesTraitGameStateCaption::Load(hcXML* xml)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitSavedGameSlot::Load(xml);
    LoadSlot(xml);
    m_type = xml->GetInt("type", Caption);
}

void tesTraitGameStateCaption::Save(hcXML* xml, int flag)
{
    if (xml == nullptr || !xml->HasDocument()) return;
    tesTraitSavedGameSlot::Save(xml, flag);
    xml->SetInt("slot", m_slot);
    xml->SetInt("type", m_type);
    // Left out when false, which LoadSlot reads back as false.
    xml->SetBoolIfTrue("hide", m_hide);
}

void tesTraitGameStateCaption::FillPropertySet(hcPropertySet* set)
{
    if (set == nullptr) return;
    AddSlotRow(set, "Save slot (0-100)");
    set->AddEnum("Display text", &m_type, &tesTraitStoryState::OnRowChanged, this)
        ->AddChoice("Caption")
        ->AddChoice("Description")
        ->AddChoice("Timestamp");
    set->AddBool("Hide if unavailable", &m_hide, &tesTraitStoryState::OnRowChanged, this);
}
