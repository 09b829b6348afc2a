#pragma once
// Drawing page transitions headless: the engine device off-screen on a canvas, the old page A (quadrants red,
// green, blue, white) and the new page B (yellow left half, cyan right half) captured into two targets, and a
// frame that draws B as the live scene, then the transition in canvas units, and reads the canvas back.
#include "engine/graphics/tesRenderTarget.h"
#include "story/transitions/tesPageTransition.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <memory>
#include <string>

class hcDXVertexBuffer;

namespace transitiontest {

struct Rgb
{
    int r = 0, g = 0, b = 0;
};

Rgb ToRgb(uint32_t argb);
std::string Describe(const Rgb& c);
// Within the tolerance in every component.
bool Near(const Rgb& a, const Rgb& b, int tolerance = 3);

// Pixels whose colour differs (alpha is not compared: the canvas keeps what blending wrote there).
int CountRgbDifferences(const gfx::Image& a, const gfx::Image& b, std::string* first = nullptr);

// The old page's and the new page's colour at a canvas position.
Rgb PageA(float x, float y, float w, float h);
Rgb PageB(float x, float y, float w, float h);

class Harness
{
public:
    explicit Harness(gfx::Size canvas, const gfx::DeviceOptions& overrides = {});
    ~Harness();

    // The project's canvas size, which full-page images and overlays take.
    static void SetProjectCanvas(gfx::Size canvas);

    bool Ok() const { return m_scope && m_scope->Ok(); }
    gfx::Size Canvas() const { return m_canvas; }
    gfx::Device& Device() const { return *m_scope->Device(); }
    testsupport::EngineDeviceScope& Scope() { return *m_scope; }

    tesRenderTarget* A() const { return m_a; }
    tesRenderTarget* B() const { return m_b; }
    // Draws the two pages into their targets again (after a device reset emptied them).
    void PaintTargets();
    void DeleteTargets();

    // A transition from the registry, handed its images as the renderer hands them, with duration 1 and
    // the colour, restarted and advanced to p (one update; a kind that switches midway gets B at phase 1).
    std::unique_ptr<tesPageTransition> Start(const std::string& id, float p, const hcColor& color = hcColor(0, 0, 0, 1));
    // Advances a running transition, handing B over when it reaches the midpoint.
    void Advance(tesPageTransition& transition, float seconds);

    // Clears, draws B as the live scene, then the transition inside the canvas transform; reads back. The
    // hook runs just before the transition draws.
    const gfx::Image& Frame(tesPageTransition* transition, const std::function<void()>& beforeTransition = {});
    Rgb At(int x, int y) const { return ToRgb(m_image.PixelArgb(x, y)); }
    const gfx::Image& Image() const { return m_image; }

private:
    void Paint(tesRenderTarget* target, bool pageA);
    void DrawLiveScene();
    void DrawQuad(const std::vector<gfx::Vertex>& quad);

    gfx::Size m_canvas;
    std::unique_ptr<testsupport::EngineDeviceScope> m_scope;
    tesRenderTarget* m_a = nullptr;
    tesRenderTarget* m_b = nullptr;
    hcDXVertexBuffer* m_quad = nullptr;
    gfx::Image m_image;
};

} // namespace transitiontest
