#pragma once
// Starting a played novel whose asset root holds one sound and a few plain textures, for the play tests
// that hear and see what the story does.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcXML.h"
#include "story/player/PlaySupport.h"
#include "support/SolidTextures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

namespace playtest {

struct NovelSound
{
    std::string file;  // a sound file to copy into the root as "<name>.wav"
    std::string name;
    std::string kind;  // its "class": "bgm", "effect", ...
};

// Makes root the asset root holding the sound and the plain 16 x 16 textures, starts the game application on
// an off-screen 800 x 600 window and reads the project onto the fitted canvas. Fails the test on the way.
inline void StartNovelWithAssets(const std::filesystem::path& root, const NovelSound& sound,
                                 std::initializer_list<std::pair<const char*, uint32_t>> textures, const char* project,
                                 std::unique_ptr<gfx::SurfaceHost>& window, std::unique_ptr<GameApplication>& app)
{
    RegisterBuiltInResourceKinds();
    RegisterResourceKind("Audio", &tesAudio::Create, true);
    hcAssetManager::Destroy();
    std::filesystem::create_directories(root);
    const std::string soundFile = sound.name + ".wav";
    std::filesystem::copy_file(sound.file, root / soundFile);

    std::string error;
    window = gfx::CreateHeadlessHost({800, 600}, &error);
    ASSERT_TRUE(window) << error;
    app = std::make_unique<GameApplication>();
    ASSERT_TRUE(app->Start(window.get()));
    hcAssetManager::Get()->SetRootFolder(root.string());
    hcXML library("Resources");
    library.AddChild("Audio");
    library.SetString("name", sound.name);
    library.SetString("source", soundFile);
    library.SetString("class", sound.kind);
    library.Leave();
    testsupport::AddSolidTextures(root, library, textures);
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);

    hcXML xml;
    ASSERT_TRUE(xml.Parse(project));
    ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
    tesProjectManager::Get()->SetCanvasSize({800, 600});
    app->FitCanvas();
}

} // namespace playtest
