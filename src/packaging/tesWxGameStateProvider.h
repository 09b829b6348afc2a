#pragma once
// Saved games kept in memory per slot, each save also written as "Save/Save<slot>.sav" below the root
// folder. In the editor the slot in memory is the save (files are never read back, and the slots are
// emptied when a test play starts); in the runner the file is the save: the slots are read back from the
// folder at start, and a save whose file cannot be written fails and keeps the previous slot.
#include "story/model/tesMemoryGameStateProvider.h"

#include <cstdint>
#include <string>

class tesMessageReporter;
namespace gfx {
struct Image;
}

class tesWxGameStateProvider : public tesMemoryGameStateProvider
{
public:
    enum class Mode { kEditor, kRunner };
    static constexpr const char* kThumbnailName = "GameStateThumbnail#%d";

    // Neither the story nor the reporter is owned; both outlive the provider.
    tesWxGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter, std::string rootFolder,
                           Mode mode = Mode::kEditor);

    bool SaveState(int32_t slot, const std::string& title) override;
    // In the runner the files are the saves: the slots read from them stay when play starts.
    void OnPlayStarted() override;

    // Fills the slots from the save files of the current project (the runner, at start), and registers
    // their thumbnails.
    void LoadSavedFiles();
    std::string GetSaveFolder() const;
    static std::string ThumbnailName(int32_t slot);

private:
    bool Fail(bool report);
    static void RegisterThumbnail(int32_t slot, const gfx::Image& image);

    tesMessageReporter* m_reporter;
    std::string m_root;
    Mode m_mode;
};
