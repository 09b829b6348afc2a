// Timed modifiers at scale: 10,000 objects, each with a point-to-point move (eased) and a fade, advanced
// through 120 frames of 1/60 s by the scene tree's own update.
//   Modifiers: the tree's update runs the modifiers;
//   PlainLoop: the baseline, a loop over the same objects setting the same positions and opacities.
// The ratio is the cost of animating objects through modifiers.
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModAlpha.h"
#include "engine/scene/hcObjectModPointToPoint.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kObjects = 10000;
constexpr int kFrames = 120;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kTime = 2.5f; // longer than the frames: every modifier runs through all of them

struct Scene
{
    hcContainer root{nullptr, "root"};

    Scene()
    {
        for (int i = 0; i < kObjects; ++i) root.AddChild(new hcContainer(nullptr, "object"));
    }

    static Vector2 Start(int i) { return {float(i % 800), float(i % 600)}; }
    static Vector2 End(int i) { return {float((i * 7) % 800), float((i * 13) % 600)}; }
};

void Modifiers(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kObjects; ++i) {
            hcObject* object = scene.root.GetChild(uint32_t(i));
            object->AddModifier(new hcObjectModPointToPoint(Scene::Start(i), Scene::End(i), kTime, true), false, true);
            object->AddModifier(new hcObjectModAlpha(0.0f, 1.0f, kTime), false, true);
        }
        state.ResumeTiming();
        for (int frame = 0; frame < kFrames; ++frame) scene.root.Update(kFrame);
        benchmark::DoNotOptimize(scene.root.GetChild(kObjects - 1)->GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kFrames);
}

void PlainLoop(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        float elapsed = 0;
        for (int frame = 0; frame < kFrames; ++frame) {
            elapsed += kFrame;
            const float share = elapsed / kTime;
            const float eased = 0.5f - 0.5f * std::cos(3.1415927f * share);
            for (int i = 0; i < kObjects; ++i) {
                hcObject* object = scene.root.GetChild(uint32_t(i));
                const Vector2 start = Scene::Start(i);
                const Vector2 end = Scene::End(i);
                object->SetPosition({start.x + (end.x - start.x) * eased, start.y + (end.y - start.y) * eased});
                object->SetOpacity(share);
            }
        }
        benchmark::DoNotOptimize(scene.root.GetChild(kObjects - 1)->GetPosition());
    }
    state.SetItemsProcessed(state.iterations() * kObjects * kFrames);
}

} // namespace

BENCHMARK(Modifiers)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainLoop)->Unit(benchmark::kMillisecond);
