// hcDirectXDevice: creation on an off-screen host, its log and settings, the capability rules, result texts.
#include "engine/graphics/hcDirectXDevice.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::EngineDeviceScope;

// The scope creates the device and collects its log, so the messages, the recorded settings and
// the initial render state can be checked after one creation.
TEST(DirectXDevice, InitializeLogsAndRecordsSettings)
{
    EngineDeviceScope scope(gfx::Size{800, 600});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice* d = hcDirectXDevice::Get();
    EXPECT_TRUE(scope.Logged("Loading Direct3D"));
    EXPECT_TRUE(scope.Logged("Graphic adapter: "));
    EXPECT_TRUE(scope.Logged("Backbuffer size: 800x600"));
    EXPECT_TRUE(scope.Logged("Supports masks: Yes"));
    EXPECT_TRUE(scope.Logged("Create device: Success!"));
    EXPECT_TRUE(scope.Logged("Supported texture format: 0x000015"));
    // Tests run on a software rasteriser.
    EXPECT_TRUE(scope.Logged("DirectX is running in software mode. Your graphics performance is severely reduced."));
    EXPECT_TRUE(scope.Logged("Direct3D initialization complete!"));
    const hcDeviceSettings& s = d->GetSettings();
    EXPECT_TRUE(s.depthStencil);
    EXPECT_EQ(s.backBufferWidth, 800u);
    EXPECT_EQ(s.backBufferHeight, 600u);
    EXPECT_FALSE(s.hardwareAcceleration);
    // The amount depends on the machine, so only its presence is checked.
    EXPECT_GT(d->GetTextureMemory().textureMemory, 0u);
    EXPECT_EQ(d->GetRenderTargetSize(), (gfx::Size{800, 600}));
    EXPECT_TRUE(d->GetLastErrorText().empty());
    // The fixed defaults every drawing part relies on.
    const gfx::RenderState& r = scope.Device()->State();
    EXPECT_TRUE(r.blend);
    EXPECT_EQ(r.src, gfx::Blend::SrcAlpha);
    EXPECT_EQ(r.dst, gfx::Blend::InvSrcAlpha);
    EXPECT_TRUE(r.alphaTest);
    EXPECT_EQ(r.alphaRef, 1);
    EXPECT_TRUE(r.depthTest);
    // The second sampler is checked so that the filter default is known to reach beyond the first
    // stage.
    EXPECT_EQ(r.sampler[1].min, gfx::Filter::Linear);
}

// Under the restriction both sides take the same power of two, large enough for the longer side
// and capped by the largest texture. 300 by 200 gives 512 by 512, although 200 alone would fit in
// 256; 800 by 600 needs 1024 but is cut to 512 where that is the limit.
TEST(DirectXDevice, PowerOfTwoAndSizeLimitsShapeTheBackBuffer)
{
    struct Case
    {
        gfx::Size request;
        int maxTexture;
        uint32_t w, h;
    } cases[] = {{{800, 600}, 4096, 1024, 1024}, {{300, 200}, 4096, 512, 512}, {{800, 600}, 512, 512, 512}};
    for (const Case& c : cases) {
        gfx::DeviceOptions o;
        o.pow2Only = true;
        o.maxTextureSize = c.maxTexture;
        // The scope lives for one round, so each case gets a device made with its own options.
        EngineDeviceScope scope(c.request, o);
        ASSERT_TRUE(scope.Ok());
        EXPECT_EQ(hcDirectXDevice::Get()->GetSettings().backBufferWidth, c.w);
        EXPECT_EQ(hcDirectXDevice::Get()->GetSettings().backBufferHeight, c.h);
        EXPECT_TRUE(scope.Logged("Pow2 restriction: Yes"));
    }
}

TEST(DirectXDevice, CreationFailuresSetTheErrorText)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    // Removes the device made by the scope, while the scope's host and log remain usable for the
    // attempts below.
    hcDirectXDevice::Destroy();
    // A missing host fails before a device is attempted, and so gives a different text from the
    // failed creation further down.
    EXPECT_FALSE(hcDirectXDevice::Get()->Initialize(nullptr, false, true, false, 16, 16));
    EXPECT_EQ(hcDirectXDevice::Get()->GetLastErrorText(), "Failed to initialize Direct3D.");
    EXPECT_TRUE(scope.Logged("Failed to initialize Direct3D"));

    gfx::Device::InjectCreateDeviceFailure(1);
    // The host is valid this time, so only the injected failure stops the call.
    EXPECT_FALSE(hcDirectXDevice::Get()->Initialize(scope.Host(), false, true, false, 16, 16));
    EXPECT_EQ(hcDirectXDevice::Get()->GetLastErrorText(), "Failed to create Direct3D device.");
    EXPECT_EQ(hcDirectXDevice::Get()->GetD3DDevice(), nullptr);
    // Without a device every factory answers null.
    EXPECT_EQ(hcDirectXDevice::Get()->CreateVertexBuffer(4), nullptr);
    EXPECT_EQ(hcDirectXDevice::Get()->CreateTexture(4, 4, 0, gfx::Format::A8R8G8B8, gfx::Pool::Default), nullptr);
    EXPECT_FALSE(hcDirectXDevice::Get()->SetViewportSize(10, 10));
}

// Known codes give a phrase. Others are printed in hexadecimal with at least six digits: 0x1234 is
// padded to 0x001234, while an eight-digit code appears in full.
TEST(DirectXDevice, ErrorTexts)
{
    EXPECT_EQ(hcDirectXDevice::GetErrorText(0), "Success!");
    // These codes exceed the positive range of a signed 32-bit integer, hence the casts.
    EXPECT_EQ(hcDirectXDevice::GetErrorText(int32_t(0x8876086c)), "Invalid call");
    EXPECT_EQ(hcDirectXDevice::GetErrorText(int32_t(0x8876086a)), "Not available");
    EXPECT_EQ(hcDirectXDevice::GetErrorText(int32_t(0x8876017c)), "Out of video memory");
    EXPECT_EQ(hcDirectXDevice::GetErrorText(int32_t(0x88760868)), "Device lost");
    EXPECT_EQ(hcDirectXDevice::GetErrorText(0x1234), "0x001234");
    EXPECT_EQ(hcDirectXDevice::GetErrorText(int32_t(0x88760827)), "0x88760827");
}

namespace {
// Passes everything to the off-screen host and records the swap intervals asked of it.
class IntervalRecorder : public gfx::SurfaceHost
{
public:
    // Only a reference is kept, so the wrapped host must outlive the recorder.
    explicit IntervalRecorder(gfx::SurfaceHost& inner) : m_inner(inner) {}
    bool MakeCurrent() override { return m_inner.MakeCurrent(); }
    void Swap() override { m_inner.Swap(); }
    gfx::Size DrawableSize() const override { return m_inner.DrawableSize(); }
    gfx::Size DisplaySize() const override { return m_inner.DisplaySize(); }
    bool SetSwapInterval(int interval) override
    {
        // Recorded before it is passed on, so a request that the host refuses is listed too.
        intervals.push_back(interval);
        return m_inner.SetSwapInterval(interval);
    }
    bool RecreateContext() override { return m_inner.RecreateContext(); }
    bool HasDefaultFramebuffer() const override { return m_inner.HasDefaultFramebuffer(); }
    std::vector<int> intervals;

private:
    gfx::SurfaceHost& m_inner;
};
} // namespace

// Creation honours the requested interval, while a reset goes back to the default of 1. The stored
// setting does not follow that change.
TEST(DirectXDevice, AResetPresentsWithTheDefaultIntervalWhateverTheDeviceWasCreatedWith)
{
    EngineDeviceScope scope(gfx::Size{16, 16});
    ASSERT_TRUE(scope.Ok());
    hcDirectXDevice::Destroy();
    // Declared after the scope and so destroyed before it, while the host it refers to still
    // exists.
    IntervalRecorder host(*scope.Host());
    hcDirectXDevice* d = hcDirectXDevice::Get();
    ASSERT_TRUE(d->Initialize(&host, false, false, false, 16, 16));
    EXPECT_EQ(host.intervals, (std::vector<int>{0}));
    EXPECT_FALSE(d->GetSettings().verticalSync);
    ASSERT_TRUE(d->Reset(false, 0, 0));
    // The 0 comes from the creation and the 1 from the reset, so each asked for an interval
    // exactly once.
    EXPECT_EQ(host.intervals, (std::vector<int>{0, 1}));
    EXPECT_TRUE(d->GetD3DDevice()->GetCaps().vsync);
    // The request itself is kept: a device made anew after a failed reset is made as asked.
    EXPECT_FALSE(d->GetSettings().verticalSync);
    // The device was made on the local recorder, so it has to go before the recorder leaves scope.
    hcDirectXDevice::Destroy();
}
