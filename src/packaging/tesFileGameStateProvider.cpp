/*
 * Writes saves to disk and keeps a matching record and thumbnail texture in memory; the mode
 * decides which of the two counts as the save. SaveState picks a folder, composes the state,
 * renders two pictures, writes the file and then stores the slot. LoadSavedFiles goes the other
 * way, from the files of several folders to slots and textures. In the runner both ask
 * GetSaveFolder, which tests write access at each call, so the answer can change while the program
 * runs.
 */
#include "packaging/tesFileGameStateProvider.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "packaging/SaveGameFile.h"
#include "story/model/tesGameStateDocument.h"
#include "story/model/tesGameStateStory.h"
#include "platform/gfx/Image.h"
#include "platform/os/StoredPath.h"
#include "platform/os/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* kSaveFailed = "Unable to save game";
const char* kSaveFailedCaption = "Error";

} // namespace

tesFileGameStateProvider::tesFileGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter,
                                               std::string rootFolder, Mode mode)
    : tesMemoryGameStateProvider(story), m_reporter(reporter), m_root(std::move(rootFolder)), m_mode(mode)
{
}

namespace {

// A folder that exists and can be written, or one that could be made there: the nearest folder that exists
// on the way up can be written.
bool CanWriteFolder(const fs::path& folder)
{
    std::error_code ec;
    // For "/games/x/Save/42" where only "/games/x" exists, the walk stops at "/games/x" and tests
    // that. Making an entry in a folder needs both write and search permission, hence the two
    // flags.
    for (fs::path at = folder; !at.empty(); at = at.parent_path()) {
        if (fs::exists(at, ec)) return fs::is_directory(at, ec) && ::access(at.c_str(), W_OK | X_OK) == 0;
        // The parent of the file system's root is the root itself, so the walk would not end
        // without this stop.
        if (at == at.parent_path()) break;
    }
    return false;
}

} // namespace

std::string tesFileGameStateProvider::GetGameSaveFolder() const
{
    const std::string flat = platform::os::JoinPath(m_root, "Save");
    if (m_story == nullptr) return flat;
    return platform::os::JoinPath(flat, std::to_string(m_story->GetProjectUid()));
}

std::string tesFileGameStateProvider::GetUserSaveFolder() const
{
    if (m_story == nullptr) return {};
    const std::string data = platform::os::UserDataFolder();
    if (data.empty()) return {};
    return platform::os::JoinPath(data, std::to_string(m_story->GetProjectUid()));
}

std::string tesFileGameStateProvider::GetSaveFolder() const
{
    if (m_mode == Mode::kEditor) return platform::os::JoinPath(m_root, "Save");
    const std::string game = GetGameSaveFolder();
    const std::string user = GetUserSaveFolder();
    // The condition groups as "game folder writable, or no user folder". With no user folder the
    // game folder is returned even when it cannot be written, and SaveState then reports the
    // failure.
    return CanWriteFolder(game) || user.empty() ? game : user;
}

std::string tesFileGameStateProvider::ThumbnailName(int32_t slot)
{
    // The longest name is 19 characters of prefix plus 11 for -2147483648, so 30 and the
    // terminator fit easily.
    char name[64];
    std::snprintf(name, sizeof name, kThumbnailName, slot);
    return name;
}

// Returns false in every case, so a caller can report and fail in one statement. Without a
// reporter the failure is silent.
bool tesFileGameStateProvider::Fail(bool report)
{
    if (report && m_reporter != nullptr) m_reporter->ShowMessage(kSaveFailed, kSaveFailedCaption);
    return false;
}

void tesFileGameStateProvider::RegisterThumbnail(int32_t slot, const gfx::Image& image)
{
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    auto texture = std::make_unique<hcTexture>(ThumbnailName(slot));
    // When encoding or loading fails, the new texture is dropped and the one registered earlier
    // under this name stays.
    if (png.empty() || !texture->LoadSourceFromMemory(png.data(), static_cast<uint32_t>(png.size()))) return;
    // A name already registered keeps its texture object, which takes over the new picture.
    hcAssetManager::Get()->RegisterNamedTexture(ThumbnailName(slot), texture.release());
}

bool tesFileGameStateProvider::SaveState(int32_t slot, const std::string& title)
{
    // No message is shown when no play is running, nor below when the state cannot be composed;
    // only folder and file failures are reported.
    if (!IsPlaying()) return false;
    const std::string folder = GetSaveFolder();
    std::error_code ec;
    // The runner's folder can lack several levels ("Save", then the project uid), so all are made.
    // The editor makes only "Save", so its root folder must exist. Both calls return false for a
    // folder that is already there, which is why is_directory is asked as well.
    const bool made = m_mode == Mode::kEditor ? fs::create_directory(folder, ec) : fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec) && !made) return Fail(true);
    const std::string path = platform::os::JoinPath(folder, savegame::FileName(slot));

    // Taken once, so the document in the file and the record in memory carry the same time.
    const tesTimestamp now = tesTimestamp::Now();
    const std::string caption = Caption(slot, title);
    hcXML state;
    if (!tesGameStateDocument::Compose(*m_story, slot, caption, now, state)) return false;

    gfx::Image large, small;
    const bool hasLarge = m_story->RenderThumbnail(savegame::kLargeThumbnail, savegame::kLargeThumbnail, large);
    const bool hasSmall =
        m_story->RenderThumbnail(savegame::kSmallThumbnailWidth, savegame::kSmallThumbnailHeight, small);

    const bool written = savegame::Write(path, state, hasLarge ? &large : nullptr, hasSmall ? &small : nullptr);
    if (!written) {
        // In the editor the message is shown but the save goes on: the slot in memory is stored
        // and the result is true.
        Fail(true);
        // In the runner the file is the save: the slot and its picture stay as the previous file has them.
        if (m_mode == Mode::kRunner) return false;
    }
    if (hasLarge) RegisterThumbnail(slot, large);
    StoreRecord(slot, caption, state, path, now);
    return true;
}

void tesFileGameStateProvider::OnPlayStarted()
{
    if (m_mode == Mode::kEditor) ClearSlots();
}

void tesFileGameStateProvider::LoadSavedFiles()
{
    if (m_story == nullptr) return;
    // Later folders win a slot: the flat folder of older runners first, the folder saves now go to last.
    std::vector<std::string> folders{platform::os::JoinPath(m_root, "Save")};
    if (m_mode == Mode::kRunner) {
        const std::string current = GetSaveFolder();
        // Adds whichever of the two novel folders is not the current one. With a writable game
        // folder the order is flat, user, game; when saves go to the user folder it is flat, game,
        // user.
        for (const std::string& folder : {GetUserSaveFolder(), GetGameSaveFolder()})
            if (!folder.empty() && folder != current) folders.push_back(folder);
        folders.push_back(current);
    }
    std::map<int32_t, gfx::Image> pictures;
    for (const std::string& folder : folders) {
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) continue;
        savegame::ScanFolder(folder, m_story->GetProjectUid(), [this](int32_t uid) { return m_story->HasPage(uid); },
                             m_slots, &pictures);
    }
    // Done after the last folder, so a slot found in several folders gets its texture registered
    // once.
    for (const auto& [slot, picture] : pictures) RegisterThumbnail(slot, picture);
}
