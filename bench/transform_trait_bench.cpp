// Periodic traits at scale: 1,000 images, each swinging with a rotation trait, advanced through 600 frames of
// 1/60 s by the scene tree's own update while the story plays.
//   AnimateRotation: the images carry the trait;
//   PlainImages: the baseline, the same images updated without traits.
// The ratio is what animating every image through a trait costs on top of the tree's update.
#include "engine/scene/StoryPlaying.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/tesTraitTransforms.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kImages = 1000;
constexpr int kFrames = 600;
constexpr float kFrame = 1.0f / 60.0f;

struct Scene
{
    hcContainer root{nullptr, "root"};

    explicit Scene(bool traits)
    {
        for (int i = 0; i < kImages; ++i) {
            hcObject* image = root.AddChild(new hcImage(nullptr, "image"));
            if (!traits) continue;
            auto* trait = new tesTraitRotate();
            trait->SetInterval(1.0f + float(i % 7) * 0.25f);
            trait->SetOffset(float(i % 10) * 0.1f);
            trait->SetMode(i % 4);
            trait->SetReverse(i % 2 == 0);
            image->AddModifier(trait, true, true);
        }
    }
};

void Run(benchmark::State& state, bool traits)
{
    SetStoryPlaying(true);
    Scene scene(traits);
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) scene.root.Update(kFrame);
        benchmark::DoNotOptimize(scene.root.GetChild(kImages - 1)->GetRotation());
    }
    state.SetItemsProcessed(state.iterations() * kImages * kFrames);
    SetStoryPlaying(false);
}

void AnimateRotation(benchmark::State& state) { Run(state, true); }
void PlainImages(benchmark::State& state) { Run(state, false); }

} // namespace

BENCHMARK(AnimateRotation)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainImages)->Unit(benchmark::kMillisecond);
