// What a page shows of the running story without a script, through the real story application, player and
// save-file provider: a system text follows its variable, a backlog text the story log (also when a saved
// game brings an older log back), a caption and a thumbnail the saved game of their slot, and a marker the
// reader's turn. While editing each shows what the author put there, or the editor's placeholder picture.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/tesTraitGameStateThumbnail.h"
#include "engine/text/hcTextBase.h"
#include "packaging/tesFileGameStateProvider.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesChapter.h"
#include "story/model/tesObject.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/player/PlaySupport.h"
#include "story/player/tesStoryPlayer.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A black page with a green quarter at the top left, its texts at the top right, two lines of dialogue, and
// in the bottom right corner the thumbnail of slot 2.
const char* const kProject = R"xml(<Project type="Tessivo Visual Novel" version="1.5" name="N" uid="55"><Story>
<Cast><Member id="anna" name="Anna"/></Cast>
<Chapter name="C"><Page name="One" uid="10" color="#000000"><Scene><Layer name="L" uid="1">
<Image name="Field" texture="Green" position="0,0" size="400,300"/>
<SystemText position="420,20" name="box" size="400,60"><Traits><ShowDialogue/></Traits></SystemText>
<SystemText position="420,20" name="score" text="Score [$score]"/>
<SystemText position="420,20" name="log" text="(log)"><Traits><ShowLog/></Traits></SystemText>
<SystemText position="420,20" name="caption" text="(caption)"><Traits><GameStateInfo slot="2" hide="true"/></Traits></SystemText>
<SystemText position="420,20" name="marker" text="&gt;&gt;"><Traits><ShowOnWait/></Traits></SystemText>
<Image name="thumb" texture="Green" position="600,450" size="200,150"><Traits><GameStateThumbnail slot="2" hide="true"/></Traits></Image>
</Layer></Scene>
<Action type="setvar" variable="score" op="=" value="10"/>
<Action type="say" who="anna" phrase="Hello"/><Action type="say" who="anna" phrase="Again"/><Action type="hold"/></Page>
</Chapter></Story></Project>)xml";

constexpr uint32_t kGreen = 0xFF00FF00u, kRed = 0xFFFF0000u;

gfx::Image Plain(uint32_t argb)
{
    gfx::Image picture;
    picture.w = picture.h = 16;
    picture.rgba.resize(16 * 16 * 4);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) picture.SetPixelArgb(x, y, argb);
    return picture;
}

struct StoryStateDisplay : ::testing::Test
{
    fs::path root;
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;
    std::unique_ptr<tesStoryGameState> access;

    void SetUp() override
    {
        RegisterBuiltInResourceKinds();
        hcAssetManager::Destroy();
        root = fs::temp_directory_path() / "story-state";
        fs::create_directories(root);
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        hcAssetManager::Get()->SetRootFolder(root.string());
        const std::vector<uint8_t> green = gfx::EncodePng(Plain(kGreen));
        std::ofstream(root / "Green.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(green.data()), std::streamsize(green.size()));
        hcXML library("Resources");
        library.AddChild("Texture");
        library.SetString("name", "Green");
        library.SetString("source", "Green.png");
        library.Leave();
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
        // The editor's placeholder picture is red.
        const std::vector<uint8_t> red = gfx::EncodePng(Plain(kRed));
        auto* placeholder = new hcTexture("thumbnail.jpg");
        ASSERT_TRUE(placeholder->LoadSourceFromMemory(red.data(), static_cast<uint32_t>(red.size())));
        SetThumbnailPlaceholder(placeholder);

        hcXML xml;
        ASSERT_TRUE(xml.Parse(kProject));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &Story()));
        tesProjectManager::Get()->SetCanvasSize({800, 600});
        app->FitCanvas();
        access = std::make_unique<tesStoryGameState>(&Story());
        app->GetGameStateManager().SetProvider(new tesFileGameStateProvider(access.get(), nullptr, root.string()));
    }
    void TearDown() override
    {
        if (app) {
            Story().GetStoryPlayer()->Stop();
            app->GetGameStateManager().SetProvider(nullptr);
        }
        access.reset();
        app.reset();
        ReleaseThumbnailPlaceholder();
        tesProjectManager::Destroy();
        hcAssetManager::Destroy();
        fs::remove_all(root);
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    hcObject* Object(const std::string& name)
    {
        tesScene* scene = Story().GetCurrentScene();
        tesObject* wrapper = scene != nullptr ? scene->FindObject(name) : nullptr;
        return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    }
    std::string Text(const std::string& name)
    {
        auto* text = dynamic_cast<hcTextBase*>(Object(name));
        return text != nullptr ? text->GetDisplayedText() : "(no text)";
    }
    bool Visible(const std::string& name) { return Object(name) != nullptr && Object(name)->IsVisible(); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) app->Update(1.0f / 30);
    }
    static void Click()
    {
        hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
        hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    }
    // Pixels of the colour in the thumbnail's corner of the view.
    int CornerPixels(uint32_t argb)
    {
        app->DrawFrame();
        const gfx::Image view = hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels({0, 0, 800, 600});
        int count = 0;
        for (int y = 460; y < 590; ++y)
            for (int x = 610; x < 790; ++x) {
                const uint32_t p = view.PixelArgb(x, y);
                int distance = 0;
                for (int shift : {16, 8, 0}) distance += std::abs(int((p >> shift) & 0xFF) - int((argb >> shift) & 0xFF));
                if (distance < 24) ++count;
            }
        return count;
    }
    void ExpectEditingPlaceholders(const char* when)
    {
        EXPECT_EQ(Text("log"), "(log)") << when;
        EXPECT_EQ(Text("caption"), "(caption)") << when;
        EXPECT_TRUE(Visible("caption")) << when;
        EXPECT_TRUE(Visible("marker")) << when;
        EXPECT_EQ(Text("score"), "Score [#FFE000][$score][/#]") << when;
        EXPECT_GT(CornerPixels(kRed), 15000) << when << ": the placeholder picture";
    }
};

} // namespace

TEST_F(StoryStateDisplay, LiveDuringPlayPlaceholdersWhileEditing)
{
    Story().SelectPage(Story().GetChapter(0)->GetPage(0), nullptr);
    Frames(1);
    ExpectEditingPlaceholders("before play");

    ASSERT_TRUE(app->PlayFromStart());
    Frames(3);
    EXPECT_EQ(Text("box"), "Hello");
    EXPECT_EQ(Text("score"), "Score 10");
    EXPECT_EQ(Text("log"), "Anna: Hello\n\n");
    EXPECT_TRUE(Visible("marker")) << "the story waits for the reader";
    EXPECT_FALSE(Visible("caption")) << "slot 2 holds no save";
    EXPECT_EQ(Text("caption"), "");
    EXPECT_FALSE(Visible("thumb"));
    EXPECT_EQ(CornerPixels(kGreen), 0);

    ASSERT_TRUE(app->GetGameStateManager().Save(2, "At the gate"));
    EXPECT_TRUE(Visible("caption"));
    EXPECT_EQ(Text("caption"), "At the gate");
    EXPECT_TRUE(Visible("thumb"));
    // The thumbnail is the page in miniature: its green quarter fills a quarter of the corner.
    const int green = CornerPixels(kGreen);
    EXPECT_GT(green, 4500);
    EXPECT_LT(green, 7500);
    EXPECT_EQ(CornerPixels(kRed), 0);

    Click();
    Frames(2);
    EXPECT_EQ(Text("log"), "Anna: Hello\n\nAnna: Again\n\n");
    // The saved game brings its log back, and the backlog shows it at once.
    ASSERT_TRUE(app->GetGameStateManager().Load(2));
    EXPECT_EQ(Text("log"), "Anna: Hello\n\n");
    // The scene comes back as it was saved, and its caption shows the save from its first frame on.
    Frames(1);
    EXPECT_EQ(Text("caption"), "At the gate");

    // The editor goes back to the page.
    Story().GetStoryPlayer()->Stop();
    Story().SelectPage(Story().GetChapter(0)->GetPage(0), nullptr);
    Frames(1);
    ExpectEditingPlaceholders("after play");
}
