// A scene of 4 layers of 500 textured Images. Building it through the scene (one layer container each, every
// wrapper's engine object made from its stored markup and bound) against making the same objects straight
// from the same markup (create by tag, load, add to a container); and reading and writing the scene's element
// through the scene model against parsing and printing the same text alone. The ratios Build / Direct and
// SceneLoadSave / XmlParsePrint are what the model costs on top.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "platform/gfx/Image.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneNotifier.h"

#include "HeadlessEngine.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kLayers = 4;
constexpr int kImagesPerLayer = 500;

std::string SceneText()
{
    std::string text = "<Scene>";
    for (int l = 0; l < kLayers; ++l) {
        text += "<Layer name=\"Layer " + std::to_string(l) + "\" uid=\"" + std::to_string(l + 1) + "\">";
        for (int i = 0; i < kImagesPerLayer; ++i)
            text += "<Image name=\"i" + std::to_string(i) + "\" texture=\"grey\" position=\"" + std::to_string(i % 784) +
                    "," + std::to_string((i * 7) % 584) + "\" size=\"16,16\" uid=\"" + std::to_string(l * 1000 + i + 10) +
                    "\"/>";
        text += "</Layer>";
    }
    return text + "</Scene>";
}

// The engine on an off-screen target, the object tags, a texture named "grey" and the log in a temporary folder.
struct Fixture
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessivo-scene-bench";
    HeadlessEngine engine;
    std::string text = SceneText();
    bool ready = false;
    std::string problem = "no off-screen GL context";

    Fixture()
    {
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        if (!engine.Init({800, 600})) return;
        problem = "the test picture did not load as a texture";
        hcObjectTagRegistry::RegisterBuiltInTags();
        RegisterBuiltInResourceKinds();
        const auto png = gfx::EncodePng(GreyPicture16());
        const auto picture = folder / "grey.png";
        std::ofstream(picture, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        hcAssetManager::Get()->SetRootFolder(folder.string());
        hcXML library;
        library.Parse("<Resources><Texture name=\"grey\" source=\"grey.png\"/></Resources>");
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
        ready = hcAssetManager::Get()->GetTextureByName("grey") != nullptr;
    }
    ~Fixture()
    {
        tesSceneNotifier::Destroy();
        hcDebug::Destroy();
        std::error_code ignored;
        if (ready) std::filesystem::remove_all(folder, ignored);
    }
};

void Build(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.ready) {
        state.SkipWithError(fixture.problem.c_str());
        return;
    }
    hcXML xml;
    xml.Parse(fixture.text);
    tesScene scene;
    scene.Load(&xml);
    hcContainer root(nullptr, "root");
    root.SetSizeXY(800, 600);
    for (auto _ : state) scene.Build(&root);
    scene.Unload();
    state.SetItemsProcessed(state.iterations() * kLayers * kImagesPerLayer);
}

void Direct(benchmark::State& state)
{
    Fixture fixture;
    if (!fixture.ready) {
        state.SkipWithError(fixture.problem.c_str());
        return;
    }
    hcXML xml;
    xml.Parse(fixture.text);
    hcContainer root(nullptr, "root");
    root.SetSizeXY(800, 600);
    for (auto _ : state) {
        root.RemoveAllChildren(true);
        xml.EnterChild("Layer");
        do {
            auto* box = new hcActiveContainer(nullptr, xml.GetString("name"));
            root.AddChild(box);
            if (!xml.EnterFirstChild()) continue;
            do {
                hcObject* object = CreateObjectByTag(xml.GetTag());
                object->Load(&xml);
                box->AddChild(object);
            } while (xml.NextElement());
            xml.Leave();
        } while (xml.NextSibling("Layer"));
        xml.Leave();
    }
    state.SetItemsProcessed(state.iterations() * kLayers * kImagesPerLayer);
}

void SceneLoadSave(benchmark::State& state)
{
    Fixture fixture;
    tesScene scene;
    for (auto _ : state) {
        hcXML in;
        in.Parse(fixture.text);
        scene.Load(&in);
        hcXML out("Scene");
        scene.Save(&out);
        benchmark::DoNotOptimize(out.ToString());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(fixture.text.size()));
}

void XmlParsePrint(benchmark::State& state)
{
    Fixture fixture;
    for (auto _ : state) {
        hcXML in;
        in.Parse(fixture.text);
        benchmark::DoNotOptimize(in.ToString());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(fixture.text.size()));
}

} // namespace

BENCHMARK(Build)->Unit(benchmark::kMillisecond);
BENCHMARK(Direct)->Unit(benchmark::kMillisecond);
BENCHMARK(SceneLoadSave)->Unit(benchmark::kMillisecond);
BENCHMARK(XmlParsePrint)->Unit(benchmark::kMillisecond);
