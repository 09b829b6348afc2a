// Device loss through the application frame: Present reports a lost device or an internal driver error,
// resets succeed or fail into a re-creation, and resources are released and rebuilt each time.
#include "engine/app/hcApplication.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/StencilMaskRenderer.h"
#include "engine/graphics/hcDXFont.h"
#include "engine/graphics/hcDXRenderSurface.h"
#include "engine/graphics/hcDXTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/graphics/hcGeometry.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// Host, viewport and picture share this size, so one picture pixel lands on one screen pixel and
// frames can be compared exactly.
const gfx::Size kView{32, 16};

// Owns a texture the way a texture asset does: reloads the picture after every reset.
struct TextureOwner : hcObserver<hcHardwareResource>
{
    hcDXTexture* texture = nullptr;
    std::vector<uint8_t> png;
    std::vector<std::string> events;
    // Sampled inside the lost callback, because the later reset fills the texture again and would
    // hide whether it had been released by then.
    bool emptyWhenLost = false;

    void OnResourceLost(hcHardwareResource*) override
    {
        events.push_back("lost");
        emptyWhenLost = texture->GetTexture() == nullptr && texture->GetMemorySize() == 0;
    }
    void OnResourceReset(hcHardwareResource*) override
    {
        events.push_back("reset");
        // The picture is loaded into the same hcDXTexture object, so pointers to it stay valid
        // over a reset. The encoded bytes are kept for this, as the device content is gone.
        texture->CreateFromMemory(hcDirectXDevice::Get()->GetD3DDevice(), png.data(), uint32_t(png.size()));
    }
    // Drops the pointer so that neither Render nor TearDown touches a destroyed texture.
    void OnResourceDestroyed(hcHardwareResource*) override { texture = nullptr; }
};

// Draws one textured quad per frame and records what the application reports, so tests can tell a
// skipped frame from a drawn one.
class TestApp : public hcApplication
{
public:
    hcGeometry quad;
    TextureOwner owner;
    int frames = 0;
    int resets = 0;
    void* resetDevice = nullptr;

protected:
    void Update(float) override {}
    void Render() override
    {
        ++frames;
        gfx::Device* d = hcDirectXDevice::Get()->GetD3DDevice();
        const gfx::Mat4 world = d->GetWorld();
        // The device texture is fetched anew each frame, since a reset replaces it behind the
        // wrapper.
        d->SetTexture(0, owner.texture ? owner.texture->GetTexture() : nullptr);
        // The quad is sized to 32 by 16 and shifted by half of that, -16 and -8, so that it covers
        // the view around its centre.
        d->SetWorld(gfx::Scaling(float(kView.w), float(kView.h), 1) *
                    gfx::Translation(-float(kView.w) / 2, -float(kView.h) / 2, 0) * world);
        quad.Draw();
        // The old matrix is put back because the next frame starts from the current one; otherwise
        // size and shift would pile up frame after frame.
        d->SetWorld(world);
    }
    void OnDeviceReset(void* device) override
    {
        ++resets;
        // Kept only for comparison with the current device. It is null when no device could be
        // made.
        resetDevice = device;
    }
};

struct LogTap : hcObserver<hcDebug>
{
    std::vector<std::pair<std::string, int>> lines;
    void OnLogMessage(const std::string& m, int level) override { lines.emplace_back(m, level); }
    // A negative level matches a message of any level. The text must match in full, not as a part.
    bool Has(const std::string& text, int level = -1) const
    {
        for (auto& l : lines)
            if (l.first == text && (level < 0 || l.second == level)) return true;
        return false;
    }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (auto& l : lines) n += l.first == text;
        return n;
    }
};

class DeviceLoss : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the file name keeps test processes running at the same time from
        // writing to one log.
        hcDebug::Reopen((std::filesystem::temp_directory_path() / ("tessivo-loss-" + std::to_string(::getpid()) + ".log")).string());
        // The tap is attached before Init, so the messages of the first device creation are
        // counted too.
        hcDebug::Get()->AddObserver(&log);
        std::string error;
        host = gfx::CreateHeadlessHost(kView, &error);
        ASSERT_TRUE(host) << error;
        app = std::make_unique<TestApp>();
        EngineSettings settings;
        settings.width = kView.w;
        settings.height = kView.h;
        settings.clearColor = hcColor(0xFF000000u);
        ASSERT_TRUE(app->Init(host.get(), settings, false, false));
        app->SetViewportSize(kView.w, kView.h);
        dev = hcDirectXDevice::Get();
        picture = testsupport::Pattern(kView.w, kView.h, 11);
        // PNG is lossless, so the decoded texture can be compared with the picture pixel by pixel.
        app->owner.png = gfx::EncodePng(picture);
        app->owner.texture = dev->CreateTextureFromMemory(app->owner.png.data(), uint32_t(app->owner.png.size()));
        ASSERT_TRUE(app->owner.texture);
        // Observing starts after the creation, so the recorded events hold only losses and resets.
        app->owner.texture->AddObserver(&app->owner);
        app->quad.MakeQuad();
        surface = dev->CreateRenderSurface(16, 8, 0xFF00FF00);
        font = dev->CreateFont("DejaVu Sans", 10, false, false);
        ASSERT_TRUE(surface && font);
    }

    void TearDown() override
    {
        // The application may be missing if SetUp stopped early. The observer is detached before
        // the delete, so the owner is not called back from the texture's destruction.
        if (app && app->owner.texture) {
            app->owner.texture->RemoveObserver(&app->owner);
            delete app->owner.texture;
        }
        // The wrappers go before the application, which takes the device with it. Deleting null is
        // harmless if SetUp never got this far.
        delete surface;
        delete font;
        hcDebug::Get()->RemoveObserver(&log);
        app.reset(); // destroys the device, the stencil renderer and the log
        // The host goes last, because the device was created on it.
        host.reset();
    }

    // The frame as it appears on the back buffer.
    gfx::Image Shown() { return testsupport::ReadAll(*dev->GetD3DDevice()); }

    // Call this after a reset. It checks each resource by itself and then draws a frame, which
    // shows that they also work together.
    void ExpectRebuilt()
    {
        EXPECT_NE(surface->GetTexture(), nullptr);
        EXPECT_EQ(surface->GetActualSize(), (gfx::Size{16, 8}));
        EXPECT_NE(font->GetFace(), nullptr);
        ASSERT_NE(app->quad.GetVertexBuffer(), nullptr);
        gfx::Vertex* v = nullptr;
        // Locking reports the four vertices of the quad, so the buffer came back with its size. It
        // is unlocked again before the frame draws from it.
        EXPECT_EQ(app->quad.GetVertexBuffer()->Lock(&v), 4u);
        app->quad.GetVertexBuffer()->Unlock();
        ASSERT_NE(app->owner.texture, nullptr);
        EXPECT_NE(app->owner.texture->GetTexture(), nullptr);
        // The next frame draws the picture again, exactly, without anyone touching the geometry.
        app->SetPaused(false);
        // A lost device leaves the application paused, and a paused frame would draw nothing,
        // hence the pause is lifted first.
        app->Frame();
        std::string first;
        EXPECT_EQ(testsupport::CountDifferences(Shown(), picture, &first), 0) << first;
    }

    LogTap log;
    std::unique_ptr<gfx::SurfaceHost> host;
    std::unique_ptr<TestApp> app;
    // Borrowed from the singleton and not deleted here, unlike the surface and font below, which
    // TearDown deletes.
    hcDirectXDevice* dev = nullptr;
    gfx::Image picture;
    hcDXRenderSurface* surface = nullptr;
    hcDXFont* font = nullptr;
};

} // namespace

TEST_F(DeviceLoss, FrameDrawsThePictureExactly)
{
    app->Frame();
    EXPECT_EQ(app->frames, 1);
    std::string first;
    EXPECT_EQ(testsupport::CountDifferences(Shown(), picture, &first), 0) << first;
}

// Present fails at the end of a frame that was already rendered, and the reset happens within that
// same Frame call. The frame count is therefore 1 although the picture was never presented.
TEST_F(DeviceLoss, LostDeviceReleasesAndRebuildsEverythingAndPauses)
{
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::PresentDeviceLost);
    app->Frame();
    EXPECT_TRUE(log.Has("Device lost", hcDebug::Info));
    EXPECT_TRUE(log.Has("Resetting Direct3D device"));
    EXPECT_FALSE(log.Has("Failed to reset D3D device"));
    // Exactly one loss followed by one reset; a second pair would mean that the device was reset
    // twice.
    EXPECT_EQ(app->owner.events, (std::vector<std::string>{"lost", "reset"}));
    EXPECT_TRUE(app->owner.emptyWhenLost);
    EXPECT_TRUE(app->IsPaused());
    EXPECT_EQ(app->resets, 1);
    EXPECT_EQ(app->resetDevice, dev->GetD3DDevice());
    app->Frame(); // paused: nothing runs
    EXPECT_EQ(app->frames, 1);
    ExpectRebuilt();
}

// A driver error takes the same reset path as a lost device, but it is logged as an error and the
// application keeps running.
TEST_F(DeviceLoss, InternalDriverErrorResetsWindowedWithoutPausing)
{
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::PresentDriverError);
    app->Frame();
    EXPECT_TRUE(log.Has("Internal driver error", hcDebug::Error));
    EXPECT_TRUE(log.Has("Resetting Direct3D device"));
    EXPECT_FALSE(app->IsPaused());
    EXPECT_EQ(app->resets, 1);
    EXPECT_FALSE(dev->GetSettings().fullScreen);
    ExpectRebuilt();
}

// When the reset fails, the device is created again from the stored settings, and the existing
// wrappers are refilled on the new one.
TEST_F(DeviceLoss, FailedResetCreatesTheDeviceAnewOnAFreshContext)
{
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::ResetFails);
    // The two faults act in turn: Present reports the loss, and the reset that follows from it
    // then fails.
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::PresentDeviceLost);
    app->Frame();
    EXPECT_TRUE(log.Has("Failed to reset D3D device", hcDebug::Warning));
    // One initialization comes from SetUp and the other from the re-creation.
    EXPECT_EQ(log.Count("Loading Direct3D"), 2);
    EXPECT_EQ(log.Count("Direct3D initialization complete!"), 2);
    ASSERT_NE(dev->GetD3DDevice(), nullptr);
    EXPECT_EQ(dev->GetSettings().backBufferWidth, uint32_t(kView.w));
    EXPECT_EQ(dev->GetViewSize(), kView);
    // The application hears of the whole recovery once, not once for the failed reset and again
    // for the new device.
    EXPECT_EQ(app->resets, 1);
    ExpectRebuilt();
}

TEST_F(DeviceLoss, FailedResetAndFailedRecreationLeaveNoDevice)
{
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::ResetFails);
    dev->GetD3DDevice()->InjectFault(gfx::Device::Fault::PresentDeviceLost);
    // Makes the creation after the failed reset fail as well, so no way to a device is left.
    gfx::Device::InjectCreateDeviceFailure(1);
    app->Frame();
    EXPECT_EQ(dev->GetD3DDevice(), nullptr);
    EXPECT_EQ(dev->GetLastErrorText(), "Failed to create Direct3D device.");
    // The application is still notified, with a null device, so it can learn that there is nothing
    // to draw on.
    EXPECT_EQ(app->resets, 1);
    EXPECT_EQ(app->resetDevice, nullptr);
    // Without a device frames do nothing, and rendering outside the frame refuses.
    app->SetPaused(false);
    app->Frame();
    // The one counted frame is the one in which the device was lost.
    EXPECT_EQ(app->frames, 1);
    EXPECT_FALSE(app->BeginRender());
    EXPECT_FALSE(app->EndRender());
    EXPECT_EQ(surface->GetTexture(), nullptr);
}

// Reset is called directly here, without a frame around it. It succeeds even if a single resource
// fails, and the failure shows only in the log and in that resource.
TEST_F(DeviceLoss, AResourceThatCannotBeRecreatedStaysEmptyAndTheRestComesBack)
{
    // The geometry's vertex buffer fails to come back; the surface and the font still do.
    dev->GetD3DDevice()->InjectCreateFailure(gfx::ResourceKind::VertexBuffer, gfx::Result::OutOfVideoMemory, 1);
    ASSERT_TRUE(dev->Reset(false, 0, 0));
    EXPECT_TRUE(log.Has("Failed to create vertex buffer: Out of video memory", hcDebug::Error));
    // The buffer object itself survives with a capacity of 0, so the geometry still holds a valid
    // pointer.
    EXPECT_EQ(app->quad.GetVertexBuffer()->GetCapacity(), 0u);
    EXPECT_NE(surface->GetTexture(), nullptr);
    EXPECT_NE(font->GetFace(), nullptr);

    // A surface that could not come back refuses to become the target.
    dev->GetD3DDevice()->InjectCreateFailure(gfx::ResourceKind::RenderSurface, gfx::Result::OutOfVideoMemory, 1);
    // The second reset releases the surface that the first one had rebuilt, and this time its
    // re-creation fails.
    ASSERT_TRUE(dev->Reset(false, 0, 0));
    EXPECT_TRUE(log.Has("Failed to create render surface: Out of video memory", hcDebug::Error));
    EXPECT_EQ(surface->GetTexture(), nullptr);
    surface->Begin();
    EXPECT_TRUE(log.Has("hcRenderSurface: Failed to change rendertarget", hcDebug::Error));
    // A null target stands for the back buffer. The refused Begin must leave it in place, so the
    // size reported next is the view's 32 by 16 and not the surface's 16 by 8.
    EXPECT_EQ(dev->GetD3DDevice()->GetRenderTarget(), nullptr);
    EXPECT_EQ(dev->GetRenderTargetSize(), kView);
    surface->End(); // unmatched: nothing happens
}

TEST_F(DeviceLoss, BeginAndEndRenderDrawOutsideTheFrame)
{
    ASSERT_TRUE(app->BeginRender());
    // Read between begin and end, this shows the clear colour from SetUp, so BeginRender has
    // already cleared the back buffer.
    EXPECT_EQ(testsupport::ReadAll(*dev->GetD3DDevice()).PixelArgb(3, 3), 0xFF000000u);
    EXPECT_TRUE(app->EndRender());
    EXPECT_FALSE(app->EndRender()); // no scene open
}
