#pragma once
// Off-screen drawing for tests: an EGL surfaceless context with the drawing device on it, plus the frame
// transforms the engine uses, so tests can draw quads in canvas pixels and read the result back.
#include "platform/gfx/Device.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

struct HeadlessDevice
{
    std::unique_ptr<gfx::SurfaceHost> host;
    std::unique_ptr<gfx::Device> device;

    // Null when no off-screen context can be made (the reason goes to stderr).
    static std::unique_ptr<HeadlessDevice> Create(gfx::Size size, gfx::DeviceOptions options = {});
    ~HeadlessDevice();
};

// The engine's frame set-up for a viewport of `size`: viewport at the origin, OrthoLH(w, -h, 100, 0) and a
// world translation of (-0.5 on even sizes) + (-ceil(w/2), -ceil(h/2)), so that canvas pixel (x, y) is world
// (x, y) with the top-left corner at (0, 0).
void SetCanvasTransforms(gfx::Device& device, gfx::Size size);
// The device state the engine's drawing relies on: blending SrcAlpha/InvSrcAlpha, alpha test >= 1,
// linear filtering, no depth.
void SetEngineDefaults(gfx::Device& device);

// One quad from (x, y) of size (w, h) in world units, uv 0..1, mask uv 0..1, diffuse colour argb.
std::vector<gfx::Vertex> Quad(float x, float y, float w, float h, uint32_t argb);
// Uploads the vertices into a buffer owned by the helper and draws them as a fan (4) or list.
void DrawVertices(gfx::Device& device, const std::vector<gfx::Vertex>& vertices, gfx::Prim prim);

gfx::Image ReadAll(gfx::Device& device);
// A deterministic opaque pattern (no two neighbours alike), for copy tests.
gfx::Image Pattern(int w, int h, uint32_t seed);
// Whether each of the two colours' four channels lies within `tolerance` steps of the other's.
bool ChannelsWithin(uint32_t a, uint32_t b, int tolerance);
// Count of pixels that differ; the first difference described in `first`.
int CountDifferences(const gfx::Image& a, const gfx::Image& b, std::string* first = nullptr);
// Writes a PNG for looking at a failure (only when TESSIVO_TEST_PNG_DIR is set).
void DumpPng(const gfx::Image& image, const std::string& name);

} // namespace testsupport

namespace testsupport {

// The canvas world matrix of SetCanvasTransforms: canvas pixel (x, y) -> world.
gfx::Mat4 CanvasWorld(gfx::Size size);

// The engine's device singleton started on an off-screen host of `size`; the log goes to a file in the
// test's temporary folder and every entry is kept in `log`. Destroys the stencil renderer, the device
// and the log again at the end.
class EngineDeviceScope
{
public:
    explicit EngineDeviceScope(gfx::Size size, const gfx::DeviceOptions& overrides = {});
    ~EngineDeviceScope();
    bool Ok() const { return m_ok; }
    gfx::SurfaceHost* Host() const { return m_host.get(); }
    gfx::Device* Device() const;
    // True when some log entry contains the text.
    bool Logged(const std::string& text) const;
    std::vector<std::string> log;

private:
    struct LogTap;
    std::unique_ptr<gfx::SurfaceHost> m_host;
    std::unique_ptr<LogTap> m_tap;
    bool m_ok = false;
};

} // namespace testsupport
