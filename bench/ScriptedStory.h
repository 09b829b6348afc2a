#pragma once
// What the script benchmarks share: a story that plays and has a scene, and the tear-down of the script host,
// the project and the registries they started.
#include "engine/core/hcDebug.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesSceneNotifier.h"

#include <string>
#include <vector>

class PlayingStory : public tesStoryAccess
{
public:
    ASVariant* GetVariable(const std::string&, bool) override { return nullptr; }
    bool IsPlaying() const override { return true; }
    bool HasCurrentScene() const override { return true; }
    void CollectObjectsOfKind(const std::string&, std::vector<std::string>&) const override {}
    std::string FindObjectType(const std::string&) const override { return {}; }
};

inline void TearDownScriptedStory()
{
    hcScriptEngineHolder::Destroy();
    tesStoryAccess::Install(nullptr);
    tesProjectManager::Destroy();
    tesSceneNotifier::Destroy();
    hcInputManager::Destroy();
    hcObjectTagRegistry::Destroy();
    hcDebug::Destroy();
}
