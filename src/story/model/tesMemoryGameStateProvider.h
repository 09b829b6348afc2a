#pragma once
// Saved games kept in memory, one document per slot, composed from and restored into the running story. It
// serves a story without files (tests, a host that keeps no save folder) and is the base of the provider that
// also writes each save to disk.
#include "story/model/tesGameStateInfo.h"

#include <cstdint>
#include <map>
#include <string>

class hcXML;
class tesGameStateStory;

class tesMemoryGameStateProvider : public tesGameStateProvider
{
public:
    // The story is not owned and outlives the provider.
    explicit tesMemoryGameStateProvider(tesGameStateStory* story) : m_story(story) {}

    bool HasState(int32_t slot) override;
    const tesGameStateInfo* GetStateInfo(int32_t slot) override;
    // Only while the story plays and a page is current.
    bool SaveState(int32_t slot, const std::string& title) override;
    // Only while the story plays, for a slot of the current project.
    bool LoadState(int32_t slot) override;

    // Forgets every slot.
    void ClearSlots() { m_slots.clear(); }
    // Each time play has started: a saved game lasts for one play, so the slots are forgotten.
    virtual void OnPlayStarted() { ClearSlots(); }

protected:
    bool IsPlaying() const;
    // The title, or the slot's default one when it is empty.
    static std::string Caption(int32_t slot, const std::string& title);
    // Creates or replaces the slot's record.
    void StoreRecord(int32_t slot, const std::string& caption, const hcXML& state, const std::string& fileName,
                     const tesTimestamp& now);

    tesGameStateStory* m_story;
    std::map<int32_t, tesGameStateInfo> m_slots;
};
