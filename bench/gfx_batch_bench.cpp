// N textured 16x16 quads on an off-screen 800x600 target, each frame finished with glFinish so the
// rasteriser's work is counted. RawGL issues one GL draw per quad with the state the device set up;
// GfxLayer goes through Device::DrawPrimitive one quad at a time (the device batches them);
// GfxLayerOneDraw uploads all quads as one triangle list. Batcher fills an hcOverlayRenderer with N
// textured quads and flushes it; Geometry draws one unit-quad hcGeometry N times under a per-quad world
// transform, as scene objects do. Engine-level benchmarks compare against these.
#include <epoxy/gl.h>

#include "engine/core/hcDebug.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "engine/graphics/hcOverlayRenderer.h"
#include "platform/gfx/Device.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Members are destroyed in reverse order: the buffers and the texture go before the device that
// made them, and the device before its host. Keep this order when adding a member.
struct Bench
{
    std::unique_ptr<gfx::SurfaceHost> host;
    std::unique_ptr<gfx::Device> device;
    std::unique_ptr<gfx::Texture> texture;
    std::unique_ptr<gfx::VertexBuffer> fans;
    std::unique_ptr<gfx::VertexBuffer> list;
    int quads = 0;

    // Returns false as soon as something cannot be created; the caller then skips, and the
    // destructors release whatever was made.
    bool Init(int n)
    {
        quads = n;
        host = gfx::CreateHeadlessHost(gfx::Size{800, 600}, nullptr);
        if (!host) return false;
        gfx::DeviceOptions options;
        options.size = gfx::Size{800, 600};
        device = gfx::Device::Create(*host, options, nullptr);
        if (!device) return false;
        gfx::Device& d = *device;
        d.SetViewport(gfx::Rect{0, 0, 800, 600});
        // The negative height turns the y axis over, so y grows downwards as in canvas
        // coordinates. The world shift below moves the canvas origin from the centre of the target
        // to its top left corner, with half a pixel more on each axis.
        d.SetProjection(gfx::OrthoLH(800, -600, 100, 0));
        d.SetWorld(gfx::Translation(-400.5f, -300.5f, 0));
        d.SetBlend(true, gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
        d.SetAlphaTest(true, 1);
        d.SetSamplerFilter(0, gfx::Filter::Linear, gfx::Filter::Linear);
        gfx::Image img;
        img.w = img.h = 16;
        // Alpha is 200 as well, so the quads are translucent and blending has real work to do.
        img.rgba.assign(16 * 16 * 4, 200);
        d.CreateTextureFromImage(img, gfx::Size{16, 16}, texture);
        // Both buffers hold the same quads: four corners each for fans, six vertices each for a
        // triangle list. For 1000 quads that is 4000 and 6000 vertices.
        d.CreateVertexBuffer(uint32_t(n) * 4, fans);
        d.CreateVertexBuffer(uint32_t(n) * 6, list);
        if (!texture || !fans || !list) return false;
        gfx::Vertex* f = fans->Lock();
        gfx::Vertex* l = list->Lock();
        for (int i = 0; i < n; ++i) {
            // Wrapping at 784 and 584, the target size less 16, keeps each quad fully on the
            // target. Quad 30 stands at 1110 % 784 = 326 and 1590 % 584 = 422.
            const float x = float((i * 37) % 784), y = float((i * 53) % 584);
            const gfx::Vertex c[4] = {{x, y, 0, 0xFFFFFFFF, 0, 0, 0, 0},
                                      {x + 16, y, 0, 0xFFFFFFFF, 1, 0, 0, 0},
                                      {x + 16, y + 16, 0, 0xFFFFFFFF, 1, 1, 0, 0},
                                      {x, y + 16, 0, 0xFFFFFFFF, 0, 1, 0, 0}};
            for (int k = 0; k < 4; ++k) f[i * 4 + k] = c[k];
            // Splits the quad along the diagonal from corner 0 to corner 2, the same two triangles
            // a fan over the four corners gives.
            const int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k = 0; k < 6; ++k) l[i * 6 + k] = c[order[k]];
        }
        fans->Unlock();
        list->Unlock();
        d.SetTexture(0, texture.get());
        return true;
    }
};

void RawGL(benchmark::State& state)
{
    Bench b;
    if (!b.Init(int(state.range(0)))) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    gfx::Device& d = *b.device;
    // With batching on, the device could hold back the first draw, and the direct GL calls after
    // it would run without the state they rely on.
    d.SetBatching(false);
    d.SetVertexBuffer(b.fans.get());
    for (auto _ : state) {
        d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
        d.DrawPrimitive(gfx::Prim::TriFan, 0, 2); // binds program, buffer, texture and state
        // Starts at 1 because the device has already drawn quad 0; each fan begins four vertices
        // after the one before.
        for (int i = 1; i < b.quads; ++i) glDrawArrays(GL_TRIANGLE_FAN, i * 4, 4);
        d.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * b.quads);
}

void GfxLayer(benchmark::State& state)
{
    Bench b;
    if (!b.Init(int(state.range(0)))) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    gfx::Device& d = *b.device;
    d.SetVertexBuffer(b.fans.get());
    for (auto _ : state) {
        d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
        // The last argument counts triangles, not vertices: a fan of four corners makes two.
        for (int i = 0; i < b.quads; ++i) d.DrawPrimitive(gfx::Prim::TriFan, uint32_t(i) * 4, 2);
        // Sends what the device has batched before glFinish waits; otherwise draws still held back
        // would fall outside this frame's time.
        d.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * b.quads);
}

void GfxLayerOneDraw(benchmark::State& state)
{
    Bench b;
    if (!b.Init(int(state.range(0)))) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    gfx::Device& d = *b.device;
    d.SetVertexBuffer(b.list.get());
    for (auto _ : state) {
        d.Clear(true, false, false, 0xFF000000, 1.0f, 0);
        // Two triangles for each quad, so 1000 quads are 2000 triangles read from 6000 vertices.
        d.DrawPrimitive(gfx::Prim::TriList, 0, uint32_t(b.quads) * 2);
        d.Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * b.quads);
}

// The same places as in Bench::Init, so the engine benchmarks cover the same pixels as the device
// ones. Change both together or the results no longer compare.
float QuadX(int i) { return float((i * 37) % 784); }
float QuadY(int i) { return float((i * 53) % 584); }

// The engine's device singleton on an off-screen host, with a 16x16 texture.
struct EngineBench
{
    std::unique_ptr<gfx::SurfaceHost> host;
    hcDXTexture* texture = nullptr;

    bool Init()
    {
        // Comes before the device starts, so that log output during the run goes nowhere and costs
        // no file writing.
        hcDebug::Reopen("/dev/null");
        host = gfx::CreateHeadlessHost(gfx::Size{800, 600}, nullptr);
        if (!host || !hcDirectXDevice::Get()->Initialize(host.get(), false, false, false, 800, 600)) return false;
        gfx::Device& d = *hcDirectXDevice::Get()->GetD3DDevice();
        d.SetDepth(false, false);
        d.SetProjection(gfx::OrthoLH(800, -600, 100, 0));
        gfx::Image img;
        img.w = img.h = 16;
        img.rgba.assign(16 * 16 * 4, 200);
        // The engine call takes an encoded picture file in memory, not raw pixels, so the image is
        // packed as PNG first.
        const auto png = gfx::EncodePng(img);
        texture = hcDirectXDevice::Get()->CreateTextureFromMemory(png.data(), uint32_t(png.size()));
        return texture != nullptr;
    }
    ~EngineBench()
    {
        // Also runs after a failed Init, when the texture may still be null. The texture goes
        // before the device singleton, and the host, being a member, outlives them all.
        delete texture;
        StencilMaskRenderer::Destroy();
        hcDirectXDevice::Destroy();
        hcDebug::Destroy();
    }
};

void Batcher(benchmark::State& state)
{
    EngineBench b;
    if (!b.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    const int n = int(state.range(0));
    gfx::Device* d = hcDirectXDevice::Get()->GetD3DDevice();
    const gfx::Mat4 canvas = gfx::Translation(-400.5f, -300.5f, 0);
    for (auto _ : state) {
        d->Clear(true, false, false, 0xFF000000, 1.0f, 0);
        // Made anew for each frame, so its construction, its reservation of four vertices per quad
        // and its destruction are part of the measured cost.
        hcOverlayRenderer r;
        r.Begin(d, uint32_t(n) * 4);
        for (int i = 0; i < n; ++i)
            r.AddTexturedQuad(Vector2(QuadX(i), QuadY(i)), Vector2(16, 16), b.texture, Vector2(0, 0), Vector2(1, 1),
                              hcColor(1, 1, 1, 1));
        // The quads were added in canvas coordinates; this one transform places them all, where
        // Geometry needs a world matrix per quad.
        r.FlushWithTransform(canvas);
        d->Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void Geometry(benchmark::State& state)
{
    EngineBench b;
    if (!b.Init()) {
        state.SkipWithError("no off-screen GL context");
        return;
    }
    const int n = int(state.range(0));
    gfx::Device* d = hcDirectXDevice::Get()->GetD3DDevice();
    const gfx::Mat4 canvas = gfx::Translation(-400.5f, -300.5f, 0);
    hcGeometry quad;
    // Built once outside the loop, so only the transforms and draws are timed.
    quad.MakeQuad();
    for (auto _ : state) {
        d->Clear(true, false, false, 0xFF000000, 1.0f, 0);
        d->SetTexture(0, b.texture->GetTexture());
        for (int i = 0; i < n; ++i) {
            // The factors apply from left to right: the unit quad grows to 16 x 16, moves to its
            // place, then takes the canvas shift. Quad 30 ends with its corner at 326 - 400.5 =
            // -74.5 and 422 - 300.5 = 121.5. Scaling last would multiply the position too.
            d->SetWorld(gfx::Scaling(16, 16, 1) * gfx::Translation(QuadX(i), QuadY(i), 0) * canvas);
            quad.Draw();
        }
        d->Flush();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

// Wall time is used because a thread waiting in glFinish may use little processor time of its own
// while the drawing goes on elsewhere. The argument is the number of quads, read through
// state.range(0).
BENCHMARK(Batcher)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Geometry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RawGL)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GfxLayer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(GfxLayerOneDraw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
