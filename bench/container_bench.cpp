// Group pictures: 200 textured 16x16 images drawn each frame on an off-screen 800x600 target (each frame
// finished with glFinish so the rasteriser's work is counted).
//   Smart/0: a SmartCanvas at opacity 0.5 (children drawn into its off-screen picture, then the picture);
//   Smart/1: the same SmartCanvas at opacity 1 (children drawn directly, clipped by a stencil mask);
//   Smart/2: the children in a plain "Group" (the baseline);
//   Smart/3: the SmartCanvas at opacity 1 with clipping off (as scene layers use it).
//   Canvas/0: a Canvas redrawing its 200 children into its surface every frame;
//   Canvas/1: the same Canvas frozen (only its picture is drawn);
//   Canvas/2: the children in a plain "Group" (the baseline).
// The ratios against the baseline are the cost of drawing a group as one picture.
#include <epoxy/gl.h>

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcImage.h"
#include "platform/gfx/Image.h"

#include "HeadlessEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr gfx::Size kTarget{800, 600};
constexpr int kChildren = 200;


struct Engine : HeadlessEngine
{
    std::unique_ptr<hcTexture> texture;

    bool Init()
    {
        if (!HeadlessEngine::Init(kTarget)) return false;
        const auto png = gfx::EncodePng(GreyPicture16());
        texture = std::make_unique<hcTexture>("bench");
        texture->SetHardwareTexture(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())), true);
        return true;
    }

    // Overlapping children spread over the target.
    void Fill(hcObject& owner, hcObject* parent)
    {
        for (int i = 0; i < kChildren; ++i) {
            auto* image = new hcImage(nullptr, "image");
            image->SetTexture(texture.get());
            image->SetSizeXY(16, 16);
            image->SetPositionXY(float((i * 37) % 784), float((i * 53) % 584));
            owner.AddChild(image);
            image->SetParent(parent);
        }
    }

    void Frame(hcObject& root)
    {
        device->Clear(true, false, true, 0xFF000000, 1.0f, 0);
        root.Update(0.016f);
        root.Render();
        glFinish();
    }
};

// The scene for one mode, built once the engine runs.
std::unique_ptr<hcObject> SmartScene(Engine& engine, int mode)
{
    std::unique_ptr<hcObject> root;
    if (mode == 2) {
        root = std::make_unique<hcContainer>(nullptr, "group");
    } else {
        auto smart = std::make_unique<hcActiveContainer>(nullptr, "smart");
        smart->SetOpacity(mode == 0 ? 0.5f : 1.0f);
        smart->SetClipChildren(mode != 3);
        root = std::move(smart);
    }
    root->SetSizeXY(float(kTarget.w), float(kTarget.h));
    engine.Fill(*root, root.get());
    return root;
}

std::unique_ptr<hcObject> CanvasScene(Engine& engine, int mode)
{
    if (mode == 2) {
        auto group = std::make_unique<hcContainer>(nullptr, "group");
        engine.Fill(*group, group.get());
        return group;
    }
    auto canvas = std::make_unique<hcContainerImage>(nullptr, "canvas");
    canvas->SetSizeXY(float(kTarget.w), float(kTarget.h));
    canvas->CreateRenderSurface({kTarget.w, kTarget.h});
    engine.Fill(*canvas->GetContent(), canvas.get());
    if (mode == 1) {
        engine.Frame(*canvas);
        canvas->SetFrozen(true);
    }
    return canvas;
}

void Run(benchmark::State& state, std::unique_ptr<hcObject> (*build)(Engine&, int))
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    {
        std::unique_ptr<hcObject> root = build(engine, int(state.range(0)));
        for (auto _ : state) engine.Frame(*root);
    }
    state.SetItemsProcessed(state.iterations() * kChildren);
}

void Smart(benchmark::State& state) { Run(state, &SmartScene); }
void Canvas(benchmark::State& state) { Run(state, &CanvasScene); }

} // namespace

BENCHMARK(Smart)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(Canvas)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
