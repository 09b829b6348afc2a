// A scroll canvas of 800 x 600 holding 300 textured images spread over 2400 x 600, scrolled a little further
// every frame, against a plain SmartCanvas with the same children (both clip through the stencil buffer);
// 300 frames per iteration on an off-screen 800 x 600 target, each frame finished with glFinish.
//   Scroll/0: the scroll canvas;   Scroll/1: the SmartCanvas baseline.
#include <epoxy/gl.h>

#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcActiveContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcScrollCanvas.h"

#include "HeadlessEngine.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr gfx::Size kTarget{800, 600};
constexpr int kChildren = 300;
constexpr int kFrames = 300;

void Scroll(benchmark::State& state)
{
    HeadlessEngine engine;
    if (!engine.Init(kTarget)) {
        state.SkipWithError("no headless device");
        return;
    }
    const auto png = gfx::EncodePng(GreyPicture16());
    hcTexture texture("bench");
    texture.SetHardwareTexture(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())), true);

    const bool scrolling = state.range(0) == 0;
    std::unique_ptr<hcActiveContainer> root;
    hcScrollCanvas* canvas = nullptr;
    if (scrolling) {
        auto scroll = std::make_unique<hcScrollCanvas>(nullptr, "scroll");
        canvas = scroll.get();
        root = std::move(scroll);
    } else {
        root = std::make_unique<hcActiveContainer>(nullptr, "smart");
    }
    root->SetSizeXY(float(kTarget.w), float(kTarget.h));
    for (int i = 0; i < kChildren; ++i) {
        auto* image = new hcImage(nullptr, "image");
        image->SetTexture(&texture);
        image->SetSizeXY(32, 32);
        image->SetPositionXY(float((i * 71) % 2368), float((i * 53) % 568));
        root->AddChild(image);
    }
    if (canvas != nullptr) canvas->OnChildChanged();

    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            if (canvas != nullptr) canvas->SetScrollPosition(float(frame) / kFrames, 0);
            engine.device->Clear(true, false, true, 0xFF000000, 1.0f, 0);
            root->Update(0.016f);
            root->Render();
            glFinish();
        }
    }
    root.reset();
}

} // namespace

BENCHMARK(Scroll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
