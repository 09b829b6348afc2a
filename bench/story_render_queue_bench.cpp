// A page picture through the render-target queue against drawing the same live page straight into the
// target, in one run on an off-screen 1280x720 canvas. The page is a container of 1280x720 whose "Camera"
// holds 200 coloured images, over a custom background.
//  - LiveContainer: the live container drawn into the target (begin, background, container, end).
//  - RenderPending: one queued capture drawn by RenderPending (the page read back from its markup, ticked
//    once, drawn into the target); the queueing itself is outside the timing.
//  - CaptureAndRender: the whole capture, queueing (saving the page as markup) and RenderPending.
// The ratios RenderPending / LiveContainer and CaptureAndRender / LiveContainer are what a capture costs over
// drawing the page. Each iteration ends with glFinish so the rasteriser's work is counted.
#include <epoxy/gl.h>

#include "HeadlessEngine.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/tesRenderTarget.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectTagRegistry.h"
#include "story/model/tesPageBackground.h"
#include "story/player/tesRenderTargetQueue.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr gfx::Size kCanvas{1280, 720};
constexpr int kObjects = 200;

struct Page
{
    HeadlessEngine engine;
    std::unique_ptr<hcContainer> container;
    std::unique_ptr<tesRenderTarget> target;
    tesPageBackground background;

    bool Init()
    {
        if (!engine.Init(kCanvas)) return false;
        hcObjectTagRegistry::RegisterBuiltInTags();
        container = std::make_unique<hcContainer>(nullptr, "Scene root");
        container->SetSizeXY(float(kCanvas.w), float(kCanvas.h));
        std::string markup = "<Group><Group name=\"Camera\" position=\"640,360\" pivot=\"640,360\" size=\"1280,720\">";
        char object[200];
        for (int i = 0; i < kObjects; ++i) {
            std::snprintf(object, sizeof object, "<Image name=\"o%d\" position=\"%d,%d\" size=\"%d,%d\" color=\"#%06X\"/>", i,
                          (i * 37) % 1180, (i * 53) % 620, 40 + i % 60, 30 + i % 70, (i * 0x1F3A7) & 0xFFFFFF);
            markup += object;
        }
        markup += "</Group></Group>";
        hcXML xml;
        if (!xml.Parse(markup)) return false;
        container->LoadChildren(&xml, true);
        container->Update(0);
        if (container->FindChild("Camera") == nullptr) return false;
        target = std::make_unique<tesRenderTarget>(kCanvas.w, kCanvas.h, 0xFF000000);
        background.SetHasColor(true);
        background.SetColor(hcColor(0.2f, 0.3f, 0.4f, 1));
        return target->GetSurface() != nullptr;
    }
    ~Page()
    {
        target.reset();
        container.reset();
    }
};

void LiveContainer(benchmark::State& state)
{
    Page page;
    if (!page.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    hcObject* camera = page.container->FindChild("Camera");
    for (auto _ : state) {
        page.target->BeginRender();
        page.background.Render({kCanvas.w, kCanvas.h}, camera->GetWorldMatrix());
        page.container->Render();
        page.target->EndRender();
        glFinish();
    }
}

void RenderPending(benchmark::State& state)
{
    Page page;
    if (!page.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    tesRenderTargetQueue queue;
    for (auto _ : state) {
        state.PauseTiming();
        queue.QueueContainer(page.target.get(), page.container.get(), &page.background);
        state.ResumeTiming();
        queue.RenderPending();
        glFinish();
    }
}

void CaptureAndRender(benchmark::State& state)
{
    Page page;
    if (!page.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    tesRenderTargetQueue queue;
    for (auto _ : state) {
        queue.QueueContainer(page.target.get(), page.container.get(), &page.background);
        queue.RenderPending();
        glFinish();
    }
}

} // namespace

BENCHMARK(LiveContainer)->Unit(benchmark::kMillisecond);
BENCHMARK(RenderPending)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureAndRender)->Unit(benchmark::kMillisecond);
