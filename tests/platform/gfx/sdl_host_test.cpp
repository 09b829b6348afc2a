// The runner's host: an SDL2 window with a GL 3.3 core context carries the device. Runs where SDL can
// open a GL window (the offscreen video driver through EGL, or a display); skipped elsewhere.
#include "platform/gfx/Device.h"
#include "platform/gfx/SdlHost.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <string>

namespace {

// Mesa's software driver keeps allocations for the life of the process. Quitting SDL's video would unload
// it, and the leak checker could then no longer name the library those allocations came from, so its
// suppression would not match: keep the driver loaded until exit.
void KeepGlDriversLoaded()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos)
                dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

} // namespace

// The device draws into the window; on a software renderer the window is made without multisampling.
TEST(SdlHost, DeviceDrawsIntoAnSdlWindow)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
    std::string error;
    SDL_Window* window = gfx::CreateSdlWindow("test", gfx::Size{64, 48}, false, &error);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        GTEST_SKIP() << error;
    }
    {
        auto host = gfx::CreateSdlHost(window, &error);
        ASSERT_TRUE(host) << error;
        EXPECT_TRUE(host->HasDefaultFramebuffer());
        auto device = gfx::Device::Create(*host, gfx::DeviceOptions{}, &error);
        ASSERT_TRUE(device) << error;
        const gfx::Size size = host->DrawableSize();
        device->SetViewport(gfx::Rect{0, 0, size.w, size.h});
        device->Clear(true, true, true, 0xFF204060, 1.0f, 0);
        const gfx::Image img = device->ReadPixels(gfx::Rect{0, 0, 4, 4});
        ASSERT_EQ(img.w, 4);
        EXPECT_EQ(img.PixelArgb(1, 1), 0xFF204060u);
        EXPECT_EQ(device->Present(), gfx::Result::Ok);
        if (!device->GetCaps().hardware) {
            EXPECT_EQ(host->Samples(), 0);
            EXPECT_EQ(device->GetCaps().msaa, 0);
        }
        // Without multisampling the window has no depth or stencil buffer; the device makes them aside for
        // a frame that uses them, and the window shows that frame once presented.
        EXPECT_TRUE(device->GetCaps().depthStencil);
        if (host->Samples() == 0) {
            device->Clear(true, true, true, 0xFF608040, 0.5f, 0);
            EXPECT_TRUE(device->DrawsAside());
            EXPECT_EQ(device->Present(), gfx::Result::Ok);
            // The picture the swap put on show is the one in the window's own back buffer.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
            uint8_t shown[4] = {};
            glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, shown);
            EXPECT_EQ(shown[0], 0x60);
            EXPECT_EQ(shown[1], 0x80);
            EXPECT_EQ(shown[2], 0x40);
        }
        KeepGlDriversLoaded();
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(SdlHost, WindowSamplesFollowTheRenderer)
{
    const struct
    {
        const char* renderer;
        int samples;
    } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
                 {"softpipe", 0},
                 {"Software Rasterizer (swrast)", 0},
                 {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", gfx::kHardwareSamples},
                 {"", gfx::kHardwareSamples}};
    for (const auto& c : cases) EXPECT_EQ(gfx::WindowSamples(c.renderer), c.samples) << c.renderer;
}
