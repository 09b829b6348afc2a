// 1000 textured 16x16 images in a scene tree (10 groups of 100 under a root), updated and drawn through the
// engine each frame, against the same 1000 quads drawn straight through the drawing layer: RawQuads one GL
// draw per quad (batching off), RawOneDraw all of them placed in one triangle list and sent as a single GL
// draw, the floor of this machine. All on an off-screen 800x600 target, each frame finished with glFinish
// so the rasteriser's work is counted. The ratio SceneTree / RawOneDraw is what the tree costs on top.
#include <epoxy/gl.h>

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "platform/gfx/Image.h"

#include "HeadlessEngine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr gfx::Size kTarget{800, 600};


Vector2 Place(int i) { return {float((i * 37) % 784), float((i * 53) % 584)}; }

struct Engine : HeadlessEngine
{
    bool Init() { return HeadlessEngine::Init(kTarget); }
};

void SceneTree(benchmark::State& state)
{
    Engine engine;
    if (!engine.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    const auto png = gfx::EncodePng(GreyPicture16());
    hcTexture texture("bench");
    texture.SetHardwareTexture(hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size())), true);
    const int count = int(state.range(0));
    {
        hcContainer root(nullptr, "root");
        for (int g = 0; g < 10; ++g) {
            auto* group = root.AddChild(new hcContainer(nullptr, "group"));
            for (int i = g; i < count; i += 10) {
                auto* image = new hcImage(nullptr, "image");
                image->SetTexture(&texture);
                image->SetSizeXY(16, 16);
                image->SetPosition(Place(i));
                group->AddChild(image);
            }
        }
        for (auto _ : state) {
            engine.device->Clear(true, false, false, 0xFF000000, 1.0f, 0);
            root.Update(0.016f);
            root.Render();
            engine.device->Flush();
            glFinish();
        }
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// The images' quads placed on the canvas in a vertex buffer: fans of 4 vertices, or one triangle list.
struct RawQuadSet
{
    std::unique_ptr<gfx::Texture> texture;
    std::unique_ptr<gfx::VertexBuffer> buffer;

    bool Make(gfx::Device& d, int count, bool asList)
    {
        d.CreateTextureFromImage(GreyPicture16(), gfx::Size{16, 16}, texture);
        d.CreateVertexBuffer(uint32_t(count) * (asList ? 6 : 4), buffer);
        if (!texture || !buffer) return false;
        gfx::Vertex* out = buffer->Lock();
        for (int i = 0; i < count; ++i) {
            const Vector2 p = Place(i);
            const gfx::Vertex c[4] = {{p.x, p.y, 0, 0xFFFFFFFF, 0, 0, 0, 0},
                                      {p.x + 16, p.y, 0, 0xFFFFFFFF, 1, 0, 0, 0},
                                      {p.x + 16, p.y + 16, 0, 0xFFFFFFFF, 1, 1, 0, 0},
                                      {p.x, p.y + 16, 0, 0xFFFFFFFF, 0, 1, 0, 0}};
            const int fan[4] = {0, 1, 2, 3}, list[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < (asList ? 6 : 4); ++k) *out++ = c[asList ? list[k] : fan[k]];
        }
        buffer->Unlock();
        d.SetTexture(0, texture.get());
        d.SetVertexBuffer(buffer.get());
        return true;
    }
};

void RawQuads(benchmark::State& state)
{
    Engine engine;
    RawQuadSet quads;
    const int count = int(state.range(0));
    if (!engine.Init() || !quads.Make(*engine.device, count, false)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    gfx::Device& d = *engine.device;
    d.SetBatching(false);
    for (auto _ : state) {
        d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
        for (int i = 0; i < count; ++i) d.DrawPrimitive(gfx::Prim::TriFan, uint32_t(i) * 4, 2);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

void RawOneDraw(benchmark::State& state)
{
    Engine engine;
    RawQuadSet quads;
    const int count = int(state.range(0));
    if (!engine.Init() || !quads.Make(*engine.device, count, true)) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    gfx::Device& d = *engine.device;
    for (auto _ : state) {
        d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
        d.DrawPrimitive(gfx::Prim::TriList, 0, uint32_t(count) * 2);
        d.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(SceneTree)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawQuads)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RawOneDraw)->Arg(1000)->Unit(benchmark::kMicrosecond);
