/*
 * Saves a slot to a file in one fixed folder below the root and mirrors it in memory as a record
 * and a texture. SaveState writes the file before it touches the slot, so in the runner a failed
 * write leaves the slot alone. LoadSavedFiles fills the inherited slots from the same folder
 * without looking at the mode, so its caller decides whether files are read back.
 */
#include "packaging/tesWxGameStateProvider.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "packaging/SaveGameFile.h"
#include "story/model/tesGameStateDocument.h"
#include "story/model/tesGameStateStory.h"
#include "platform/gfx/Image.h"
#include "platform/os/StoredPath.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const char* kSaveFailed = "Unable to save game";
const char* kSaveFailedCaption = "Error";

} // namespace

tesWxGameStateProvider::tesWxGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter,
                                               std::string rootFolder, Mode mode)
    : tesMemoryGameStateProvider(story), m_reporter(reporter), m_root(std::move(rootFolder)), m_mode(mode)
{
}

std::string tesWxGameStateProvider::GetSaveFolder() const { return platform::os::JoinPath(m_root, "Save"); }

std::string tesWxGameStateProvider::ThumbnailName(int32_t slot)
{
    char name[64];
    // At most 30 characters are written, 19 of prefix and 11 for the lowest slot number, so the
    // name is not cut.
    std::snprintf(name, sizeof name, kThumbnailName, slot);
    return name;
}

bool tesWxGameStateProvider::Fail(bool report)
{
    if (report && m_reporter != nullptr) m_reporter->ShowMessage(kSaveFailed, kSaveFailedCaption);
    return false;
}

void tesWxGameStateProvider::RegisterThumbnail(int32_t slot, const gfx::Image& image)
{
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    auto texture = std::make_unique<hcTexture>(ThumbnailName(slot));
    // On this early return the unique_ptr deletes the new texture, and the picture registered
    // before stays in use.
    if (png.empty() || !texture->LoadSourceFromMemory(png.data(), static_cast<uint32_t>(png.size()))) return;
    // A name already registered keeps its texture object, which takes over the new picture.
    hcAssetManager::Get()->RegisterNamedTexture(ThumbnailName(slot), texture.release());
}

bool tesWxGameStateProvider::SaveState(int32_t slot, const std::string& title)
{
    if (!IsPlaying()) return false;
    const std::string folder = GetSaveFolder();
    std::error_code ec;
    // The folder is tested first because create_directory returns false for one that exists. It
    // makes a single level, so the root folder must be there already.
    if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) return Fail(true);
    const std::string path = platform::os::JoinPath(folder, savegame::FileName(slot));

    // One time serves both the document and the record, so file and slot agree.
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
        // The result is ignored on purpose: the editor shows the message, then still stores the
        // slot and returns true.
        Fail(true);
        // In the runner the file is the save: the slot and its picture stay as the previous file has them.
        if (m_mode == Mode::kRunner) return false;
    }
    if (hasLarge) RegisterThumbnail(slot, large);
    StoreRecord(slot, caption, state, path, now);
    return true;
}

void tesWxGameStateProvider::OnPlayStarted()
{
    if (m_mode == Mode::kEditor) ClearSlots();
}

void tesWxGameStateProvider::LoadSavedFiles()
{
    if (m_story == nullptr) return;
    std::map<int32_t, gfx::Image> pictures;
    // The page test lets the scan check page uids against the current story, which is why a null
    // story returns above.
    savegame::ScanFolder(GetSaveFolder(), m_story->GetProjectUid(),
                         [this](int32_t uid) { return m_story->HasPage(uid); }, m_slots, &pictures);
    for (const auto& [slot, picture] : pictures) RegisterThumbnail(slot, picture);
}
