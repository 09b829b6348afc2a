// The scene's script searches over a layer of 2,000 objects (each turned by 45 degrees) against the same work
// in C++: Scene.GetObject(name) against tesScene::FindObject, EnumerateObjectsWithin against a C++ loop over the same overlap test, and
// EnumerateObjects into an array<Object@> against the same walk collecting the wrappers. Each ratio script /
// C++ is what reaching the scene through the script API costs. FindObjectIn/200 against FindObjectIn/2000
// looks up the last object of a layer ten times as long: a ratio near 1 shows the look-up does not walk.
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "platform/gfx/Matrix.h"
#include "story/model/tesObject.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"

#include "ScriptedStory.h"

#include <angelscript.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace AngelScript;

namespace {

// The script's Find and FindObject both spell out OBJ1999, the name of object kObjects - 1 in
// upper case. If this count changes, change both strings too, or the two stop asking for the last
// object.
constexpr int kObjects = 2000;
// Must cover the same square as the script's Vector4(-50, -50, 100, 100). Here the last two
// numbers are the far corner, there they are the width and height.
const hcRectF kRect{-50, -50, 50, 50};

// Each function returns an int because Call reads the result as one 32-bit value. The objects are
// named in lower case, so Find gives 1 only if the look-up ignores case.
const char* const kScript = R"(
int Find(__Scene@ s) { return s.GetObject("OBJ1999") is null ? 0 : 1; }
int Within(__Scene@ s) { array<Object@> found; s.GetLayer(0).EnumerateObjectsWithin(found, Vector4(-50, -50, 100, 100)); return found.length(); }
int Enumerate(__Scene@ s) { array<Object@> all; s.EnumerateObjects(all); return all.length(); }
)";

struct Scene
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessivo-scene-api-bench";
    PlayingStory play;
    hcContainer root{nullptr, "root"};
    tesScene scene;
    // Borrowed from StartScriptedStory. The destructor does not delete it but ends the story
    // through TearDownScriptedStory.
    tesAngelScriptEngine* host = nullptr;
    asIScriptContext* context = nullptr;
    // Set as the constructor's last step, so an early return leaves it false. Callers must test it
    // before they use host or context, which may still be null.
    bool ready = false;

    explicit Scene(int objects = kObjects)
    {
        // The folder has to exist before the log file is opened inside it.
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        hcObjectTagRegistry::RegisterBuiltInTags();
        host = StartScriptedStory(play, "searches", kScript);
        if (host == nullptr) return;
        std::string text = "<Scene><Layer name=\"L\" uid=\"1\">";
        // Objects fill rows of 100, 8 units apart across and 30 apart down. Object 0 lies at
        // -400,-300 and object 1999 at 99 * 8 - 400 = 392, 19 * 30 - 300 = 270. The rotation is in
        // radians.
        for (int i = 0; i < objects; ++i)
            text += "<Group name=\"obj" + std::to_string(i) + "\" size=\"20,20\" rotation=\"0.785398\" position=\"" +
                    std::to_string(i % 100 * 8 - 400) + "," + std::to_string(i / 100 * 30 - 300) + "\"/>";
        text += "</Layer></Scene>";
        hcXML xml;
        // The steps run in this order and stop at the first that fails: the scene loads from
        // parsed markup and builds from what it loaded.
        if (!xml.Parse(text) || !scene.Load(&xml) || !scene.Build(&root)) return;
        // One context serves all the calls of a run, so creating it is not part of the timing.
        context = host->GetLibraryEngine()->CreateContext();
        ready = true;
    }
    // Undoes the constructor backwards. The context is released while the script engine that made
    // it is still up, and the scene is unloaded before the root drops its children. The error code
    // overload keeps a failed folder removal from throwing out of the destructor.
    ~Scene()
    {
        if (context != nullptr) context->Release();
        scene.Unload();
        root.RemoveAllChildren(true);
        TearDownScriptedStory();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The script function, looked up once as a per-frame event would be.
    asIScriptFunction* Function(const char* declaration) const
    {
        return host->GetLibraryEngine()->GetModule("")->GetFunctionByDecl(declaration);
    }

    // Returns the script's result, or -1 when the function is missing, cannot be prepared or does
    // not run to its end. The -1 then shows up in the "found" counter.
    int Call(asIScriptFunction* function)
    {
        // AngelScript needs Prepare before each Execute, so this cost belongs to every timed call.
        if (function == nullptr || context->Prepare(function) < 0) return -1;
        context->SetArgObject(0, &scene);
        if (context->Execute() != asEXECUTION_FINISHED) return -1;
        return static_cast<int>(context->GetReturnDWord());
    }
};

void RunScript(benchmark::State& state, const char* declaration)
{
    Scene scene;
    if (!scene.ready) {
        state.SkipWithError("the scene or its script did not build");
        return;
    }
    // Looked up before the loop, so that searching by declaration is not timed. A declaration that
    // matches nothing gives null, which Call turns into -1.
    asIScriptFunction* function = scene.Function(declaration);
    int found = 0;
    for (auto _ : state) found = scene.Call(function);
    state.counters["found"] = found;
}

// Takes the work as a template parameter, so the compiler can inline the lambda into the loop. The
// work gets the built scene and returns a count, reported as "found" to compare with the script's.
template <typename Work>
void RunCpp(benchmark::State& state, Work work, int objects = kObjects)
{
    Scene scene(objects);
    if (!scene.ready) {
        state.SkipWithError("the scene did not build");
        return;
    }
    size_t found = 0;
    for (auto _ : state) found = work(scene.scene);
    state.counters["found"] = static_cast<double>(found);
}

void ScriptGetObject(benchmark::State& state) { RunScript(state, "int Find(__Scene@)"); }
// The last object of a layer of that many, in upper case as the script asks.
size_t FindLast(tesScene& scene, const std::string& name)
{
    const tesObject* found = scene.FindObject(name);
    // Keeps the compiler from dropping the look-up as unused work.
    benchmark::DoNotOptimize(found);
    return size_t(found != nullptr);
}
void FindObject(benchmark::State& state)
{
    RunCpp(state, [](tesScene& scene) { return FindLast(scene, "OBJ1999"); });
}
void FindObjectIn(benchmark::State& state)
{
    const int objects = static_cast<int>(state.range(0));
    // With the argument 200 this gives OBJ199, with 2000 it gives OBJ1999.
    const std::string last = "OBJ" + std::to_string(objects - 1);
    // Capturing by reference is enough, as RunCpp finishes its loop before this function returns.
    RunCpp(state, [&last](tesScene& scene) { return FindLast(scene, last); }, objects);
}
void ScriptWithin(benchmark::State& state) { RunScript(state, "int Within(__Scene@)"); }
void CppWithin(benchmark::State& state)
{
    RunCpp(state, [](tesScene& scene) {
        // Starts empty in each iteration, as the script's array does, so both sides pay for
        // growing it.
        std::vector<tesObject*> found;
        for (tesObject* object : scene.GetLayer(0)->GetObjects()) {
            const hcObject* engine = object->GetEngineObject();
            if (engine != nullptr && RectOverlapsTransformedRect(kRect, engine->GetSize(), engine->GetWorldMatrix()))
                found.push_back(object);
        }
        return found.size();
    });
}

void ScriptEnumerate(benchmark::State& state) { RunScript(state, "int Enumerate(__Scene@)"); }
void CppEnumerate(benchmark::State& state)
{
    RunCpp(state, [](tesScene& scene) {
        std::vector<tesObject*> all;
        for (const tesSceneLayer* layer : scene.GetLayers())
            for (tesObject* object : layer->GetObjects()) all.push_back(object);
        return all.size();
    });
}

} // namespace

BENCHMARK(ScriptGetObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindObjectIn)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptWithin)->Unit(benchmark::kMicrosecond);
BENCHMARK(CppWithin)->Unit(benchmark::kMicrosecond);
BENCHMARK(ScriptEnumerate)->Unit(benchmark::kMicrosecond);
BENCHMARK(CppEnumerate)->Unit(benchmark::kMicrosecond);
