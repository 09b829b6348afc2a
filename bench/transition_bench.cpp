// Page transitions against the drawing they stand for, in one run on an off-screen 1280x720 canvas:
//  - 600 frames of "turn-right", "gradcross-se" and "cross" (update, then the live scene and the transition
//    drawn), against 600 frames drawing the same two full-canvas textured quads straight through the
//    drawing layer. The ratio Transition / TwoQuads is what a transition costs over the quads it draws.
//  - 10^6 updates of "flip" (timing plus its 9-vertex rebuild) against 10^6 lock / write 9 vertices /
//    unlock of a vertex buffer. The ratio FlipUpdates / BufferWrites is the transition's own overhead.
// Each frame ends with glFinish so the rasteriser's work is counted.
#include <epoxy/gl.h>

#include "engine/assets/hcAssetManager.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"
#include "story/model/tesProjectManager.h"
#include "story/transitions/tesPageTransition.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr gfx::Size kCanvas{1280, 720};
constexpr int kFrames = 600;

gfx::Mat4 CanvasWorld() { return gfx::Translation(-0.5f - kCanvas.w / 2.0f, -0.5f - kCanvas.h / 2.0f, 0); }

// The engine's device on an off-screen window with two captured pages.
struct Engine
{
    std::unique_ptr<gfx::SurfaceHost> host;
    gfx::Device* device = nullptr;
    std::unique_ptr<gfx::VertexBuffer> quads;
    tesRenderTarget* pageA = nullptr;
    tesRenderTarget* pageB = nullptr;

    bool Init()
    {
        host = gfx::CreateHeadlessHost(kCanvas, nullptr);
        if (!host) return false;
        if (!hcDirectXDevice::Get()->Initialize(host.get(), false, false, false, kCanvas.w, kCanvas.h)) return false;
        device = hcDirectXDevice::Get()->GetD3DDevice();
        tesProjectManager::Get()->SetCanvasSize(hcPoint{kCanvas.w, kCanvas.h});
        device->CreateVertexBuffer(8, quads);
        pageA = new tesRenderTarget(kCanvas.w, kCanvas.h, 0xFF000000);
        pageB = new tesRenderTarget(kCanvas.w, kCanvas.h, 0xFF000000);
        Paint(pageA, {0xFFFF0000, 0xFF00FF00});
        Paint(pageB, {0xFFFFFF00, 0xFF00FFFF});
        SetCanvas();
        return true;
    }
    ~Engine()
    {
        delete pageA;
        delete pageB;
        quads.reset();
        tesTransitionRegistry::Destroy();
        hcAssetManager::Destroy();
        tesProjectManager::Destroy();
        hcDirectXDevice::Destroy();
    }

    void SetCanvas()
    {
        device->SetViewport(gfx::Rect{0, 0, kCanvas.w, kCanvas.h});
        device->SetProjection(gfx::OrthoLH(float(kCanvas.w), -float(kCanvas.h), 100, 0));
        device->SetWorld(CanvasWorld());
    }

    // Quad 0 (vertices 0..3) and quad 1 (4..7), each the whole canvas; colours of the two halves of a page.
    void FillQuads(uint32_t left, uint32_t right)
    {
        const float w = float(kCanvas.w), h = float(kCanvas.h);
        gfx::Vertex* v = quads->Lock();
        v[0] = {0, 0, 0, left, 0, 0, 0, 0};
        v[1] = {w / 2, 0, 0, left, 0.5f, 0, 0, 0};
        v[2] = {w / 2, h, 0, left, 0.5f, 1, 0, 0};
        v[3] = {0, h, 0, left, 0, 1, 0, 0};
        v[4] = {w / 2, 0, 0, right, 0.5f, 0, 0, 0};
        v[5] = {w, 0, 0, right, 1, 0, 0, 0};
        v[6] = {w, h, 0, right, 1, 1, 0, 0};
        v[7] = {w / 2, h, 0, right, 0.5f, 1, 0, 0};
        quads->Unlock();
    }

    void Paint(tesRenderTarget* target, std::vector<uint32_t> halves)
    {
        FillQuads(halves[0], halves[1]);
        target->BeginRender();
        device->SetWorld(CanvasWorld());
        device->SetTexture(0, nullptr);
        device->SetVertexBuffer(quads.get());
        device->DrawPrimitive(gfx::Prim::TriFan, 0, 2);
        device->DrawPrimitive(gfx::Prim::TriFan, 4, 2);
        target->EndRender();
    }

    // One full-canvas textured quad (whole-canvas geometry from the first two halves' outer corners).
    void DrawPage(tesRenderTarget* page, uint8_t alpha)
    {
        const float w = float(kCanvas.w), h = float(kCanvas.h);
        const uint32_t colour = (uint32_t(alpha) << 24) | 0xFFFFFF;
        gfx::Vertex* v = quads->Lock();
        v[0] = {0, 0, 0, colour, 0, 0, 0, 0};
        v[1] = {w, 0, 0, colour, 1, 0, 0, 0};
        v[2] = {w, h, 0, colour, 1, 1, 0, 0};
        v[3] = {0, h, 0, colour, 0, 1, 0, 0};
        quads->Unlock();
        device->SetTexture(0, page->GetTexture());
        device->SetVertexBuffer(quads.get());
        device->DrawPrimitive(gfx::Prim::TriFan, 0, 2);
        device->SetTexture(0, nullptr);
    }

    void BeginFrame()
    {
        SetCanvas();
        device->Clear(true, true, true, 0xFF000000, 1.0f, 0);
    }
};

void TwoQuads(benchmark::State& state)
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    for (auto _ : state) {
        for (int frame = 0; frame < kFrames; ++frame) {
            engine.BeginFrame();
            engine.DrawPage(engine.pageB, 255);
            engine.DrawPage(engine.pageA, uint8_t(255 - frame * 255 / kFrames));
            glFinish();
        }
    }
}
BENCHMARK(TwoQuads)->Unit(benchmark::kMillisecond);

void Transition(benchmark::State& state, const char* id)
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
        if (!t->SwitchesAtMidpoint()) t->SetTarget(engine.pageB);
        t->SetSource(engine.pageA);
        t->SetDuration(float(kFrames) / 60.0f);
        t->Restart();
        for (int frame = 0; frame < kFrames; ++frame) {
            t->Update(1.0f / 60.0f);
            engine.BeginFrame();
            engine.DrawPage(engine.pageB, 255);
            engine.device->SetWorld(CanvasWorld());
            t->Render();
            glFinish();
        }
    }
}
BENCHMARK_CAPTURE(Transition, turn_right, "turn-right")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transition, gradcross_se, "gradcross-se")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Transition, cross, "cross")->Unit(benchmark::kMillisecond);

constexpr int kUpdates = 1000000;

void BufferWrites(benchmark::State& state)
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    hcDXVertexBuffer* buffer = hcDirectXDevice::Get()->CreateVertexBuffer(9);
    for (auto _ : state) {
        for (int i = 0; i < kUpdates; ++i) {
            gfx::Vertex* v = nullptr;
            if (buffer->Lock(&v) == 0) continue;
            const float f = float(i) * 0.001f;
            for (int k = 0; k < 9; ++k) v[k] = gfx::Vertex{f + k, f - k, 0, 0xFFFFFFFF, f, f, 0, 0};
            buffer->Unlock();
        }
        benchmark::ClobberMemory();
    }
    delete buffer;
}
BENCHMARK(BufferWrites)->Unit(benchmark::kMillisecond);

void FlipUpdates(benchmark::State& state)
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create("flip"));
        t->SetTarget(engine.pageB);
        t->SetSource(engine.pageA);
        t->SetDuration(float(kUpdates));
        t->Restart();
        for (int i = 0; i < kUpdates; ++i) t->Update(0.5f);
        benchmark::DoNotOptimize(t->GetElapsed());
    }
}
BENCHMARK(FlipUpdates)->Unit(benchmark::kMillisecond);

} // namespace
