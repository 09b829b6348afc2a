#pragma once
// A root folder in the test's temporary directory holding the fixture library (tests/fixtures/assets) under
// "Assets/", with its pictures written as PNG files, and the engine's device started off-screen.
#include "AssetTestSupport.h"

#include "engine/assets/hcTexture.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"
#include "support/HeadlessDevice.h"
#include "support/TestPaths.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

namespace assettest {

inline gfx::Image Pattern(int w, int h, uint32_t seed) { return testsupport::Pattern(w, h, seed); }

inline void WritePng(const std::filesystem::path& path, const gfx::Image& image)
{
    const std::vector<uint8_t> png = gfx::EncodePng(image);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct LibraryTest : ::testing::Test
{
    static constexpr gfx::Size kCanvas{32, 32};

    void SetUp() override
    {
        RegisterKinds();
        root = std::filesystem::path(::testing::TempDir()) / ("tessivo_assets_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        const std::filesystem::path assets = root / "Assets";
        std::filesystem::create_directories(assets / "Textures");
        std::filesystem::copy(std::filesystem::path(TESSIVO_FIXTURES_DIR) / "assets", assets,
                              std::filesystem::copy_options::recursive);
        WritePng(assets / "Textures" / "sky.png", Pattern(8, 6, 1));
        WritePng(assets / "Textures" / "hero.png", Pattern(5, 7, 2));
        WritePng(assets / "Textures" / "sheet.png", Pattern(48, 32, 3));
        std::ofstream(assets / "Textures" / "corrupt.png", std::ios::binary) << "\x89PNG\r\n\x1a\nnot really";

        scope = std::make_unique<testsupport::EngineDeviceScope>(kCanvas);
        ASSERT_TRUE(scope->Ok());
        hcAssetManager::Destroy();
        manager = hcAssetManager::Get();
        manager->SetRootFolder(root.string());
    }

    void TearDown() override
    {
        // Textures go before the device that made them.
        hcAssetManager::Destroy();
        ResourceLoadErrorNotifier::Destroy();
        scope.reset();
        std::filesystem::remove_all(root);
    }

    bool Logged(const std::string& text) const { return scope->Logged(text); }

    // Draws the texture over the whole canvas and reads the canvas back.
    gfx::Image DrawAndRead(hcTexture* texture)
    {
        gfx::Device& d = *scope->Device();
        testsupport::SetCanvasTransforms(d, kCanvas);
        testsupport::SetEngineDefaults(d);
        d.Clear(true, true, true, 0xFF000000, 1.0f, 0);
        d.SetTexture(0, texture->GetD3DTexture());
        // A buffer of this device's own: the scratch buffers of the support helper outlive a device.
        std::unique_ptr<gfx::VertexBuffer> buffer;
        EXPECT_EQ(d.CreateVertexBuffer(4, buffer), gfx::Result::Ok);
        const auto quad = testsupport::Quad(0, 0, float(texture->GetContentSize().x), float(texture->GetContentSize().y),
                                            0xFFFFFFFF);
        std::copy(quad.begin(), quad.end(), buffer->Lock());
        buffer->Unlock();
        d.SetVertexBuffer(buffer.get());
        d.DrawPrimitive(gfx::Prim::TriFan, 0, 2);
        d.SetVertexBuffer(nullptr);
        d.SetTexture(0, nullptr);
        return testsupport::ReadAll(d);
    }

    // How many pixels of the drawn picture differ from the image (where both cover the canvas).
    int Differences(const gfx::Image& drawn, const gfx::Image& expected)
    {
        int count = 0;
        for (int y = 0; y < std::min(expected.h, drawn.h); ++y)
            for (int x = 0; x < std::min(expected.w, drawn.w); ++x) count += drawn.PixelArgb(x, y) != expected.PixelArgb(x, y);
        return count;
    }

    std::filesystem::path root;
    std::unique_ptr<testsupport::EngineDeviceScope> scope;
    hcAssetManager* manager = nullptr;
};

} // namespace assettest
