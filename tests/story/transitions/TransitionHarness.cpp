/*
 * Renders page transitions off-screen and reads their pixels back for the tests. The constructor
 * brings up the engine device, then makes one vertex buffer and two painted targets that the later
 * draws share. Start hands those targets to a transition and moves it along; Frame draws page B,
 * puts the transition over it and keeps the picture in the harness. PageA and PageB describe the
 * same two pages as plain functions, so their colours must stay in step with what Paint fills.
 */
#include "TransitionHarness.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXVertexBuffer.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/tesRenderTarget.h"
#include "story/model/tesProjectManager.h"
#include "story/transitions/tesTransitionRegistry.h"

#include <cstdio>
#include <cstdlib>

namespace transitiontest {

Rgb ToRgb(uint32_t argb) { return Rgb{int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF)}; }

std::string Describe(const Rgb& c)
{
    char text[48];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", c.r, c.g, c.b);
    return text;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

int CountRgbDifferences(const gfx::Image& a, const gfx::Image& b, std::string* first)
{
    // One more than the number of pixels in a, a total that comparing pixels cannot reach, so a
    // size mismatch never reads as equal, not even for an empty image. The text in first is left
    // untouched.
    if (a.w != b.w || a.h != b.h) return a.w * a.h + 1;
    int count = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            const uint32_t pa = a.PixelArgb(x, y) & 0xFFFFFF, pb = b.PixelArgb(x, y) & 0xFFFFFF;
            if (pa == pb) continue;
            if (count++ == 0 && first) *first = "at (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    }
    return count;
}

Rgb PageA(float x, float y, float w, float h)
{
    // A position exactly on a centre line counts as right or bottom: with w = 800, x = 400 is
    // already the right half.
    const bool left = x < w * 0.5f, top = y < h * 0.5f;
    if (top) return left ? Rgb{255, 0, 0} : Rgb{0, 255, 0};
    return left ? Rgb{0, 0, 255} : Rgb{255, 255, 255};
}

Rgb PageB(float x, float, float w, float) { return x < w * 0.5f ? Rgb{255, 255, 0} : Rgb{0, 255, 255}; }

Harness::Harness(gfx::Size canvas, const gfx::DeviceOptions& overrides) : m_canvas(canvas)
{
    m_scope = std::make_unique<testsupport::EngineDeviceScope>(canvas, overrides);
    SetProjectCanvas(canvas);
    // Without a device the buffer and both targets stay null, so callers have to check Ok() before
    // they draw.
    if (!m_scope->Ok()) return;
    // A buffer of the engine's device: it follows the device through resets and re-creations.
    m_quad = hcDirectXDevice::Get()->CreateVertexBuffer(4);
    m_a = new tesRenderTarget(uint32_t(canvas.w), uint32_t(canvas.h), 0xFF000000);
    m_b = new tesRenderTarget(uint32_t(canvas.w), uint32_t(canvas.h), 0xFF000000);
    PaintTargets();
}

void Harness::SetProjectCanvas(gfx::Size canvas) { tesProjectManager::Get()->SetCanvasSize(hcPoint{canvas.w, canvas.h}); }

Harness::~Harness()
{
    // The targets and the vertex buffer go while the device still exists; the scope that holds the
    // device is released last.
    DeleteTargets();
    delete m_quad;
    tesTransitionRegistry::Destroy();
    hcAssetManager::Destroy();
    tesProjectManager::Destroy();
    m_scope.reset();
}

void Harness::DeleteTargets()
{
    delete m_a;
    delete m_b;
    // Null pointers let PaintTargets and Frame skip the missing pages, and let the destructor call
    // this again without a second delete.
    m_a = m_b = nullptr;
}

void Harness::PaintTargets()
{
    if (m_a) Paint(m_a, true);
    if (m_b) Paint(m_b, false);
}

void Harness::Paint(tesRenderTarget* target, bool pageA)
{
    gfx::Device& d = Device();
    // Taken before BeginRender and put back after EndRender, so painting a page does not disturb
    // the caller's world matrix.
    const gfx::Mat4 world = d.GetWorld();
    target->BeginRender();
    // The target's origin is its centre: the canvas world puts canvas pixels where the screen has them.
    const gfx::Size size{int(target->GetWidth()), int(target->GetHeight())};
    d.SetWorld(testsupport::CanvasWorld(size));
    // The fills get their colour from the vertices alone, so no texture may stay bound.
    d.SetTexture(0, nullptr);
    const float w = float(size.w), h = float(size.h);
    auto fill = [&](float x, float y, float fw, float fh, uint32_t argb) {
        DrawQuad(testsupport::Quad(x, y, fw, fh, argb));
    };
    if (pageA) {
        fill(0, 0, w / 2, h / 2, 0xFFFF0000);
        fill(w / 2, 0, w / 2, h / 2, 0xFF00FF00);
        fill(0, h / 2, w / 2, h / 2, 0xFF0000FF);
        fill(w / 2, h / 2, w / 2, h / 2, 0xFFFFFFFF);
    } else {
        fill(0, 0, w / 2, h, 0xFFFFFF00);
        fill(w / 2, 0, w / 2, h, 0xFF00FFFF);
    }
    target->EndRender();
    d.SetWorld(world);
}

std::unique_ptr<tesPageTransition> Harness::Start(const std::string& id, float p, const hcColor& color)
{
    std::unique_ptr<tesPageTransition> t(tesTransitionRegistry::Get()->Create(id));
    if (!t) return t;
    // A kind that switches at the midpoint starts without a target and gets it from Advance; the
    // others need page B from the first update.
    if (!t->SwitchesAtMidpoint()) t->SetTarget(m_b);
    t->SetSource(m_a);
    t->SetDuration(1.0f);
    t->SetColor(color);
    t->Restart();
    // With a duration of 1 the seconds passed here equal the progress: p = 0.25 is a quarter of
    // the run.
    Advance(*t, p);
    return t;
}

void Harness::Advance(tesPageTransition& transition, float seconds)
{
    transition.Update(seconds);
    if (transition.IsAtMidpoint()) transition.SetTarget(m_b);
}

// Each rectangle reuses the same four-vertex buffer. The quad must hold at least four vertices in
// order around its outline, because they are drawn as a fan of two triangles. With no buffer, or a
// lock that yields fewer than four vertices, nothing is drawn.
void Harness::DrawQuad(const std::vector<gfx::Vertex>& quad)
{
    gfx::Vertex* v = nullptr;
    if (m_quad == nullptr || m_quad->Lock(&v) < 4) return;
    std::copy(quad.begin(), quad.begin() + 4, v);
    m_quad->Unlock();
    m_quad->Bind(&Device());
    Device().DrawPrimitive(gfx::Prim::TriFan, 0, 2);
}

void Harness::DrawLiveScene()
{
    gfx::Device& d = Device();
    const hcDXRenderSurface* surface = m_b->GetSurface();
    const gfx::Size content = surface->GetContentSize(), actual = surface->GetActualSize();
    // The surface can be larger than the page in it. An 800x600 page in a 1024x1024 surface would
    // give u = 0.78125 and v = 0.5859375, which keeps the padding out of the picture.
    const float u = float(content.w) / float(actual.w), v = float(content.h) / float(actual.h);
    std::vector<gfx::Vertex> quad = testsupport::Quad(0, 0, float(m_canvas.w), float(m_canvas.h), 0xFFFFFFFF);
    for (gfx::Vertex& vertex : quad) {
        vertex.u *= u;
        vertex.v *= v;
    }
    const gfx::SamplerState saved = d.State().sampler[0];
    d.SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
    d.SetTexture(0, m_b->GetTexture());
    DrawQuad(quad);
    d.SetTexture(0, nullptr);
    d.SetSampler(0, saved);
}

// The returned reference is to the harness's single stored image, which the next call overwrites;
// copy it to keep a picture.
const gfx::Image& Harness::Frame(tesPageTransition* transition, const std::function<void()>& beforeTransition)
{
    gfx::Device& d = Device();
    testsupport::SetCanvasTransforms(d, m_canvas);
    d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
    if (m_b && m_b->GetSurface() && m_b->GetTexture()) DrawLiveScene();
    d.SetWorld(testsupport::CanvasWorld(m_canvas));
    if (beforeTransition) beforeTransition();
    if (transition) transition->Render();
    m_image = testsupport::ReadAll(d);
    return m_image;
}

} // namespace transitiontest
