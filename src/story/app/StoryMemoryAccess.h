#pragma once
// The story as the engine's dynamic texts and choice providers see it: game variables from the project's
// game memory, the story player's playing state, the objects of the current scene and the top open screen.
#include "engine/dynamic/tesStoryAccess.h"

class tesStoryManager;

class StoryMemoryAccess : public tesStoryAccess
{
public:
    explicit StoryMemoryAccess(tesStoryManager* story) : m_story(story) {}

    ASVariant* GetVariable(const std::string& name, bool create) override;
    bool IsPlaying() const override;
    bool HasCurrentScene() const override;
    void CollectObjectsOfKind(const std::string& type, std::vector<std::string>& names) const override;
    std::string FindObjectType(const std::string& name) const override;
    hcObject* FindSceneObject(const std::string& name) const override;
    hcObject* GetTopScreenContainer() const override;

private:
    tesStoryManager* m_story;
};
