/*
 * Gives tests a graphics device without a window, plus helpers to draw on it and compare the
 * result. HeadlessDevice owns a bare host and device, while EngineDeviceScope brings up the
 * engine's device singleton on a headless host and gathers the log. A test sets transforms and
 * states, sends vertices through DrawVertices, reads the target with ReadAll and checks it with
 * CountDifferences. DrawVertices keeps a scratch buffer per device address in a shared map, so
 * both destructors erase their entry before the device goes.
 */
#include "HeadlessDevice.h"

#include "engine/core/hcDebug.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDirectXDevice.h"

#include <filesystem>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

namespace testsupport {
namespace {

// One scratch vertex buffer per device, grown as needed.
std::map<gfx::Device*, std::unique_ptr<gfx::VertexBuffer>>& ScratchBuffers()
{
    static std::map<gfx::Device*, std::unique_ptr<gfx::VertexBuffer>> buffers;
    return buffers;
}

} // namespace

// Returns null when the host or the device cannot be made, after printing the reason. The size
// argument replaces whatever size the options carry.
std::unique_ptr<HeadlessDevice> HeadlessDevice::Create(gfx::Size size, gfx::DeviceOptions options)
{
    auto h = std::make_unique<HeadlessDevice>();
    std::string error;
    h->host = gfx::CreateHeadlessHost(size, &error);
    if (!h->host) {
        std::fprintf(stderr, "headless host: %s\n", error.c_str());
        return nullptr;
    }
    options.size = size;
    h->device = gfx::Device::Create(*h->host, options, &error);
    if (!h->device) {
        std::fprintf(stderr, "headless device: %s\n", error.c_str());
        return nullptr;
    }
    return h;
}

HeadlessDevice::~HeadlessDevice()
{
    // The order matters: the buffer was made by the device and the device on the host, so each
    // goes before what it depends on.
    ScratchBuffers().erase(device.get());
    device.reset();
    host.reset();
}

gfx::Mat4 CanvasWorld(gfx::Size size)
{
    // An even side is shifted by half a pixel and an odd one is not: 800 gives -0.5 - 400 =
    // -400.5, while 5 gives 0 - 3 = -3 because 2.5 is rounded up.
    const float ox = (size.w % 2 == 0) ? -0.5f : 0.0f;
    const float oy = (size.h % 2 == 0) ? -0.5f : 0.0f;
    return gfx::Translation(ox - std::ceil(size.w / 2.0f), oy - std::ceil(size.h / 2.0f), 0.0f);
}

void SetCanvasTransforms(gfx::Device& device, gfx::Size size)
{
    device.SetViewport(gfx::Rect{0, 0, size.w, size.h});
    // The negative height turns the y axis over, so canvas coordinates grow downwards from the top
    // left.
    device.SetProjection(gfx::OrthoLH(float(size.w), -float(size.h), 100.0f, 0.0f));
    device.SetWorld(CanvasWorld(size));
}

void SetEngineDefaults(gfx::Device& device)
{
    device.SetBlend(true, gfx::Blend::SrcAlpha, gfx::Blend::InvSrcAlpha);
    device.SetAlphaTest(true, 1);
    device.SetDepth(false, false);
    device.SetColorOp(gfx::ColorOp::Modulate);
    device.SetSamplerFilter(0, gfx::Filter::Linear, gfx::Filter::Linear);
    device.SetSamplerFilter(1, gfx::Filter::Linear, gfx::Filter::Linear);
    device.SetSamplerAddress(0, gfx::Address::Clamp, gfx::Address::Clamp);
    device.SetSamplerAddress(1, gfx::Address::Clamp, gfx::Address::Clamp);
}

// The corners run around the rectangle from the top left, the order a triangle fan needs; a strip
// would want the last two swapped. Both texture coordinate sets span 0 to 1.
std::vector<gfx::Vertex> Quad(float x, float y, float w, float h, uint32_t argb)
{
    return {
        gfx::Vertex{x, y, 0, argb, 0, 0, 0, 0},
        gfx::Vertex{x + w, y, 0, argb, 1, 0, 1, 0},
        gfx::Vertex{x + w, y + h, 0, argb, 1, 1, 1, 1},
        gfx::Vertex{x, y + h, 0, argb, 0, 1, 0, 1},
    };
}

void DrawVertices(gfx::Device& device, const std::vector<gfx::Vertex>& vertices, gfx::Prim prim)
{
    auto& buffer = ScratchBuffers()[&device];
    // The buffer is replaced only when too small and holds at least 64 vertices, so a run of small
    // draws shares one.
    if (!buffer || buffer->Capacity() < vertices.size())
        device.CreateVertexBuffer(uint32_t(std::max<size_t>(vertices.size(), 64)), buffer);
    gfx::Vertex* v = buffer->Lock();
    std::copy(vertices.begin(), vertices.end(), v);
    buffer->Unlock();
    device.SetVertexBuffer(buffer.get());
    uint32_t n = uint32_t(vertices.size());
    uint32_t primitives = 0;
    // Strips and fans share vertices: a quad of 4 drawn as a fan makes 4 - 2 = 2 triangles. The
    // count is unsigned, so a line strip needs at least one vertex and the default case at least
    // two, or the subtraction wraps around.
    switch (prim) {
    case gfx::Prim::LineList: primitives = n / 2; break;
    case gfx::Prim::LineStrip: primitives = n - 1; break;
    case gfx::Prim::TriList: primitives = n / 3; break;
    default: primitives = n - 2; break;
    }
    device.DrawPrimitive(prim, 0, primitives);
}

gfx::Image ReadAll(gfx::Device& device)
{
    const gfx::Size s = device.RenderTargetSize();
    return device.ReadPixels(gfx::Rect{0, 0, s.w, s.h});
}

gfx::Image Pattern(int w, int h, uint32_t seed)
{
    gfx::Image img;
    img.w = w;
    img.h = h;
    img.rgba.resize(size_t(w) * h * 4);
    // The seed fixes the whole picture, so equal arguments give equal images; the unsigned
    // arithmetic is meant to wrap. The lowest byte of the state goes unused, as the low bits of
    // such a generator repeat soonest.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < img.rgba.size(); i += 4) {
        state = state * 1664525u + 1013904223u;
        img.rgba[i] = uint8_t(state >> 24);
        img.rgba[i + 1] = uint8_t(state >> 16);
        img.rgba[i + 2] = uint8_t(state >> 8);
        img.rgba[i + 3] = 255;
    }
    return img;
}

bool ChannelsWithin(uint32_t a, uint32_t b, int tolerance)
{
    // Each of the four bytes is compared by itself, as signed ints so that a difference may be
    // negative: with tolerance 1, FF102030 and FF112030 match.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

int CountDifferences(const gfx::Image& a, const gfx::Image& b, std::string* first)
{
    if (a.w != b.w || a.h != b.h) {
        if (first) *first = "sizes differ";
        // One more than the pixels of a, so images of different sizes never count as equal, even
        // when a is empty.
        return a.w * a.h + 1;
    }
    int count = 0;
    for (int y = 0; y < a.h; ++y) {
        for (int x = 0; x < a.w; ++x) {
            if (a.PixelArgb(x, y) == b.PixelArgb(x, y)) continue;
            // Only the first differing pixel in row order is described; `first` stays untouched
            // when the images match.
            if (count == 0 && first) {
                char text[128];
                std::snprintf(text, sizeof(text), "at (%d, %d): %08X vs %08X", x, y, a.PixelArgb(x, y), b.PixelArgb(x, y));
                *first = text;
            }
            ++count;
        }
    }
    return count;
}

void DumpPng(const gfx::Image& image, const std::string& name)
{
    const char* dir = std::getenv("TESSIVO_TEST_PNG_DIR");
    // Without the environment variable nothing is written. The directory has to exist, since the
    // stream does not create it.
    if (!dir) return;
    const auto png = gfx::EncodePng(image);
    std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Appends each log message to the scope's own list, which it holds by reference and so must not
// outlive.
struct EngineDeviceScope::LogTap : hcObserver<hcDebug>
{
    explicit LogTap(std::vector<std::string>& lines) : out(lines) {}
    void OnLogMessage(const std::string& message, int) override { out.push_back(message); }
    std::vector<std::string>& out;
};

EngineDeviceScope::EngineDeviceScope(gfx::Size size, const gfx::DeviceOptions& overrides)
{
    const auto dir = std::filesystem::temp_directory_path() / "tessivo-tests";
    std::filesystem::create_directories(dir);
    // The process id in the name keeps test processes running side by side out of each other's
    // log.
    hcDebug::Reopen((dir / ("engine-device-" + std::to_string(::getpid()) + ".log")).string());
    m_tap = std::make_unique<LogTap>(log);
    // Attached before the device is brought up, so that messages from Initialize are caught too.
    hcDebug::Get()->AddObserver(m_tap.get());
    std::string error;
    m_host = gfx::CreateHeadlessHost(size, &error);
    if (!m_host) {
        std::fprintf(stderr, "headless host: %s\n", error.c_str());
        return;
    }
    // Set ahead of Initialize, so that the limits are in place when the device is made.
    hcDirectXDevice::Get()->SetCapabilityOverrides(overrides);
    m_ok = hcDirectXDevice::Get()->Initialize(m_host.get(), false, true, false, uint32_t(size.w), uint32_t(size.h));
}

EngineDeviceScope::~EngineDeviceScope()
{
    // A later device may be allocated at the same address: its scratch buffer must not be this one's.
    ScratchBuffers().erase(hcDirectXDevice::Get()->GetD3DDevice());
    // Torn down while the device still exists; the host follows only after the device that was
    // initialized on it.
    StencilMaskRenderer::Destroy();
    hcDirectXDevice::Destroy();
    m_host.reset();
    // The tap listens through the whole teardown and is detached before its member is destroyed,
    // so the log never calls a deleted observer.
    hcDebug::Get()->RemoveObserver(m_tap.get());
    hcDebug::Destroy();
}

gfx::Device* EngineDeviceScope::Device() const { return hcDirectXDevice::Get()->GetD3DDevice(); }

bool EngineDeviceScope::Logged(const std::string& text) const
{
    // Finds the text anywhere in a line, among all messages since the scope began, so one from an
    // earlier step matches as well.
    for (const std::string& line : log)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace testsupport
