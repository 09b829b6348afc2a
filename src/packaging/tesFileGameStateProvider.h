#pragma once
// Saved games kept in memory per slot, each save also written as a file "Save<slot>.sav". In the editor the
// slot in memory is the save: files go to "Save" below the root folder, are never read back, and the slots
// are emptied when a test play starts. In the runner the file is the save: each novel keeps its saves in a
// folder of its own, "Save/<project uid>" below the game's root folder, or "tessivo/<project uid>" in the
// user's data folder ($XDG_DATA_HOME, else ~/.local/share) when the game's folder cannot be written. The
// slots are read back at start (also from the flat "Save" folder of older runners, this novel's files only),
// and a save whose file cannot be written fails and keeps the previous slot.
#include "story/model/tesMemoryGameStateProvider.h"

#include <cstdint>
#include <string>

class tesMessageReporter;
namespace gfx {
struct Image;
}

class tesFileGameStateProvider : public tesMemoryGameStateProvider
{
public:
    enum class Mode { kEditor, kRunner };
    static constexpr const char* kThumbnailName = "GameStateThumbnail#%d";

    // Neither the story nor the reporter is owned; both outlive the provider.
    tesFileGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter, std::string rootFolder,
                           Mode mode = Mode::kEditor);

    bool SaveState(int32_t slot, const std::string& title) override;
    // In the runner the files are the saves: the slots read from them stay when play starts.
    void OnPlayStarted() override;

    // Fills the slots from the save files of the current project (the runner, at start), and registers
    // their thumbnails.
    void LoadSavedFiles();
    // Where the next save is written: in the runner the game's own folder for this novel while it can be
    // written, else the one in the user's data folder.
    std::string GetSaveFolder() const;
    // The runner's folders for this novel: below the game's root, and in the user's data folder ("" when
    // neither $XDG_DATA_HOME nor $HOME is set).
    std::string GetGameSaveFolder() const;
    std::string GetUserSaveFolder() const;
    static std::string ThumbnailName(int32_t slot);

private:
    bool Fail(bool report);
    static void RegisterThumbnail(int32_t slot, const gfx::Image& image);

    tesMessageReporter* m_reporter;
    std::string m_root;
    Mode m_mode;
};
