// Scene objects as a reader meets them in the runner: a faded container whose child is destroyed while the
// container is resized, its behind-parent child fading with it; a button inside a scrolled canvas that is
// clicked where it is drawn; and the large saved-game thumbnail of a canvas smaller than it.
#include "InProcessRunner.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/script/ASVariant.h"
#include "platform/gfx/Device.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Canvas 160 x 120. "fading": half opaque, resized from 40 to 60 px wide over a second while its child
// "doomed" is destroyed after 0.2 s; "behind" is drawn behind it. "list": an 80 px canvas scrolled by 60
// holding the button "pick" at content x 80, so drawn at x 20 to 40.
const char* const kNovel =
    R"(<Project type="Tessivo Visual Novel" version="1.5" name="Objects"><Settings canvas-size="160,120"/>)"
    R"(<Story><Chapter name="One"><Page name="Only" uid="2001"><Scene><Layer name="Stage">)"
    R"(<SmartCanvas name="fading" size="40,40" opacity="0.5"><Behaviour type="resize" start="40,40" end="60,40" time="1"/>)"
    R"(<Image name="doomed" size="10,10"><Behaviour type="destroy" time="0.2"/></Image>)"
    R"(<Image name="behind" position="20,0" size="10,10" behind-parent="true"/></SmartCanvas>)"
    R"(<ScrollCanvas name="list" position="0,60" size="80,40" relative="false" scroll-position="60,0">)"
    R"(<Button name="pick" position="80,0" size="20,20" action="setvar" variable="picked" op="+" value="1">)"
    R"(<Default><Image/></Default></Button></ScrollCanvas>)"
    R"(<SystemText name="Line" font="DejaVu Sans" position="0,100" size="160,20"><Traits><ShowDialogue/></Traits></SystemText>)"
    R"(</Layer></Scene><Action type="say" phrase="Look."/><Action type="say" phrase="Again."/>)"
    R"(<Action type="say" phrase="Once more."/></Page></Chapter></Story></Project>)";

hcObject* SceneObject(RunnerApplication& app, const std::string& name)
{
    tesScene* scene = app.GetStoryManager().GetCurrentScene();
    tesObject* wrapper = scene != nullptr ? scene->FindObject(name) : nullptr;
    return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
}

void Click(const gfx::Vec4& at)
{
    const int x = int(std::lround(at.x)), y = int(std::lround(at.y));
    hcInputManager* input = hcInputManager::Get();
    input->DispatchEvent(hcInputManager::kMouseMove, x, y);
    input->DispatchEvent(hcInputManager::kLeftDown, x, y);
    input->DispatchEvent(hcInputManager::kLeftUp, x, y);
}

std::string Picked()
{
    ASVariant* picked = tesProjectManager::Get()->GetGameMemory()->GetVariable("picked", false);
    return picked != nullptr ? picked->GetText() : "";
}

} // namespace

TEST(RunnerSceneObjects, FadedContainersScrolledButtonsAndTheThumbnailOfASmallCanvas)
{
    const fs::path folder = fs::temp_directory_path() / ("tessivo-runner-objects-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "Assets");
    std::ofstream(folder / "Objects.tes", std::ios::binary) << kNovel;

    runnertest::PlayInProcess((folder / "Objects.tes").string(), (folder / "Runner").string(), [](RunnerApplication& app) {
        // Each frame drawn, so the faded container draws through its picture while it is resized.
        for (int frame = 0; frame < 72; ++frame) {
            app.FixedFrame(1.0f / 60.0f);
            app.DrawFrame();
        }
        ASSERT_TRUE(app.IsStoryPlaying());
        hcObject* fading = SceneObject(app, "fading");
        ASSERT_NE(fading, nullptr);
        EXPECT_EQ(fading->GetSize(), Vector2(60, 40));
        EXPECT_EQ(fading->FindChild("doomed"), nullptr);
        const gfx::Image view = hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels({0, 0, 160, 120});
        const uint32_t page = view.PixelArgb(150, 5) & 0xFFFFFF; // the page's own colour on that row
        EXPECT_EQ(view.PixelArgb(5, 5) & 0xFFFFFF, page) << "the destroyed child is gone";
        const int half = (255 + int(page & 0xFF)) / 2;
        EXPECT_NEAR(int(view.PixelArgb(25, 5) & 0xFF), half, 3) << "the behind-parent child fades with the rest";

        // Clicked where the button would be without the scroll (outside the canvas): not the button (the
        // click goes on to the story); where it is drawn: its event.
        hcObject* list = SceneObject(app, "list");
        ASSERT_NE(list, nullptr);
        Click(gfx::Vec2Transform({90, 10}, list->GetWorldMatrix()));
        app.FixedFrame(1.0f / 60.0f);
        EXPECT_EQ(Picked(), "");
        Click(gfx::Vec2Transform({30, 10}, list->GetWorldMatrix()));
        app.FixedFrame(1.0f / 60.0f);
        EXPECT_EQ(Picked(), "1");

        // The canvas is smaller than the large thumbnail: it is made all the same, at its full size.
        ASSERT_TRUE(app.GetGameStateManager().Save(1, "small"));
        hcTexture* thumbnail = hcAssetManager::Get()->FindNamedTexture("GameStateThumbnail#1");
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->GetContentSize(), (hcPoint{256, 256}));
    });
    fs::remove_all(folder);
}
