// A frame of a scene of 200 objects whose OnUpdate script moves them (sender.position.x += 1) against the same
// frame of the same scene without handlers: the scene tree's update and the wrappers' per-frame event pass.
// The ratio Scripted / Plain is what running the handlers through object handles costs per frame.
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"

#include "ScriptedStory.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

// Must stay above zero, since RunFrames takes the front of the object list.
constexpr int kObjects = 200;

struct Frame
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessivo-script-update-bench";
    PlayingStory play;
    hcContainer root{nullptr, "root"};
    tesScene scene;
    tesAngelScriptEngine* host = nullptr;
    bool ready = false;

    // The script is compiled in both cases and the scene is the same. The flag decides just
    // whether the handler is attached, so the two benchmarks differ in nothing else.
    explicit Frame(bool scripted)
    {
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        hcObjectTagRegistry::RegisterBuiltInTags();
        host = StartScriptedStory(play, "coins", "void Tick(Object@ sender, const float elapsed) { sender.position.x += 1; }");
        if (host == nullptr) return;
        // All the objects share the name "coin", so one registration covers the layer. The
        // declaration must match the Tick function compiled above.
        if (scripted) host->SetEventHandler(0, "coin", "void Tick(Object@, const float)");

        std::string text = "<Scene><Layer name=\"L\" uid=\"1\">";
        // The uids run from 10 to 209, clear of the layer's uid 1.
        for (int i = 0; i < kObjects; ++i)
            text += "<Group name=\"coin\" position=\"0," + std::to_string(i) + "\" uid=\"" + std::to_string(i + 10) + "\"/>";
        text += "</Layer></Scene>";
        hcXML xml;
        if (!xml.Parse(text) || !scene.Load(&xml) || !scene.Build(&root)) return;
        // Done after Build, once the layer's objects have their engine side, and outside the timed
        // loop.
        for (tesObject* object : scene.GetLayer(0)->GetObjects()) object->BindScripts();
        ready = true;
    }
    ~Frame()
    {
        // The scene lets go of its objects before the root removes its children, and both happen
        // before the script side is torn down.
        scene.Unload();
        root.RemoveAllChildren(true);
        TearDownScriptedStory();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Both passes get the same time step. The tree updates first, so a move made by a handler is
    // met by the tree's update in the next frame.
    void Run()
    {
        root.Update(1.0f / 60);
        scene.FireObjectEvent(2, 1.0f / 60);
    }
};

void RunFrames(benchmark::State& state, bool scripted)
{
    Frame frame(scripted);
    if (!frame.ready) {
        state.SkipWithError("the scene or its scripts did not build");
        return;
    }
    for (auto _ : state) frame.Run();
    const tesObject* first = frame.scene.GetLayer(0)->GetObjects().front();
    // Shows whether the handlers ran. Objects start at x = 0 and Tick adds 1 per frame, so after
    // 500 frames Scripted should report 500 and Plain 0.
    state.counters["moved"] = first->GetEngineObject()->GetPosition().x;
}

void Plain(benchmark::State& state) { RunFrames(state, false); }
void Scripted(benchmark::State& state) { RunFrames(state, true); }

} // namespace

BENCHMARK(Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(Scripted)->Unit(benchmark::kMicrosecond);
