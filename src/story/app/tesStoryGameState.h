#pragma once
// Saved games over the running story: the story manager's player (its page, action runner and story log),
// the game memory, the application's camera and the current page's scripts. A saved-game provider composes
// and restores its documents through this.
#include "story/model/tesGameStateStory.h"

class tesPage;
class tesScene;
class tesStoryManager;
class tesStoryPlayer;

class tesStoryGameState : public tesGameStateStory
{
public:
    // The story is not owned; without one, the running application's story manager.
    explicit tesStoryGameState(tesStoryManager* story = nullptr) : m_story(story) {}

    bool IsPlaying() const override;
    int32_t GetProjectUid() const override;
    bool GetCurrentPageUid(int32_t& uid) const override;
    // Only pages: page references and screens are never the place of a saved game.
    bool HasPage(int32_t uid) const override;
    hcObject* GetCamera() override;

    void SaveScene(hcXML& xml) override;
    void SaveActors(hcXML& xml) override;
    void SaveActions(hcXML& xml) override;
    void SaveMemory(hcXML& xml) override;
    void SaveLog(hcXML& xml) override;
    void SaveCastNames(hcXML& xml) override;
    bool RenderThumbnail(int width, int height, gfx::Image& image) override;

    hcObject* MakeFadeSnapshot() override;
    bool EnterPage(int32_t uid) override;
    void LoadMemory(hcXML& xml) override;
    bool LoadScene(hcXML& xml) override;
    void AttachSnapshot(hcObject* snapshot) override;
    void SetActorObject(const std::string& name, int32_t objectUid) override;
    void StartPageScripts() override;
    void LoadActions(hcXML& xml) override;
    void LoadLog(hcXML* xml) override;
    void LoadCastNames(hcXML& xml) override;

private:
    tesStoryManager* Story() const;
    tesStoryPlayer* Player() const;
    tesPage* CurrentPage() const;
    tesScene* CurrentScene() const;
    tesPage* FindPage(int32_t uid) const;

    tesStoryManager* m_story;
};
