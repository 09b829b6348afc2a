// Saved games through the real story application, player and save-file provider: a game saved mid-dialogue
// with an actor on stage, music, a moved object and a moved camera comes back whole after play went on to
// another page; the view left behind fades out above it; a game saved before its page's first action ran
// runs that action; the thumbnails show the page without open screens; and starting play again forgets the
// slots.
#include "engine/audio/AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/hcTexture.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcXML.h"
#include "engine/graphics/hcDirectXDevice.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcContainerImage.h"
#include "engine/scene/hcObjectModShake.h"
#include "engine/assets/hcScriptModule.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptContext.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "engine/text/hcTextBase.h"
#include "packaging/SaveGameFile.h"
#include "packaging/tesFileGameStateProvider.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/SurfaceHost.h"
#include "story/app/tesApplication.h"
#include "story/app/tesStoryGameState.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesChapter.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesGameStateDocument.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesScreenPage.h"
#include "story/model/tesStoryLog.h"
#include "story/player/NovelWithAssets.h"
#include "story/player/PlaySupport.h"
#include "story/player/tesStoryPlayer.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Page One: music, a variable and a line of dialogue that waits; then a page that holds. Page Two stops the
// music, sets the variable again and holds over a yellow picture. The cast member is a green block.
const char* const kProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N" uid="777"><Story>
<Cast><Member id="anna" name="Anna" color="#FF8000"><Image name="AnnaPic" texture="Green" size="200,200"/></Member></Cast>
<Chapter name="C">
<Page name="One" uid="10" color="#0000FF"><Scene><Layer name="L" uid="1">
<Image name="Sky" texture="White" position="0,0" size="100,100"/>
<SystemText name="box" size="400,60"><Traits><ShowDialogue/></Traits></SystemText>
<Image name="Gauge" texture="White" position="790,0" size="10,10"><Binding name="level" attribute="scale"/><Connect socket="level" var="gauge"/></Image>
</Layer></Scene>
<Action type="playbgm" name="Theme" volume="0.5"/><Action type="setvar" variable="score" op="=" value="5"/>
<Action type="say" who="anna" phrase="Hello"/><Action type="hold"/></Page>
<Page name="Two" uid="11" color="#000000"><Scene><Layer name="L" uid="1">
<Image name="Wall" texture="Yellow" position="0,0" size="800,600"/></Layer></Scene>
<Action type="stopbgm"/><Action type="setvar" variable="score" op="=" value="9"/><Action type="hold"/></Page>
</Chapter>
<Screens><Screen name="Menu" uid="20"><Scene><Layer name="M" uid="5"><Image name="Panel" texture="Red" position="0,0" size="800,600"/></Layer></Scene>
<Action type="hold"/></Screen></Screens>
</Story></Project>)";

// Keeps each message as "text|caption" instead of showing it, so a test can assert that saving
// raised none.
struct Messages : tesMessageReporter
{
    void ShowMessage(const std::string& text, const std::string& caption) override { shown.push_back(text + "|" + caption); }
    std::vector<std::string> shown;
};

// Pixels whose colour is within a small distance of the RGB colour.
int CountNear(const gfx::Image& image, uint32_t rgb)
{
    int count = 0;
    for (int y = 0; y < image.h; ++y)
        for (int x = 0; x < image.w; ++x) {
            const uint32_t p = image.PixelArgb(x, y);
            // The distance is the sum of the differences in red, green and blue; alpha is ignored.
            // Differences of 8, 8 and 7 make 23 and still count, while 8, 8 and 8 make 24 and do
            // not.
            int distance = 0;
            for (int shift : {16, 8, 0}) distance += std::abs(int((p >> shift) & 0xFF) - int((rgb >> shift) & 0xFF));
            if (distance < 24) ++count;
        }
    return count;
}

// Blue is the background of page One and green the cast member. Yellow fills page Two and red
// fills the Menu screen, so counting one colour tells which of them is in view.
constexpr uint32_t kBlue = 0x0000FF, kGreen = 0x00FF00, kYellow = 0xFFFF00, kRed = 0xFF0000;

// Runs the whole application on top of the audio fixture. The pieces refer to one another by raw
// pointer: the provider uses access and messages, and access uses the story inside app. SetUp
// therefore builds them from app outwards, and TearDown takes them apart in the opposite
// direction.
class SavedGamePlay : public AudioTest
{
protected:
    void SetUp() override
    {
        AudioTest::SetUp();
        root = fs::path(dir.File("novel"));
        playtest::StartNovelWithAssets(
            root, {Tone("Theme.wav", 30.0), "Theme", "bgm"},
            {{"Green", 0xFF00FF00u}, {"White", 0xFFFFFFFFu}, {"Yellow", 0xFFFFFF00u}, {"Red", 0xFFFF0000u}},
            kProject, window, app);
        // A failed ASSERT inside the helper returns only from the helper. Without this check the
        // next lines could use an app that was never created.
        if (HasFatalFailure()) return;
        access = std::make_unique<tesStoryGameState>(&Story());
        provider = new tesFileGameStateProvider(access.get(), &messages, root.string());
        app->GetGameStateManager().SetProvider(provider);
    }
    // The order matters. Play stops and the provider is detached while access still exists, access
    // goes before the app whose story it points to, and the singletons go after the app. The check
    // on app covers a SetUp that stopped early.
    void TearDown() override
    {
        if (app) {
            Player()->Stop();
            app->GetGameStateManager().SetProvider(nullptr);
        }
        access.reset();
        app.reset();
        hcScriptEngineHolder::Destroy();
        tesProjectManager::Destroy();
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    tesPage* Page(uint32_t index) { return Story().GetChapter(0)->GetPage(index); }
    tesScene* Scene() { return Story().GetCurrentScene(); }
    // Looks the object up in the current scene on each call and gives null when the scene or the
    // object is absent. Tests call it again after a page change or a load rather than keeping the
    // pointer, since the scene may have been replaced.
    hcObject* Object(const std::string& name)
    {
        tesObject* wrapper = Scene() != nullptr ? Scene()->FindObject(name) : nullptr;
        return wrapper != nullptr ? wrapper->GetEngineObject() : nullptr;
    }
    // The false argument asks for the variable without creating it, so reading one does not bring
    // it into being, and "(none)" means that it really is absent.
    std::string Variable(const std::string& name)
    {
        ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return v != nullptr ? v->GetText() : "(none)";
    }
    std::string BoxText()
    {
        auto* box = dynamic_cast<hcTextBase*>(Object("box"));
        return box != nullptr ? box->GetText() : "(no box)";
    }
    // Frames of the application with the audio clock moving along.
    void Frames(int count, float seconds = 1.0f / 30)
    {
        // At the default step three frames are a tenth of a second and 33 frames are 1.1 seconds.
        // The audio clock moves by the same amount after each update, so music and story stay in
        // step.
        for (int i = 0; i < count; ++i) {
            app->Update(seconds);
            Run(seconds, seconds);
        }
    }
    // Draws without updating, so taking a picture does not move play on. The view has 480,000
    // pixels; the pixel counts in the tests are to be read against that number.
    gfx::Image Screen()
    {
        app->DrawFrame();
        return hcDirectXDevice::Get()->GetD3DDevice()->ReadPixels({0, 0, 800, 600});
    }
    // Plays page One up to its line, and puts the actor on stage at (500, 300).
    tesObject* PlayToTheLineWithAnActor()
    {
        // Each failure gives null, which the callers assert on, because a helper that returns a
        // value cannot use ASSERT itself.
        if (!app->PlayFromStart()) return nullptr;
        // Enough updates for the music, the variable and the line of dialogue to run; play then
        // waits at the line.
        Frames(3);
        tesCastManager& cast = Story().GetCastManager();
        tesObject* actor = cast.GetActor("anna");
        if (actor == nullptr || !Scene()->AddObject(actor, true)) return nullptr;
        // Adding the actor to the scene is not enough for these tests: the cast manager has to
        // know it by its id too, because FindActorOnStage is how they look for it after a load.
        cast.SetActorOnStage("anna", actor);
        actor->GetEngineObject()->SetPositionXY(500, 300);
        return actor;
    }

    fs::path root;
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<playtest::GameApplication> app;
    std::unique_ptr<tesStoryGameState> access;
    // The same object that was given to the game state manager, kept for direct questions such as
    // HasState. A test that installs another provider must point this at the new one.
    tesFileGameStateProvider* provider = nullptr;
    Messages messages;
};

} // namespace

TEST_F(SavedGamePlay, ALoadedGameComesBackWholeAfterPlayWentOn)
{
    tesObject* actor = PlayToTheLineWithAnActor();
    ASSERT_NE(actor, nullptr);
    // The uid is kept as a number, because the actor itself may not outlive the page change.
    const int32_t actorUid = actor->GetUID();
    ASSERT_EQ(BoxText(), "Hello");
    ASSERT_TRUE(tesAudioManager::Get()->GetMusicState().playing);
    // The project places Sky at 0,0, so finding it at 120,40 later proves that the position came
    // from the saved game and not from the page's own layout.
    Object("Sky")->SetPositionXY(120, 40);
    // Saved mid-shake: the pivot is displaced, the shake's element keeps where it rests.
    const Vector2 restingPivot = Object("Sky")->GetPivot();
    Object("Sky")->AddModifier(new hcObjectModShake(30.0f, 5.0f, true, true), false, true);
    // The shake's offsets are random and can come out 0 in a frame: play until one displaces it.
    for (int frame = 0; frame < 50 && Object("Sky")->GetPivot() == restingPivot; ++frame) Frames(1);
    ASSERT_NE(Object("Sky")->GetPivot(), restingPivot);
    hcObject* camera = app->GetCamera();
    camera->SetPositionXY(450, 320);
    camera->SetScale(1.5f);
    ASSERT_TRUE(app->GetGameStateManager().Save(3, ""));
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(fs::exists(root / "Save" / "Save3.sav"));

    // Play moves on: another page, other variables, no music, the camera back at rest.
    Player()->ChangePage(Page(1), true);
    Frames(3);
    // These checks make sure that play has really moved away from the saved state. Without them
    // the comparisons after the load could pass on values that had never changed.
    ASSERT_EQ(Player()->GetCurrentPage(), Page(1));
    ASSERT_EQ(Variable("score"), "9");
    ASSERT_FALSE(tesAudioManager::Get()->GetMusicState().playing);
    ASSERT_EQ(Story().GetCastManager().FindActorOnStage("anna"), nullptr);
    // This variable is created after the save. It has to be gone after the load, which shows that
    // the saved memory replaces the current one instead of being merged into it.
    tesProjectManager::Get()->GetGameMemory()->GetVariable("later", true)->SetString("1");

    ASSERT_TRUE(app->GetGameStateManager().Load(3));
    // No frame has run since the load, so all values up to the next call of Frames come from the
    // restore itself and not from actions played again.
    EXPECT_EQ(Player()->GetCurrentPage(), Page(0));
    EXPECT_EQ(Variable("score"), "5");
    EXPECT_EQ(Variable("later"), "(none)");
    ASSERT_NE(Object("Sky"), nullptr);
    EXPECT_EQ(Object("Sky")->GetPosition(), Vector2(120, 40)) << "the scene's run-time state";
    EXPECT_EQ(Object("Sky")->GetPivot(), restingPivot) << "a shake is not carried over; its object comes back at rest";
    EXPECT_FALSE(Object("Sky")->HasModifier("shake"));
    tesObject* back = Story().GetCastManager().FindActorOnStage("anna");
    ASSERT_NE(back, nullptr) << "the actor on stage";
    EXPECT_EQ(back->GetUID(), actorUid);
    // The actor must be attached to the layer of the restored scene, not merely exist in the cast
    // manager.
    EXPECT_EQ(back->GetLayer(), Scene()->FindLayer("L"));
    ASSERT_NE(back->GetEngineObject(), nullptr);
    EXPECT_EQ(back->GetEngineObject()->GetPosition(), Vector2(500, 300));
    EXPECT_EQ(camera->GetPosition(), Vector2(450, 320));
    EXPECT_FLOAT_EQ(camera->GetScale(), 1.5f);
    // The story log goes back as well: page One, uid 10, is in it, while page Two, uid 11, was
    // visited only after the save and has to disappear.
    ASSERT_NE(Player()->GetStoryLog().FindPage(10), nullptr);
    EXPECT_EQ(Player()->GetStoryLog().FindPage(11), nullptr);

    // The line is shown again and waits for the reader; the music plays again.
    Frames(3);
    EXPECT_EQ(BoxText(), "Hello");
    EXPECT_EQ(Player()->GetCurrentPage(), Page(0));
    const tesMusicState& music = tesAudioManager::Get()->GetMusicState();
    EXPECT_TRUE(music.playing);
    EXPECT_EQ(music.assetName, "Theme");
    EXPECT_FLOAT_EQ(music.volume, 0.5f);
    // The state could claim that music is playing while nothing is heard, so the output itself
    // must have a measurable peak.
    EXPECT_GT(RecentPeak(0.05), 0.02f);
}

TEST_F(SavedGamePlay, TheViewLeftBehindFadesOutAboveTheRestoredPage)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    ASSERT_TRUE(app->GetGameStateManager().Save(1, "Before the wall"));
    Player()->ChangePage(Page(1), true);
    Frames(2);
    // 400,000 of 480,000 pixels is five sixths of the view, more than anything but the
    // page-filling wall could give.
    ASSERT_GT(CountNear(Screen(), kYellow), 400000) << "page Two fills the view";

    ASSERT_TRUE(app->GetGameStateManager().Load(1));
    hcObject* camera = app->GetCamera();
    // The snapshot is looked for right after the load, before any update could move the fade
    // along.
    auto* snapshot = dynamic_cast<hcContainerImage*>(camera->GetChildren().back());
    ASSERT_NE(snapshot, nullptr) << "the snapshot is the camera's last child";
    EXPECT_TRUE(snapshot->IsFrozen());
    EXPECT_EQ(snapshot->GetChildCount(), 0u) << "the view's objects went back to the camera";
    // An update of zero seconds runs the application once without letting time pass, so the old
    // view should still be at full strength.
    app->Update(0);
    EXPECT_GT(CountNear(Screen(), kYellow), 400000) << "at first the old view covers the restored page";

    Frames(33); // a little over a second
    const auto& children = camera->GetChildren();
    // The snapshot may have been deleted by now, so its pointer is only compared with the children
    // and not followed.
    EXPECT_EQ(std::count(children.begin(), children.end(), static_cast<hcObject*>(snapshot)), 0);
    const gfx::Image shown = Screen();
    EXPECT_EQ(CountNear(shown, kYellow), 0);
    EXPECT_GT(CountNear(shown, kBlue), 100000);
    // The actor covers 200 x 200 = 40,000 pixels, and the threshold leaves some room for blending
    // at the edges.
    EXPECT_GT(CountNear(shown, kGreen), 30000) << "the actor stands on the restored page";
}

TEST_F(SavedGamePlay, ALoadShowsItsPageWithoutThePagesOwnTransition)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    ASSERT_TRUE(app->GetGameStateManager().Save(1, ""));
    Player()->ChangePage(Page(1), true);
    Frames(2);
    // Page One gets a transition of its own: entering it in play runs it, a load does not.
    hcXML transition;
    // The transition is added after the save, directly on the page in memory, so both ways of
    // entering page One below meet the same settings.
    ASSERT_TRUE(transition.Parse(R"(<Transition type="cross" time="1"/>)"));
    ASSERT_TRUE(Page(0)->GetTransitionSettings().Load(&transition));
    Page(0)->SetHasTransition(true);

    ASSERT_TRUE(app->GetGameStateManager().Load(1));
    EXPECT_FALSE(app->GetTransitionRenderer().IsRunning()) << "the load's fade is the only way in";
    // The counter-check: entering the same page in ordinary play does start the transition.
    // Without it, the check above would also pass if the transition had never been set up
    // properly.
    Player()->ChangePage(Page(0), true);
    EXPECT_TRUE(app->GetTransitionRenderer().IsRunning());
}

// Saved in the frame after a page change, before the new page's first action ran: the restored game runs
// that action (page Two stops the music) instead of passing it.
TEST_F(SavedGamePlay, AGameSavedBeforeThePagesFirstActionRunsItWhenLoaded)
{
    ASSERT_TRUE(app->PlayFromStart());
    Frames(3);
    ASSERT_TRUE(tesAudioManager::Get()->GetMusicState().playing);
    Player()->ChangePage(Page(1), true);
    // No frame runs between the page change and the save, so the page is already Two while the
    // music still plays and the score is still 5.
    ASSERT_TRUE(app->GetGameStateManager().Save(1, ""));
    // Lets page Two run both of its actions, so that the load has something to undo.
    Frames(2);
    ASSERT_FALSE(tesAudioManager::Get()->GetMusicState().playing);
    ASSERT_EQ(Variable("score"), "9");

    ASSERT_TRUE(app->GetGameStateManager().Load(1));
    EXPECT_EQ(Variable("score"), "5");
    EXPECT_TRUE(tesAudioManager::Get()->GetMusicState().playing) << "the music of the moment of saving";
    // The first actions of page Two must run again from the restored position. If the load had put
    // play behind them, the music would go on and the score would stay at 5.
    Frames(2);
    EXPECT_FALSE(tesAudioManager::Get()->GetMusicState().playing);
    EXPECT_EQ(Variable("score"), "9");
}

TEST_F(SavedGamePlay, ThumbnailsShowThePageWithoutOpenScreens)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    tesScreenPage* menu = Story().GetScreens().front();
    // The screen's red panel is as large as the page, so if it were left in the thumbnail, hardly
    // any other colour could show.
    ASSERT_TRUE(Story().OpenScreen(menu));
    Frames(2);
    ASSERT_GT(CountNear(Screen(), kRed), 400000) << "the open screen covers the view";
    hcObject* screens = Story().GetScreensRoot();
    ASSERT_NE(screens, nullptr);

    ASSERT_TRUE(app->GetGameStateManager().Save(2, ""));
    // The picture is taken with the screens hidden. They must be visible again when Save returns,
    // or the player would lose the open menu.
    EXPECT_TRUE(screens->IsVisible()) << "shown again after the picture";
    savegame::Content content;
    ASSERT_TRUE(savegame::Read((root / "Save" / "Save2.sav").string(), content));
    struct Picture
    {
        const gfx::Image& image;
        int w, h;
    };
    // The two thumbnails have different proportions, and the square one squeezes the 800 x 600
    // page. The checks below therefore use shares of the area, which such scaling leaves
    // unchanged.
    for (const Picture& p : {Picture{content.large, 256, 256}, Picture{content.small, 80, 60}}) {
        SCOPED_TRACE(p.w);
        ASSERT_EQ(p.image.w, p.w);
        ASSERT_EQ(p.image.h, p.h);
        const int area = p.w * p.h;
        EXPECT_EQ(CountNear(p.image, kRed), 0);
        // The actor's 200 x 200 block on the 800 x 600 page, over the blue background.
        EXPECT_NEAR(CountNear(p.image, kGreen), area / 12, area / 40);
        EXPECT_GT(CountNear(p.image, kBlue), area / 2);
        // Upright: the white 100 x 100 picture at the page's top left is at the thumbnail's top left.
        EXPECT_EQ(p.image.PixelArgb(1, 1) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(p.image.PixelArgb(1, p.h - 2) & 0xFFFFFF, kBlue);
    }
    // Saving also registers the small picture's texture under a name made from the slot number,
    // and its hardware texture has to exist already.
    hcTexture* texture = hcAssetManager::Get()->FindNamedTexture(tesFileGameStateProvider::ThumbnailName(2));
    ASSERT_NE(texture, nullptr);
    EXPECT_NE(texture->GetHardwareTexture(), nullptr);
    EXPECT_GT(CountNear(Screen(), kRed), 400000) << "the screen is still open and shown";
}

TEST_F(SavedGamePlay, StartingPlayForgetsTheSlots)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    ASSERT_TRUE(app->GetGameStateManager().Save(3, ""));
    ASSERT_TRUE(provider->HasState(3));
    Player()->Stop();
    // Slot 3 was filled a moment ago, so this refusal comes from play being stopped and not from
    // an empty slot.
    EXPECT_FALSE(app->GetGameStateManager().Load(3)) << "nothing plays";

    ASSERT_TRUE(app->PlayFromStart());
    // In the provider's default mode the slots belong to one run of play: starting again empties
    // them although the file is still on disk.
    EXPECT_FALSE(provider->HasState(3));
    EXPECT_FALSE(app->GetGameStateManager().Load(3));
    EXPECT_TRUE(fs::exists(root / "Save" / "Save3.sav")) << "the file stays; the editor never reads it";

    // The runner's slots are its files: they stay when play starts.
    auto* runner = new tesFileGameStateProvider(access.get(), &messages, root.string(), tesFileGameStateProvider::Mode::kRunner);
    app->GetGameStateManager().SetProvider(runner);
    // Keeps the fixture's pointer on the provider that is now installed.
    provider = runner;
    Frames(3);
    ASSERT_TRUE(app->GetGameStateManager().Save(4, ""));
    Player()->Stop();
    ASSERT_TRUE(app->PlayFromStart());
    EXPECT_TRUE(runner->HasState(4));
}

// Gauge has its scale bound to a socket that is connected to the variable "gauge". The test checks
// two things after a load: the scale matches the saved value, and the connection still works.
TEST_F(SavedGamePlay, ObjectsBackFromThePageFollowTheRestoredVariables)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    tesGameMemoryManager* memory = tesProjectManager::Get()->GetGameMemory();
    memory->GetVariable("gauge", true)->SetNumber(2);
    // No frame runs in between: setting the variable changes the scale at once.
    ASSERT_FLOAT_EQ(Object("Gauge")->GetScale(), 2.0f);
    // The gauge comes back with the restored page and follows the variables again.
    ASSERT_TRUE(app->GetGameStateManager().Save(5, ""));
    Player()->ChangePage(Page(1), true);
    Frames(2);
    // Changed while page Two is shown, where there is no Gauge. After the load the scale must be
    // the saved 2, not this 7.
    memory->GetVariable("gauge", true)->SetNumber(7);

    ASSERT_TRUE(app->GetGameStateManager().Load(5));
    ASSERT_NE(Object("Gauge"), nullptr);
    EXPECT_FLOAT_EQ(Object("Gauge")->GetScale(), 2.0f);
    // Looked up without creating it, because the load has to have brought the variable back. The
    // new value then shows that the restored object listens to this variable and did not merely
    // receive its old scale.
    memory->GetVariable("gauge", false)->SetNumber(3);
    EXPECT_FLOAT_EQ(Object("Gauge")->GetScale(), 3.0f);
}

TEST_F(SavedGamePlay, ALoadCreatesTheRestoredObjectsOnce)
{
    InstallScriptApi();
    auto* host = new tesAngelScriptEngine();
    hcScriptEngineHolder::Get()->SetEngine(host);
    auto* module = new hcScriptModule();
    module->SetName("counts");
    // The counter is a global of the script module, so it adds up over page changes and loads for
    // as long as the module keeps its state.
    module->SetBody("int created = 0;\n"
                    "void event_Sky_OnCreate(Object@ sender) { created++; }\n"
                    "int Created() { return created; }\n");
    host->AddModule(module, true);
    // Reads the script counter by running Created() in a context of its own. Any failure gives -1,
    // which cannot be mistaken for a count and is caught by the first check on atStart.
    auto created = [host] {
        tesAngelScriptEvent probe;
        probe.SetDeclaration("int Created()");
        if (!probe.Bind()) return -1;
        std::unique_ptr<hcScriptContext> context(host->CreateContext());
        if (context->Prepare(&probe) < 0 || !RunScriptContext(&probe, context.get())) return -1;
        return static_cast<int>(context->GetReturnDWord());
    };

    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr); // builds the scripts
    // The handler comes after the build, as the project's event table would give it.
    host->SetEventHandler(13, "Sky", "void event_Sky_OnCreate(Object@)");
    // Sky existed before its handler was set, so it has to be bound again to pick the handler up.
    Scene()->FindObject("Sky")->BindScripts();
    // Only the difference from this number is checked later, so it does not matter whether binding
    // has already run the handler.
    const int atStart = created();
    ASSERT_GE(atStart, 0);
    ASSERT_TRUE(app->GetGameStateManager().Save(6, ""));
    Player()->ChangePage(Page(1), true);
    Frames(2);
    // Page Two has no Sky, so the page change must leave the counter alone, and the increase after
    // the load belongs to the load only.
    ASSERT_EQ(created(), atStart);
    ASSERT_TRUE(app->GetGameStateManager().Load(6));
    EXPECT_EQ(created(), atStart + 1) << "once, for the restored scene";
}

TEST_F(SavedGamePlay, ABrokenSavedGameIsRefusedAndLeavesNoPictureBehind)
{
    ASSERT_NE(PlayToTheLineWithAnActor(), nullptr);
    Player()->ChangePage(Page(1), true);
    Frames(2);
    const size_t children = app->GetCamera()->GetChildCount();
    // The first document names a page that does not exist, so play stays on page Two. The other
    // two name real pages but have no Scene, so they fail after the page change: uid 11 is page
    // Two again, and uid 10 moves play to page One.
    const struct
    {
        const char* document;
        uint32_t pageAfter; // the page change has happened once the saved page was found
    } cases[] = {
        {R"(<TessivoState slot="7" page-uid="99"><Scene/></TessivoState>)", 1},
        {R"(<TessivoState slot="7" page-uid="11"><Title>Saved game #7</Title></TessivoState>)", 1},
        {R"(<TessivoState slot="7" page-uid="10"><Memory/></TessivoState>)", 0},
    };
    // The cases share one running game without a reset, so their order counts. The document with
    // the unknown page expects the page that was current before it, and would find page One if it
    // came after the last case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        hcXML document;
        ASSERT_TRUE(document.Parse(c.document));
        // Restore is called on the parsed document directly, so neither the save file nor the
        // provider takes part in the refusal.
        EXPECT_FALSE(tesGameStateDocument::Restore(*access, document));
        EXPECT_EQ(Player()->GetCurrentPage(), Page(c.pageAfter));
        EXPECT_EQ(app->GetCamera()->GetChildCount(), children) << "no fade picture attached";
        // A refused load must not end the game: play goes on from the page it has reached.
        EXPECT_TRUE(Player()->IsPlaying());
    }
}
