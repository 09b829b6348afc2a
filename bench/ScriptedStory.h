#pragma once
// What the script benchmarks share: a story that plays and has a scene, the start of a script host holding one
// module, and the tear-down of the script host, the project and the registries they started.
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcDebug.h"
#include "engine/dynamic/tesStoryAccess.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "script/ScriptApi.h"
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

// Installs the story and the script API, starts a script host with one module of the given source and builds
// it. Returns the host, or null when the module does not build.
inline tesAngelScriptEngine* StartScriptedStory(tesStoryAccess& story, const std::string& moduleName,
                                                const std::string& body)
{
    tesStoryAccess::Install(&story);
    InstallScriptApi();
    auto* host = new tesAngelScriptEngine();
    hcScriptEngineHolder::Get()->SetEngine(host);
    auto* module = new hcScriptModule();
    module->SetName(moduleName);
    module->SetBody(body);
    host->AddModule(module, true);
    return host->BuildAll() ? host : nullptr;
}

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
