// The scene view's manipulator on a page of 5,000 objects. A band selection over the page (press, drag,
// release through the input manager) against the baseline of 5,000 hit tests (tesScene::ObjectAt), and a
// frame drawn with 500 objects selected (frames and fills over the scene) against the same frame with
// nothing selected. Frames end with a one-pixel read-back so that the GPU work is counted. The ratios
// Band / ObjectAt and OverlayFrame / SceneFrame are what the manipulator costs.
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "story/app/tesApplication.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesScene.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// Starts the application once on a headless window, reads a generated project into it and times
// four loops against that one live page. The fixture is shared, so selection state carries over
// from one benchmark to the next: those that select clear the selection when they finish, and the
// two frame benchmarks also clear it before they start. Points are given on the canvas and turned
// into view pixels through the camera before they reach the input manager or the hit test.
constexpr int kObjects = 5000;
constexpr int kSelected = 500;

// Brings Render and Update into the public part, because Fixture calls both from outside the
// class.
class BenchApplication : public tesApplication
{
public:
    using tesApplication::Render;
    using tesApplication::Update;
    bool Start(gfx::SurfaceHost* window)
    {
        EngineSettings settings;
        settings.editorView = true;
        SetViewportSize(settings.width, settings.height);
        return Init(window, settings, false, false);
    }
};

std::string Project()
{
    std::string text = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story><Chapter name="C">)"
                       R"(<Page name="P" uid="10"><Scene><Layer name="L" uid="1">)";
    // Unrotated objects stay inside 800 x 600: the largest corner is 779 + 16 = 795 by 579 + 16 =
    // 595. Object 1000 lands at 220,40 with rotation 6. The x and y cycles only meet again after
    // 22,620 objects, so no two of the 5,000 share a position.
    for (int i = 0; i < kObjects; ++i)
        text += "<Image name=\"i" + std::to_string(i) + "\" position=\"" + std::to_string(i % 780) + "," +
                std::to_string((i * 7) % 580) + "\" size=\"16,16\" rotation=\"" + std::to_string(i % 7) + "\"/>";
    return text + "</Layer></Scene></Page></Chapter></Story></Project>";
}

// Check ready before using anything else here: a failed step in the constructor returns early and
// may leave app null, which Scene, View and Frame dereference.
struct Fixture
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "tessivo-manipulator-bench";
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<BenchApplication> app;
    bool ready = false;

    Fixture()
    {
        std::filesystem::create_directories(folder);
        hcDebug::Reopen((folder / "log.txt").string());
        window = gfx::CreateHeadlessHost({800, 600}, nullptr);
        if (!window) return;
        app = std::make_unique<BenchApplication>();
        if (!app->Start(window.get())) return;
        hcXML xml;
        if (!xml.Parse(Project()) || !tesProjectFile::Read(&xml, &app->GetStoryManager())) return;
        app->GetStoryManager().SelectPage(app->GetStoryManager().GetChapter(0)->GetPage(0), nullptr);
        app->Update(0);
        ready = Scene() != nullptr;
    }
    ~Fixture()
    {
        // The application was started with a raw pointer to the window, so it has to go first. The
        // folder is removed last, with the error_code overload, so that a failed removal does not
        // throw out of a destructor.
        app.reset();
        window.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    tesScene* Scene() const { return app->GetStoryManager().GetCurrentScene(); }
    // A canvas point in view pixels.
    hcPoint View(float x, float y) const
    {
        const gfx::Vec4 p = gfx::Vec2Transform({x, y}, app->GetCamera()->GetWorldMatrix());
        // The casts cut the fraction off toward zero, so a point can land up to a pixel away from
        // its exact place.
        return {int(p.x), int(p.y)};
    }
    // Draws without calling Update, so repeated frames show the same state of the scene.
    void Frame()
    {
        app->BeginRender();
        app->Render();
        app->EndRender();
        benchmark::DoNotOptimize(hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels(gfx::Rect{0, 0, 1, 1}));
    }
};

Fixture& Shared()
{
    // Built by the first benchmark that runs and kept until the program exits. A failed start is
    // not tried again; the later benchmarks find ready still false and skip.
    static Fixture fixture;
    return fixture;
}

// BM_Band sends its button events without a point, so they carry 0,0; it places the pointer with a
// kMouseMove beforehand.
void Send(int kind, hcPoint p = {})
{
    hcInputManager::Get()->DispatchEvent(kind, p.x, p.y);
}

void BM_Band(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no off-screen GL context or project");
    tesSceneManipulator* m = f.app->GetSceneManipulator();
    // The selection is not cleared between iterations, so from the second one on the press happens
    // with the previous band's objects still selected.
    for (auto _ : state) {
        // From the corner outside the canvas to the far corner: every object is tested.
        Send(hcInputManager::kMouseMove, f.View(-20, -20));
        Send(hcInputManager::kLeftDown);
        Send(hcInputManager::kMouseMove, f.View(400, 300));
        Send(hcInputManager::kMouseMove, f.View(820, 620));
        Send(hcInputManager::kLeftUp);
        benchmark::DoNotOptimize(m->GetSelection().size());
    }
    state.counters["selected"] = double(m->GetSelection().size());
    m->ClearSelection(false);
}

void BM_ObjectAt(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no off-screen GL context or project");
    tesScene* scene = f.Scene();
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < kObjects; ++i) {
            // The steps of 13 and 29 scatter the points over the canvas; i = 100 tests 500,500.
            // The conversion by View is part of the measured time.
            const hcPoint p = f.View(float((i * 13) % 800), float((i * 29) % 600));
            found += scene->ObjectAt(float(p.x), float(p.y)) != nullptr;
        }
        benchmark::DoNotOptimize(found);
    }
}

void BM_SceneFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no off-screen GL context or project");
    f.app->GetSceneManipulator()->ClearSelection(false);
    for (auto _ : state) f.Frame();
}

void BM_OverlayFrame(benchmark::State& state)
{
    Fixture& f = Shared();
    if (!f.ready) return state.SkipWithError("no off-screen GL context or project");
    tesSceneManipulator* m = f.app->GetSceneManipulator();
    m->ClearSelection(false);
    std::vector<tesObject*> objects;
    f.Scene()->CollectObjectsOfKind("", objects);
    // Takes every tenth object so that the selection spreads over the page: i = 499 picks index
    // 4990.
    for (int i = 0; i < kSelected && i < int(objects.size()); ++i) m->AddToSelection(objects[size_t(i) * 10], false);
    for (auto _ : state) f.Frame();
    state.counters["selected"] = double(m->GetSelection().size());
    m->ClearSelection(false);
}

} // namespace

BENCHMARK(BM_Band)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SceneFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverlayFrame)->Unit(benchmark::kMillisecond);
