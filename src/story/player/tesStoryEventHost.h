#pragma once
// The story's side of action events (buttons, regions, menu options, branches): page changes, threads, labels
// and the end go to the story player; variables to the game memory; the editor's lists come from the story.
#include "engine/scene/tesActionEventHost.h"

class tesGameStateManager;
class tesStoryManager;
class tesStoryPlayer;

class tesStoryEventHost : public tesActionEventHost
{
public:
    tesStoryEventHost(tesStoryPlayer* player, tesStoryManager* story) : m_player(player), m_story(story) {}

    bool IsPlaying() const override;
    bool ChangePage(int32_t reference) override;
    void Stop() override;
    void PlayThread(const std::string& name) override;
    bool GoToLabel(const std::string& name) override;
    ASVariant* GetVariable(const std::string& name, bool create) override;
    // Saved games go to the game-state manager the story application hands over; without one, nothing.
    void LoadGame(int32_t slot) override;
    void SaveGame(int32_t slot) override;
    void OpenScreen(const std::string& name) override;
    void CloseTopScreen() override;

    void CollectPages(std::vector<PageChoice>& pages) const override;
    bool CollectThreads(std::vector<std::string>& names) const override;
    bool CollectLabels(std::vector<std::string>& names) const override;
    void CollectScreens(std::vector<std::string>& names) const override;
    void NotifyEdited() override;

    void SetGameState(tesGameStateManager* gameState) { m_gameState = gameState; }

private:
    tesStoryManager* Story() const;

    tesStoryPlayer* m_player;
    tesStoryManager* m_story;
    tesGameStateManager* m_gameState = nullptr;
};
