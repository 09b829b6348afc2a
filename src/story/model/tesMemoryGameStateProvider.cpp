/*
 * Saves the running story as a document in a map keyed by slot and restores it from there. Saving
 * composes the document first and then stores it with its caption, project and time; loading looks
 * up the record, checks the project and hands the document to Restore. Both are refused while the
 * story is not playing.
 */
#include "story/model/tesMemoryGameStateProvider.h"

#include "engine/core/hcXML.h"
#include "story/model/tesGameStateDocument.h"
#include "story/model/tesGameStateStory.h"

bool tesMemoryGameStateProvider::HasState(int32_t slot) { return m_slots.count(slot) != 0; }

const tesGameStateInfo* tesMemoryGameStateProvider::GetStateInfo(int32_t slot)
{
    auto found = m_slots.find(slot);
    return found != m_slots.end() ? &found->second : nullptr;
}

bool tesMemoryGameStateProvider::IsPlaying() const { return m_story != nullptr && m_story->IsPlaying(); }

std::string tesMemoryGameStateProvider::Caption(int32_t slot, const std::string& title)
{
    return title.empty() ? tesGameStateDocument::DefaultTitle(slot) : title;
}

void tesMemoryGameStateProvider::StoreRecord(int32_t slot, const std::string& caption, const hcXML& state,
                                             const std::string& fileName, const tesTimestamp& now)
{
    tesGameStateInfo& record = m_slots[slot];
    record.SetState(&state);
    record.title = caption;
    record.slot = slot;
    record.projectUid = m_story->GetProjectUid();
    record.fileName = fileName;
    record.timestamp = now;
}

bool tesMemoryGameStateProvider::SaveState(int32_t slot, const std::string& title)
{
    if (!IsPlaying()) return false;
    const tesTimestamp now = tesTimestamp::Now();
    const std::string caption = Caption(slot, title);
    hcXML state;
    // Composed into a local document, so a failed save leaves the slot's earlier record as it was.
    if (!tesGameStateDocument::Compose(*m_story, slot, caption, now, state)) return false;
    StoreRecord(slot, caption, state, std::string(), now);
    return true;
}

bool tesMemoryGameStateProvider::LoadState(int32_t slot)
{
    if (!IsPlaying()) return false;
    auto found = m_slots.find(slot);
    // A record made under another project is refused before the running story is touched.
    if (found == m_slots.end() || found->second.projectUid != m_story->GetProjectUid()) return false;
    const hcXML* state = found->second.GetState();
    return state != nullptr && tesGameStateDocument::Restore(*m_story, *state);
}
