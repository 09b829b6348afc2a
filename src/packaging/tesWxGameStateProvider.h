#pragma once
// Saved games kept in memory per slot, each save also written as "Save/Save<slot>.sav" below the root
// folder. In the editor the slot in memory is the save (files are never read back, and the slots are
// emptied when a test play starts); in the runner the file is the save: the slots are read back from the
// folder at start, and a save whose file cannot be written fails and keeps the previous slot.
#include "story/model/tesGameStateInfo.h"

#include <cstdint>
#include <map>
#include <string>

class hcXML;
class tesGameStateStory;
class tesMessageReporter;
namespace gfx {
struct Image;
}

class tesWxGameStateProvider : public tesGameStateProvider
{
public:
    enum class Mode { kEditor, kRunner };
    static constexpr const char* kThumbnailName = "GameStateThumbnail#%d";

    // Neither the story nor the reporter is owned; both outlive the provider.
    tesWxGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter, std::string rootFolder,
                           Mode mode = Mode::kEditor);

    bool HasState(int32_t slot) override;
    const tesGameStateInfo* GetStateInfo(int32_t slot) override;
    bool SaveState(int32_t slot, const std::string& title) override;
    bool LoadState(int32_t slot) override;

    // Empties the slots (each time a test play starts in the editor).
    void ClearSlots() { m_slots.clear(); }
    // Fills the slots from the save files of the current project (the runner, at start), and registers
    // their thumbnails.
    void LoadSavedFiles();
    std::string GetSaveFolder() const;
    static std::string ThumbnailName(int32_t slot);

private:
    bool Fail(bool report);
    void WriteBgm(hcXML& xml);
    void WriteCamera(hcXML& xml);
    void RestoreBgm(hcXML& xml);
    void RestoreCamera(hcXML& xml);
    static void RegisterThumbnail(int32_t slot, const gfx::Image& image);

    tesGameStateStory* m_story;
    tesMessageReporter* m_reporter;
    std::string m_root;
    Mode m_mode;
    std::map<int32_t, tesGameStateInfo> m_slots;
};
