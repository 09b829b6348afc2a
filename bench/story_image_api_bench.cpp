// The script API of images against the engine. EngineCalls: 1 000 texture changes (looked up by name) and
// moves of a live image made from C++. ScriptLive: the same 1 000 SetTexture / position calls made by a
// script through an Image handle of that image. ScriptMarkup: the script's calls on a handle whose object
// is not instantiated, so that the setters write the stored markup. ScriptLive / EngineCalls is what the
// script API costs per call; ScriptMarkup / ScriptLive compares the markup-backed setters with the live ones.
#include "HeadlessEngine.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/ASObject.h"
#include "story/model/tesObject.h"
#include "story/model/tesObjectFactory.h"
#include "story/model/tesSceneLayer.h"

#include <angelscript.h>
#include "ScriptedStory.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kCalls = 1000;

struct Images
{
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tessivo-image-api-bench-" + std::to_string(::getpid()));
    HeadlessEngine engine;
    PlayingStory play;
    hcContainer container{nullptr, "layer"};
    tesSceneLayer layer{"layer"};
    tesAngelScriptEngine* host = nullptr;
    AngelScript::asIScriptContext* context = nullptr;
    AngelScript::asIScriptFunction* move = nullptr;
    tesObject* live = nullptr;
    tesObject* stored = nullptr;
    bool ready = false;

    Images()
    {
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        if (!engine.Init({800, 600})) return;
        hcObjectTagRegistry::RegisterBuiltInTags();
        ObjectTypeRegistration();
        RegisterBuiltInResourceKinds();
        const std::vector<uint8_t> png = gfx::EncodePng(GreyPicture16());
        std::ofstream(folder / "deck.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        hcAssetManager::Get()->SetRootFolder(folder.string());
        hcXML library("Resources");
        library.AddChild("Texture");
        library.SetString("name", "Deck");
        library.SetString("source", "deck.png");
        library.Leave();
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);

        host = StartScriptedStory(play, "images",
                                  "void Move(Object@ o) { Image@ i = cast<Image>(o);\n"
                                  "  for (int k = 0; k < 1000; k++) { i.SetTexture(\"Deck\"); i.position = Vector2(k, 1); } }");
        if (host == nullptr) return;
        move = host->GetLibraryEngine()->GetFunctionById(host->FindFunctionIdByDecl("void Move(Object@)"));
        context = host->GetLibraryEngine()->CreateContext();

        layer.SetContainer(&container);
        live = Add("<Image name=\"live\" texture=\"Deck\"/>", true);
        stored = Add("<Image name=\"stored\" texture=\"Deck\"/>", false);
        ready = move != nullptr && live != nullptr && live->GetEngineObject() != nullptr;
    }
    ~Images()
    {
        if (context != nullptr) context->Release();
        layer.UnloadObjects();
        container.RemoveAllChildren(true);
        TearDownScriptedStory();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    tesObject* Add(const char* markup, bool instantiate)
    {
        hcXML xml;
        if (!xml.Parse(markup)) return nullptr;
        auto* object = new tesObject();
        object->Load(&xml);
        if (instantiate) object->InstantiateFromMarkup(true);
        layer.AddObject(object);
        return object;
    }

    // Runs the script's 1 000 calls on a handle of the object; false when the script did not finish.
    bool RunScript(tesObject* object)
    {
        auto* handle = new ASObject(object);
        context->Prepare(move);
        context->SetArgObject(0, handle);
        const bool finished = context->Execute() == AngelScript::asEXECUTION_FINISHED;
        handle->Release();
        return finished;
    }
};

void EngineCalls(benchmark::State& state)
{
    Images images;
    if (!images.ready) return state.SkipWithError("the engine, the texture or the script did not start");
    auto* image = static_cast<hcImage*>(images.live->GetEngineObject());
    for (auto _ : state) {
        for (int k = 0; k < kCalls; ++k) {
            image->SetTexture(hcAssetManager::Get()->GetTextureByName("Deck"));
            image->SetPosition(Vector2(float(k), 1));
        }
        benchmark::DoNotOptimize(image->GetPosition());
    }
}
BENCHMARK(EngineCalls)->Unit(benchmark::kMicrosecond);

void ScriptLive(benchmark::State& state)
{
    Images images;
    if (!images.ready) return state.SkipWithError("the engine, the texture or the script did not start");
    for (auto _ : state)
        if (!images.RunScript(images.live)) state.SkipWithError("the script did not finish");
}
BENCHMARK(ScriptLive)->Unit(benchmark::kMicrosecond);

void ScriptMarkup(benchmark::State& state)
{
    Images images;
    if (!images.ready) return state.SkipWithError("the engine, the texture or the script did not start");
    for (auto _ : state)
        if (!images.RunScript(images.stored)) state.SkipWithError("the script did not finish");
}
BENCHMARK(ScriptMarkup)->Unit(benchmark::kMicrosecond);

} // namespace
