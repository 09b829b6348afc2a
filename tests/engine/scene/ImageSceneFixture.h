#pragma once
// A root folder in the test's temporary directory with small generated textures defined in the asset
// library, the engine device started off-screen and the built-in object tags registered.
#include "SceneTestSupport.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/graphics/ResourceLoadErrorNotifier.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "platform/gfx/Image.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

namespace scenetest {

struct ImageScene : ::testing::Test
{
    static constexpr gfx::Size kCanvas{96, 64};
    // The screen size; a fixture may set another before SetUp.
    gfx::Size canvas = kCanvas;

    void SetUp() override;
    void TearDown() override;

    // Loads the markup as the scene (cursor on its root element); the root keeps no parent.
    hcObject* Build(const std::string& markup);
    // Writes the picture into the root's textures and defines it in the library as a texture of that name.
    void AddTexture(const std::string& name, const gfx::Image& picture);
    // Clears to opaque black, draws the scene and reads the canvas back.
    void Frame();
    uint32_t At(int x, int y) const { return image.PixelArgb(x, y); }
    bool Logged(const std::string& text) const { return scope->Logged(text); }

    std::filesystem::path root;
    std::unique_ptr<testsupport::EngineDeviceScope> scope;
    std::unique_ptr<hcObject> scene;
    gfx::Image image;
};

// A picture of w x h whose pixel colour the function gives.
gfx::Image MakePicture(int w, int h, const std::function<uint32_t(int x, int y)>& argb);

} // namespace scenetest
