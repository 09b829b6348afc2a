// An actor's scene played through the story application on the null audio output: the actor fades in at
// the left, speaks a line with a vocal in her colour under her display name, the reader's two clicks
// reveal and then close the line, and the actor fades out and leaves the scene and the stage.
#include "engine/audio/AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/text/hcSystemText.h"
#include "story/app/tesApplication.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N">
<Memory><Variable name="name"><![CDATA[Bob]]></Variable></Memory>
<Story><Chapter name="C"><Page name="P" uid="10"><Scene><Layer name="L" uid="1">
<SystemText name="box" animation="1" speed="1"><Traits><ShowDialogue/></Traits></SystemText>
<SystemText name="who"><Traits><ShowName/></Traits></SystemText>
</Layer></Scene>
<Action type="actor-enter" actor="Alice" location="1" fade="true" wait="true" time="0.5"/>
<Action type="say" who="Alice" phrase="Hi [$name]" vocal="v1"/>
<Action type="actor-leave" actor="Alice" fade="true" wait="true" time="0.5"/>
<Action type="hold"/>
</Page></Chapter>
<Cast><Member id="Alice" name="Alice Liddell" color="#FF8000"><Image name="alice" size="200,400"/></Member></Cast>
</Story></Project>)";

struct ActorsPlay : AudioTest
{
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;

    void SetUp() override
    {
        AudioTest::SetUp();
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<playtest::GameApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        hcXML xml;
        ASSERT_TRUE(xml.Parse(kProject));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &Story()));
        tesProjectManager::Get()->SetCanvasSize({800, 600});

        RegisterBuiltInResourceKinds();
        RegisterResourceKind("Audio", &tesAudio::Create, true);
        const fs::path root = fs::path(dir.File("root"));
        fs::create_directories(root);
        hcAssetManager::Get()->SetRootFolder(root.string());
        fs::copy_file(Tone("v1.wav", 3.0), root / "v1.wav");
        hcXML library("Resources");
        library.AddChild("Audio");
        library.SetString("name", "v1");
        library.SetString("source", "v1.wav");
        library.Leave();
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    }
    void TearDown() override
    {
        if (app) Player()->Stop();
        app.reset();
        hcAssetManager::Destroy();
        hcInputManager::Destroy();
        AudioTest::TearDown();
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    // One frame of the game as the game's window runs it: the scene and the story, then the audio.
    void Frame(float seconds)
    {
        app->Update(seconds);
        clock.Advance(static_cast<uint64_t>(seconds * 1000.0f));
        registry->Update(seconds);
    }
    static void Click() { hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0); }
    hcSystemText* Text(const std::string& name)
    {
        tesObject* wrapper = Story().GetCurrentScene()->FindObject(name);
        return wrapper != nullptr ? dynamic_cast<hcSystemText*>(wrapper->GetEngineObject()) : nullptr;
    }
    bool InTree(const hcObject* object, const hcObject* under)
    {
        for (const hcObject* child : under->GetChildren())
            if (child == object || InTree(object, child)) return true;
        return false;
    }
    std::string Current()
    {
        const tesAction* action = app->GetStoryManager().GetStoryPlayer()->GetRunner().GetCurrentAction();
        return action != nullptr ? action->GetTypeName() : "(none)";
    }
};

} // namespace

TEST_F(ActorsPlay, AnActorEntersSpeaksAndWithdraws)
{
    ASSERT_TRUE(app->PlayFromStart());
    Frame(0);
    tesObject* wrapper = Story().GetCastManager().FindActorOnStage("Alice");
    ASSERT_NE(wrapper, nullptr);
    hcObject* alice = wrapper->GetEngineObject();
    ASSERT_NE(alice, nullptr);
    EXPECT_EQ(wrapper->GetLayer(), Story().GetCurrentScene()->FindLayer("L"));
    EXPECT_EQ(alice->GetPosition(), Vector2(100, 200)) << "at the left of the canvas";
    EXPECT_EQ(alice->GetColor().a, 0.0f);
    EXPECT_EQ(Current(), "actor-enter");
    Frame(0.25f);
    EXPECT_NEAR(alice->GetColor().a, 0.5f, 1e-4f);
    EXPECT_EQ(Current(), "actor-enter") << "holds the story for its time";
    Frame(0.25f);
    Frame(0);
    EXPECT_EQ(alice->GetColor().a, 1.0f);

    // The line: her colour in the box, her display name in the name box, the vocal, the log.
    ASSERT_EQ(Current(), "say");
    ASSERT_NE(Text("box"), nullptr);
    EXPECT_EQ(Text("box")->GetText(), "Hi Bob");
    ASSERT_NE(Text("box")->GetColorOverride(), nullptr);
    EXPECT_EQ(Text("box")->GetColorOverride()->ToString(), "#FF8000");
    EXPECT_EQ(Text("who")->GetText(), "Alice Liddell");
    EXPECT_TRUE(Text("box")->IsVisible() && Text("who")->IsVisible());
    const tesStoryLog::Paragraphs* log = Player()->GetStoryLog().FindPage(10);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->size(), 1u);
    EXPECT_EQ(log->front().name, "Alice Liddell");
    EXPECT_EQ(log->front().phrase, "Hi Bob");
    ASSERT_NE(Stream(0), nullptr);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    Frame(0.1f);
    EXPECT_GT(RecentPeak(0.05), 0.0f) << "the vocal sounds";
    EXPECT_TRUE(Text("box")->IsRevealRunning());

    // First click: all of the line at once, the vocal stops; second click: the boxes go.
    Click();
    EXPECT_FALSE(Text("box")->IsRevealRunning());
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_EQ(Current(), "say");
    Frame(0.05f);
    EXPECT_TRUE(Player()->IsWaitingForReader());
    Click();
    EXPECT_FALSE(Text("box")->IsVisible());
    EXPECT_FALSE(Text("who")->IsVisible());

    // The withdrawal: off the stage and out of the layer at once, the object fades for half a second and
    // then leaves the tree.
    Frame(0);
    ASSERT_EQ(Current(), "actor-leave");
    EXPECT_EQ(Story().GetCastManager().FindActorOnStage("Alice"), nullptr);
    EXPECT_EQ(Story().GetCurrentScene()->FindLayer("L")->GetObjectCount(), 2u);
    EXPECT_TRUE(InTree(alice, app->GetCamera()));
    Frame(0.25f);
    EXPECT_NEAR(alice->GetColor().a, 0.5f, 1e-4f);
    EXPECT_TRUE(InTree(alice, app->GetCamera()));
    Frame(0.25f);
    Frame(0);
    EXPECT_FALSE(InTree(alice, app->GetCamera()));
    EXPECT_EQ(Current(), "hold");
    EXPECT_TRUE(Story().GetCastManager().GetStage().empty());
}
