#include "packaging/tesWxGameStateProvider.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesPlayableAudio.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcModifierRegistry.h"
#include "engine/scene/hcObject.h"
#include "engine/scene/hcObjectModifier.h"
#include "packaging/SaveGameFile.h"
#include "packaging/tesGameStateStory.h"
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

std::string DefaultTitle(int32_t slot)
{
    if (slot == 0) return "Quick save";
    char title[64];
    std::snprintf(title, sizeof title, "Saved game #%d", slot);
    return title;
}

// Adds a child, lets `write` fill it, and goes back to the parent.
template <class Write>
void AddElement(hcXML& xml, const char* tag, Write write)
{
    if (!xml.AddChild(tag)) return;
    write();
    xml.Leave();
}

} // namespace

tesWxGameStateProvider::tesWxGameStateProvider(tesGameStateStory* story, tesMessageReporter* reporter,
                                               std::string rootFolder, Mode mode)
    : m_story(story), m_reporter(reporter), m_root(std::move(rootFolder)), m_mode(mode)
{
}

bool tesWxGameStateProvider::HasState(int32_t slot) { return m_slots.count(slot) != 0; }

const tesGameStateInfo* tesWxGameStateProvider::GetStateInfo(int32_t slot)
{
    auto found = m_slots.find(slot);
    return found != m_slots.end() ? &found->second : nullptr;
}

std::string tesWxGameStateProvider::GetSaveFolder() const { return platform::os::JoinPath(m_root, "Save"); }

std::string tesWxGameStateProvider::ThumbnailName(int32_t slot)
{
    char name[64];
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
    if (png.empty() || !texture->LoadSourceFromMemory(png.data(), static_cast<uint32_t>(png.size()))) return;
    // A name already registered keeps its texture object, which takes over the new picture.
    hcAssetManager::Get()->RegisterNamedTexture(ThumbnailName(slot), texture.release());
}

void tesWxGameStateProvider::WriteBgm(hcXML& xml)
{
    if (!tesAudioManager::Exists()) return;
    const tesMusicState& music = tesAudioManager::Get()->GetMusicState();
    if (!music.playing) return;
    AddElement(xml, "BGM", [&] {
        xml.SetString("name", music.assetName);
        xml.SetFloat("volume", music.volume);
        xml.SetBool("loop", music.loop);
    });
}

void tesWxGameStateProvider::WriteCamera(hcXML& xml)
{
    hcObject* camera = m_story->GetCamera();
    if (camera == nullptr) return;
    AddElement(xml, "Camera", [&] {
        xml.SetVector2("pan", camera->GetPosition());
        xml.SetFloat("zoom", camera->GetScale());
        xml.SetFloat("rotation", camera->GetRotation());
        for (hcObjectModifier* modifier : camera->GetModifiers())
            AddElement(xml, modifier->GetTypeName().c_str(), [&] { modifier->Save(&xml, 1); });
    });
}

bool tesWxGameStateProvider::SaveState(int32_t slot, const std::string& title)
{
    if (m_story == nullptr || !m_story->IsPlaying()) return false;
    const std::string folder = GetSaveFolder();
    std::error_code ec;
    if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) return Fail(true);
    const std::string path = platform::os::JoinPath(folder, savegame::FileName(slot));
    int32_t pageUid = 0;
    if (!m_story->GetCurrentPageUid(pageUid)) return false;

    const tesTimestamp now = tesTimestamp::Now();
    hcXML state("TessivoState");
    state.SetInt("slot", slot);
    state.SetInt("uid", m_story->GetProjectUid());
    state.SetInt("page-uid", pageUid);
    state.SetString("timestamp", now.FormatFull());
    const std::string caption = title.empty() ? DefaultTitle(slot) : title;
    AddElement(state, "Title", [&] { state.AddText(caption, true); });
    AddElement(state, "Scene", [&] { m_story->SaveScene(state); });
    WriteBgm(state);
    AddElement(state, "ActorObjects", [&] { m_story->SaveActors(state); });
    AddElement(state, "Actions", [&] { m_story->SaveActions(state); });
    WriteCamera(state);
    AddElement(state, "Memory", [&] { m_story->SaveMemory(state); });
    AddElement(state, "Log", [&] { m_story->SaveLog(state); });

    gfx::Image large, small;
    const bool hasLarge = m_story->RenderThumbnail(savegame::kLargeThumbnail, savegame::kLargeThumbnail, large);
    const bool hasSmall =
        m_story->RenderThumbnail(savegame::kSmallThumbnailWidth, savegame::kSmallThumbnailHeight, small);

    const bool written = savegame::Write(path, state, hasLarge ? &large : nullptr, hasSmall ? &small : nullptr);
    if (!written) {
        Fail(true);
        // In the runner the file is the save: the slot and its picture stay as the previous file has them.
        if (m_mode == Mode::kRunner) return false;
    }
    if (hasLarge) RegisterThumbnail(slot, large);

    tesGameStateInfo& record = m_slots[slot];
    record.SetState(&state);
    record.title = caption;
    record.slot = slot;
    record.projectUid = m_story->GetProjectUid();
    record.fileName = path;
    record.timestamp = now;
    return true;
}

void tesWxGameStateProvider::RestoreBgm(hcXML& xml)
{
    if (!xml.EnterChild("BGM")) return;
    const std::string name = xml.GetString("name");
    const float volume = xml.GetFloat("volume", 0);
    const int flags = tesAudioManager::kCrossFade + (xml.GetBool("loop", false) ? tesAudioManager::kLoop : 0);
    xml.Leave();
    auto* audio = dynamic_cast<tesPlayableAudio*>(hcAssetManager::Get()->GetResource("Audio", name));
    if (audio != nullptr) tesAudioManager::Get()->Play(audio, tesAudioManager::kMusic, volume, 0.0f, flags);
}

void tesWxGameStateProvider::RestoreCamera(hcXML& xml)
{
    hcObject* camera = m_story->GetCamera();
    if (camera == nullptr || !xml.EnterChild("Camera")) return;
    camera->SetPosition(xml.GetVector2("pan", Vector2(0, 0)));
    camera->SetScale(xml.GetFloat("zoom", 1.0f));
    camera->SetRotation(xml.GetFloat("rotation", 0.0f));
    if (xml.EnterFirstChild()) {
        do {
            hcObjectModifier* modifier = hcModifierRegistry::Get()->Create(xml.GetTag());
            if (modifier == nullptr) continue;
            modifier->Load(&xml);
            camera->AddModifier(modifier, true, true);
        } while (xml.NextElement());
        xml.Leave();
    }
    xml.Leave();
}

bool tesWxGameStateProvider::LoadState(int32_t slot)
{
    if (m_story == nullptr || !m_story->IsPlaying()) return false;
    auto found = m_slots.find(slot);
    if (found == m_slots.end() || found->second.projectUid != m_story->GetProjectUid()) return false;
    if (found->second.GetState() == nullptr) return false;
    // Work on a copy: restoring may save again into this very slot (a script on the restored page).
    hcXML state(*found->second.GetState());
    const int32_t pageUid = state.GetInt("page-uid", 0);
    if (!m_story->HasPage(pageUid)) return false;

    // Owned here until it is attached, so a load that fails part-way does not leak it.
    std::unique_ptr<hcObject> snapshot(m_story->MakeFadeSnapshot());
    if (!m_story->EnterPage(pageUid)) return false;
    if (state.EnterChild("Memory")) {
        m_story->LoadMemory(state);
        state.Leave();
    }
    if (!state.EnterChild("Scene")) return false;
    const bool sceneLoaded = m_story->LoadScene(state);
    state.Leave();
    if (!sceneLoaded) return false;
    if (snapshot != nullptr) m_story->AttachSnapshot(snapshot.release());

    if (state.EnterChild("ActorObjects")) {
        if (state.EnterChild("Actor")) {
            do {
                const std::string name = state.GetString("name");
                if (!name.empty()) m_story->SetActorObject(name, state.GetInt("object-uid", 0));
            } while (state.NextSibling("Actor"));
            state.Leave();
        }
        state.Leave();
    }
    if (tesAudioManager::Exists() || state.CountChildren("BGM") > 0) {
        tesAudioManager* audio = tesAudioManager::Get();
        for (int group : {tesAudioManager::kMusic, tesAudioManager::kVocal, tesAudioManager::kEffects}) audio->StopGroup(group);
    }
    RestoreBgm(state);
    m_story->StartPageScripts();
    RestoreCamera(state);
    if (state.EnterChild("Actions")) {
        m_story->LoadActions(state);
        state.Leave();
    }
    const bool hasLog = state.EnterChild("Log");
    m_story->LoadLog(hasLog ? &state : nullptr);
    if (hasLog) state.Leave();
    return true;
}

void tesWxGameStateProvider::LoadSavedFiles()
{
    if (m_story == nullptr) return;
    std::map<int32_t, gfx::Image> pictures;
    savegame::ScanFolder(GetSaveFolder(), m_story->GetProjectUid(),
                         [this](int32_t uid) { return m_story->HasPage(uid); }, m_slots, &pictures);
    for (const auto& [slot, picture] : pictures) RegisterThumbnail(slot, picture);
}
