#pragma once
// The story as the engine's dynamic texts, choice providers and story traits see it: game variables from the
// project's game memory, the story player's playing and waiting state, the objects of the current scene and
// the top open screen, the player's story log and the saved games. It relays the story log's and the saved
// games' notifications to the engine's story-state notifier.
#include "engine/dynamic/tesStoryAccess.h"
#include "story/model/tesGameStateManager.h"
#include "story/model/tesStoryLog.h"

class tesStoryManager;

class StoryMemoryAccess : public tesStoryAccess,
                          public hcObserver<tesStoryLog>,
                          public hcObserver<tesGameStateManager>
{
public:
    // Observes the story log of the story's player.
    explicit StoryMemoryAccess(tesStoryManager* story);
    // The saved games it reports and relays; not owned.
    void SetGameState(tesGameStateManager* gameState);

    ASVariant* GetVariable(const std::string& name, bool create) override;
    bool IsPlaying() const override;
    bool HasCurrentScene() const override;
    void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const override;
    std::string FindObjectType(const std::string& name) const override;
    hcObject* FindSceneObject(const std::string& name) const override;
    hcObject* GetTopScreenContainer() const override;
    bool IsWaitingForReader() const override;
    bool CollectCurrentPageLog(std::vector<tesStoryLine>& lines) const override;
    SavedGame FindSavedGame(int32_t slot, tesSavedGameTexts& texts) const override;

    void OnParagraphAdded(tesStoryParagraph paragraph) override;
    void OnGameStateSaved(uint32_t slot) override;
    // A loaded game has read its story log back, so log texts refresh too.
    void OnGameStateLoaded(uint32_t slot) override;
    void CollectCastIds(std::vector<std::string>& ids) const override;

private:
    tesStoryManager* m_story;
    tesGameStateManager* m_gameState = nullptr;
};
