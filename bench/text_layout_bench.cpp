// Laying out and drawing 200 lines of dialogue per frame through the smart text object (DejaVu Sans through
// the native font renderer), against laying the same lines out without drawing, in the same run.
#include <epoxy/gl.h>

#include "engine/core/hcDebug.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/text/hcSmartText.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/SurfaceHost.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 200;
constexpr gfx::Size kCanvas{1280, 720};

// Layout picks a line with % 4, so that number has to follow the length of this array. The texts
// mix plain words, colour and size tags and letters outside ASCII.
const char* const kDialogue[] = {
    "Mira: You came back. I did not think you would, not after the storm.",
    "Kaito: [#ffcc00]Of course[/] I came back. The lighthouse needed someone to light it.",
    "Mira: The keeper said the lamp had not turned in three winters. Grüße from the village, by the way.",
    "Kaito: Then we turn it tonight. [size=1.5]Together.[/] Bring the oil and the long matches.",
};

struct Scene
{
    std::unique_ptr<gfx::SurfaceHost> host;
    std::vector<std::unique_ptr<hcSmartText>> lines;
    // Set at the end of the constructor. It stays false when the host, the device or a font fails,
    // and the benchmarks then skip.
    bool ok = false;

    Scene()
    {
        hcDebug::Reopen("/dev/null");
        host = gfx::CreateHeadlessHost(kCanvas, nullptr);
        if (!host) return;
        // The device gets a bare pointer to the host, which is why the host must outlive it.
        if (!hcDirectXDevice::Get()->Initialize(host.get(), false, false, false, uint32_t(kCanvas.w), uint32_t(kCanvas.h)))
            return;
        gfx::Device* d = hcDirectXDevice::Get()->GetD3DDevice();
        d->SetViewport(gfx::Rect{0, 0, kCanvas.w, kCanvas.h});
        // Puts the origin in the middle of the canvas, with x from -640 to 640 and y from -360 to
        // 360. The negative height makes y grow downwards.
        d->SetProjection(gfx::OrthoLH(float(kCanvas.w), -float(kCanvas.h), 100.0f, 0.0f));
        d->SetWorld(gfx::Translation(-0.5f, -0.5f, 0.0f));
        for (int i = 0; i < kLines; ++i) {
            auto text = std::make_unique<hcSmartText>(nullptr, "line");
            text->SetFontSize(12);
            text->SetSizeToScale(false);
            if (!text->LoadFont("DejaVu Sans", 0)) return;
            text->SetWrap(true);
            text->SetSizeXY(600, 40);
            text->SetPositionXY(-620.0f + float(i % 2) * 620.0f, -350.0f + float(i / 2) * 7.0f);
            lines.push_back(std::move(text));
        }
        // Rasterise every glyph once, as the first frames of a scene would.
        for (int frame = 0; frame < 4; ++frame) Layout(frame);
        ok = true;
    }
    // The text objects go first, while the device still exists, then the device, and the host it
    // was initialised with after that.
    ~Scene()
    {
        lines.clear();
        hcDirectXDevice::Destroy();
        host.reset();
        hcDebug::Destroy();
    }

    void Layout(int frame)
    {
        for (int i = 0; i < kLines; ++i) lines[size_t(i)]->SetText(kDialogue[(i + frame) % 4], true);
    }
    void Draw()
    {
        gfx::Device* d = hcDirectXDevice::Get()->GetD3DDevice();
        d->Clear(true, true, true, 0xFF000000, 1.0f, 0);
        for (auto& line : lines) line->Render();
        // Waits for the drawing to finish, so that its cost is counted.
        d->ReadPixels(gfx::Rect{0, 0, 1, 1});
    }
};

// Built on first use and shared by the three benchmarks, so the set-up and the first rasterising
// of glyphs are paid once, outside their loops.
Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_LayoutOnly(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok) {
        state.SkipWithError("no headless device or font");
        return;
    }
    int frame = 0;
    for (auto _ : state) scene.Layout(frame++);
    // A rate counter is divided by the measured time: 100 iterations of 200 lines in 2 seconds
    // give 10 000 lines/s.
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_LayoutAndDraw(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok) {
        state.SkipWithError("no headless device or font");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        scene.Layout(frame++);
        scene.Draw();
    }
    state.counters["lines/s"] = benchmark::Counter(double(kLines) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_DrawOnly(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.ok) {
        state.SkipWithError("no headless device or font");
        return;
    }
    // Fixes the text once before timing, so the loop measures drawing with no new layout
    // requested.
    scene.Layout(0);
    for (auto _ : state) scene.Draw();
}

} // namespace

BENCHMARK(BM_LayoutOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);
