/*
 * Answers the engine's questions about the story by asking the story, project and saved-game
 * managers anew on each call, so a change of page, scene or player state shows at once. In the
 * other direction it observes the story log and the saved games and passes their events on to the
 * state notifier. Missing scenes, players or records give empty, false or null answers.
 */
#include "story/app/StoryMemoryAccess.h"

#include "engine/dynamic/tesStoryStateNotifier.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesGameStateInfo.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

StoryMemoryAccess::StoryMemoryAccess(tesStoryManager* story) : m_story(story)
{
    // Only the player that exists at this moment is observed; without a story or a player, no log
    // events are relayed.
    if (tesStoryPlayer* player = story != nullptr ? story->GetStoryPlayer() : nullptr)
        player->GetStoryLog().AddObserver(this);
}

void StoryMemoryAccess::SetGameState(tesGameStateManager* gameState)
{
    // The old manager is let go before the new one is taken, so just one is observed at a time and
    // setting the same one again does not register twice. Null simply detaches.
    if (m_gameState != nullptr) m_gameState->RemoveObserver(this);
    m_gameState = gameState;
    if (gameState != nullptr) gameState->AddObserver(this);
}

ASVariant* StoryMemoryAccess::GetVariable(const std::string& name, bool create)
{
    return tesProjectManager::Get()->GetGameMemory()->GetVariable(name, create);
}

bool StoryMemoryAccess::IsPlaying() const
{
    const tesStoryPlayer* player = m_story->GetStoryPlayer();
    return player != nullptr && player->IsPlaying();
}

bool StoryMemoryAccess::HasCurrentScene() const { return m_story->GetCurrentScene() != nullptr; }

void StoryMemoryAccess::CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const
{
    // Without a current scene, names is left as it was.
    if (const tesScene* scene = m_story->GetCurrentScene()) scene->CollectObjectsOfKind(type, names);
}

std::string StoryMemoryAccess::FindObjectType(const std::string& name) const
{
    const tesScene* scene = m_story->GetCurrentScene();
    return scene != nullptr ? scene->FindObjectType(name) : std::string();
}

hcObject* StoryMemoryAccess::FindSceneObject(const std::string& name) const
{
    const tesScene* scene = m_story->GetCurrentScene();
    // The scene finds the story's wrapper by name; the engine is given the object behind it.
    const tesObject* object = scene != nullptr ? scene->FindObject(name) : nullptr;
    return object != nullptr ? object->GetEngineObject() : nullptr;
}

hcObject* StoryMemoryAccess::GetTopScreenContainer() const
{
    const tesStoryManager::ScreenEntry* top = m_story != nullptr ? m_story->GetTopScreenEntry() : nullptr;
    return top != nullptr ? top->container : nullptr;
}

bool StoryMemoryAccess::IsWaitingForReader() const
{
    const tesStoryPlayer* player = m_story->GetStoryPlayer();
    return player != nullptr && player->IsWaitingForReader();
}

bool StoryMemoryAccess::CollectCurrentPageLog(std::vector<tesStoryLine>& lines) const
{
    tesPage* page = m_story->GetCurrentPage();
    tesStoryPlayer* player = m_story->GetStoryPlayer();
    // False means there is no page, player or log entry for this page, and lines stays untouched.
    // Otherwise paragraphs are appended to what lines already holds, so the caller must clear it
    // if needed.
    if (page == nullptr || player == nullptr) return false;
    const tesStoryLog::Paragraphs* paragraphs = player->GetStoryLog().FindPage(page->GetUID());
    if (paragraphs == nullptr) return false;
    for (const tesStoryParagraph& paragraph : *paragraphs) lines.push_back({paragraph.name, paragraph.phrase});
    return true;
}

tesStoryAccess::SavedGame StoryMemoryAccess::FindSavedGame(int32_t slot, tesSavedGameTexts& texts) const
{
    tesGameStateProvider* provider = m_gameState != nullptr ? m_gameState->GetProvider() : nullptr;
    // Unavailable means there is nowhere to look, while Empty means the provider has no record for
    // this slot. The texts are filled in only for Found.
    if (provider == nullptr) return SavedGame::Unavailable;
    const tesGameStateInfo* record = provider->GetStateInfo(slot);
    if (record == nullptr) return SavedGame::Empty;
    texts.title = record->title;
    texts.description = record->description;
    texts.timestamp = record->timestamp.Format();
    return SavedGame::Found;
}

void StoryMemoryAccess::OnParagraphAdded(tesStoryParagraph paragraph)
{
    (void)paragraph;
    // The paragraph itself is not passed on: listeners learn only that the log changed and have to
    // read it again.
    tesStoryStateNotifier::Get()->NotifyStoryLogChanged();
}

void StoryMemoryAccess::OnGameStateSaved(uint32_t slot)
{
    // The notifier takes a signed slot number, the same type FindSavedGame uses.
    tesStoryStateNotifier::Get()->NotifyGameStateSaved(static_cast<int32_t>(slot));
}

void StoryMemoryAccess::OnGameStateLoaded(uint32_t slot)
{
    tesStoryStateNotifier::Get()->NotifyGameStateLoaded(static_cast<int32_t>(slot));
    tesStoryStateNotifier::Get()->NotifyStoryLogChanged();
}

void StoryMemoryAccess::CollectCastIds(std::vector<std::string>& ids) const
{
    if (m_story == nullptr) return;
    // The keys of the member table are the cast ids; they are appended without clearing the list.
    for (const auto& entry : m_story->GetCastManager().GetMembers()) ids.push_back(entry.first);
}
