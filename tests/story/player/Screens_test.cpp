// Screens during play on the story application: opening over the page with the show effect, the screen's
// actions running while the page's wait, closing through a request with the hide effect, exclusive screens,
// raising a screen that is open below the top, the runner's frame of a closed screen, and what a screen
// leaves of the page beneath it (its global layer's objects, the actors on its stage).
#include "engine/assets/hcScriptModule.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/tesActionEvent.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/tesButton.h"
#include "engine/script/ASVariant.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "engine/script/tesAngelScriptContext.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/actions/tesActActor.h"
#include "story/actions/tesActDialogue.h"
#include "story/actions/tesStoryContextStack.h"
#include "story/app/tesApplication.h"
#include "story/model/tesCastManager.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesScreenPage.h"
#include "story/player/tesStoryPlayer.h"
#include "PlaySupport.h"
#include "support/HeadlessDevice.h"
#include "script/ScriptApi.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const char* const kScreensProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Chapter name="C"><Page name="Start" uid="10"><Action type="setvar" variable="page" op="=" value="1"/><Action type="hold"/></Page></Chapter>
<Screens>
<Screen name="Options" uid="20" transition="5" transition-time="0.5"><Scene><Layer name="L" uid="2"><Image name="Panel" size="200,100"/></Layer></Scene><Action type="setvar" variable="options" op="=" value="1"/></Screen>
<Screen name="A" uid="21" transition="1" transition-time="0.5"><Action type="setvar" variable="a" op="+" value="1"/></Screen>
<Screen name="B" uid="22"><Scene><Layer name="L" uid="3"><Button name="Close" size="800,600" action="close-screen"><Default/><Pressed/></Button></Layer></Scene></Screen>
<Screen name="X" uid="23" exclusive="true" transition="12" transition-time="0.5"/>
</Screens></Story></Project>)";

// Each screen's OnEnter and OnExit count, and the order in which screens were left.
const char* const kScripts = R"(
int order = 0;
int optionsEntered = 0, optionsLeft = 0, aEntered = 0, aLeft = 0, bLeft = 0;
void event_Options_OnEnter() { optionsEntered++; }
void event_Options_OnExit() { optionsLeft++; }
void event_A_OnEnter() { aEntered++; }
void event_A_OnExit() { aLeft = ++order; }
void event_B_OnExit() { bLeft = ++order; }
int Get(int which) {
  if (which == 0) return optionsEntered;
  if (which == 1) return optionsLeft;
  if (which == 2) return aEntered;
  if (which == 3) return aLeft;
  return bLeft;
})";

enum Count { OptionsEntered, OptionsLeft, AEntered, ALeft, BLeft };

struct ScreensTest : playtest::ProjectPlay
{
    tesAngelScriptEngine* host = nullptr;

    void SetUp() override
    {
        Open(kScreensProject);
        if (HasFatalFailure()) return;

        InstallScriptApi();
        host = new tesAngelScriptEngine();
        hcScriptEngineHolder::Get()->SetEngine(host);
        auto* module = new hcScriptModule();
        module->SetName("screens");
        module->SetBody(kScripts);
        host->AddModule(module, true);
        ASSERT_TRUE(app->PlayFromStart()); // builds the scripts
        ASSERT_TRUE(Player()->IsPlaying());
        for (const char* name : {"Options", "A", "B"}) {
            host->SetEventHandler(1, name, std::string("void event_") + name + "_OnEnter()");
            host->SetEventHandler(2, name, std::string("void event_") + name + "_OnExit()");
        }
    }
    void TearDown() override
    {
        if (app) Player()->Stop();
        app.reset();
        hcScriptEngineHolder::Destroy();
        ProjectPlay::TearDown();
    }

    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesStoryPlayer* Player() { return Story().GetStoryPlayer(); }
    tesScreenPage* Screen(const std::string& name)
    {
        for (tesScreenPage* screen : Story().GetScreens())
            if (screen->GetName() == name) return screen;
        return nullptr;
    }
    hcObject* ScreensRoot() { return app->GetCamera()->GetChildren().back(); }
    hcObject* TopContainer() { return Story().GetTopScreenEntry() ? Story().GetTopScreenEntry()->container : nullptr; }
    std::string Variable(const std::string& name)
    {
        ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return v != nullptr ? v->GetText() : "(none)";
    }
    int Scripted(Count which)
    {
        tesAngelScriptEvent probe;
        probe.SetDeclaration("int Get(int)");
        if (!probe.Bind()) return -1;
        std::unique_ptr<hcScriptContext> context(host->CreateContext());
        if (context->Prepare(&probe) < 0) return -1;
        context->SetArgDWord(0, static_cast<uint32_t>(which));
        if (!RunScriptContext(&probe, context.get())) return -1;
        return static_cast<int>(context->GetReturnDWord());
    }
    void Request(int kind, int target)
    {
        tesStoryRequest request;
        request.kind = kind;
        request.target = target;
        Player()->PostRequest(request);
    }
};

} // namespace

// A fading screen opens over the page: its container under the screens root fades in from its first frame,
// OnEnter runs once, and its actions run while the page's wait. Closing it through a request runs OnExit
// and fades it out over 0.5 s, after which the container is gone and the page's actions go on.
TEST_F(ScreensTest, AScreenOpensOverThePageAndClosesAgain)
{
    ASSERT_TRUE(Story().OpenScreen(Screen("Options")));
    hcObject* container = TopContainer();
    ASSERT_NE(container, nullptr);
    EXPECT_TRUE(container->IsKindOf("SmartCanvas"));
    EXPECT_EQ(container->GetParent(), ScreensRoot());
    EXPECT_EQ(container->GetSize(), Vector2(800, 600));
    EXPECT_EQ(container->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(container->GetPivot(), Vector2(400, 300));
    EXPECT_EQ(container->GetColor().a, 0.0f);
    EXPECT_EQ(Story().GetCurrentScreen(), Screen("Options"));
    // The screen's objects are built into a container per layer, as a page's are.
    ASSERT_EQ(container->GetChildCount(), 1u);
    EXPECT_EQ(container->GetChild(0)->GetName(), "L");
    ASSERT_EQ(container->GetChild(0)->GetChildCount(), 1u);
    EXPECT_EQ(container->GetChild(0)->GetChild(0)->GetName(), "Panel");
    EXPECT_EQ(Screen("Options")->GetScene()->GetLayer(0)->GetContainer(), container->GetChild(0));
    // Only buttons inside the top screen take the mouse.
    auto* pageButton = static_cast<tesButton*>(app->GetCamera()->AddChild(new tesButton(), true));
    auto* screenButton = static_cast<tesButton*>(container->AddChild(new tesButton()));
    EXPECT_FALSE(pageButton->IsInputEnabled());
    EXPECT_TRUE(screenButton->IsInputEnabled());
    EXPECT_EQ(Scripted(OptionsEntered), 1);

    app->Update(0.25f);
    EXPECT_NEAR(container->GetColor().a, 0.5f, 0.001f);
    EXPECT_EQ(Variable("options"), "1");
    EXPECT_EQ(Variable("page"), "(none)");
    app->Update(0.25f);
    EXPECT_EQ(container->GetColor().a, 1.0f);
    EXPECT_EQ(Variable("page"), "(none)"); // the screen's list holds at its end

    Request(tesStoryRequest::CloseScreen, 0);
    app->Update(0.0f);
    EXPECT_EQ(Scripted(OptionsLeft), 1);
    EXPECT_EQ(Story().GetCurrentScreen(), nullptr);
    EXPECT_TRUE(pageButton->IsInputEnabled());
    ASSERT_EQ(ScreensRoot()->GetChildCount(), 1u); // still fading out, its objects still shown
    EXPECT_EQ(container->GetChildCount(), 2u);
    app->Update(0.25f);
    EXPECT_EQ(Variable("page"), "1");
    EXPECT_NEAR(container->GetColor().a, 0.5f, 0.001f);
    app->Update(0.25f);
    EXPECT_EQ(ScreensRoot()->GetChildCount(), 0u);
    EXPECT_EQ(Scripted(OptionsEntered), 1);

    // Opened by a request too; a screen without an effect goes at once when closed.
    Request(tesStoryRequest::OpenScreen, 22);
    app->Update(0.0f);
    EXPECT_EQ(Story().GetCurrentScreen(), Screen("B"));
    EXPECT_EQ(Story().CloseTopScreen(), Screen("B"));
    EXPECT_EQ(ScreensRoot()->GetChildCount(), 0u);
    EXPECT_EQ(Story().CloseTopScreen(), nullptr);
}

// Opening an exclusive screen closes the open ones from the top down first. Its unknown effect plays
// nothing, so it opens and closes at once.
TEST_F(ScreensTest, AnExclusiveScreenClosesTheOthersFromTheTop)
{
    ASSERT_TRUE(Story().OpenScreen(Screen("A")));
    ASSERT_TRUE(Story().OpenScreen(Screen("B")));
    ASSERT_TRUE(Story().OpenScreen(Screen("X")));
    EXPECT_EQ(Scripted(BLeft), 1);
    EXPECT_EQ(Scripted(ALeft), 2);
    EXPECT_EQ(Story().GetCurrentScreen(), Screen("X"));
    EXPECT_EQ(TopContainer()->GetColor().a, 1.0f);
    EXPECT_EQ(TopContainer()->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(Story().CloseTopScreen(), Screen("X"));
    app->Update(0.5f); // A's hide effect ends
    EXPECT_EQ(ScreensRoot()->GetChildCount(), 0u);
}

// A screen open below the top is raised: the same container is drawn last, its show effect plays again,
// its actions start again, and OnEnter does not run again. Opening the top screen again changes nothing.
TEST_F(ScreensTest, OpeningAScreenBelowTheTopRaisesIt)
{
    tesScreenPage* a = Screen("A");
    ASSERT_TRUE(Story().OpenScreen(a));
    hcObject* container = TopContainer();
    app->Update(0.5f);
    EXPECT_EQ(container->GetPosition(), Vector2(400, 300));
    EXPECT_EQ(Variable("a"), "1");
    ASSERT_TRUE(Story().OpenScreen(Screen("B")));
    EXPECT_EQ(ScreensRoot()->GetChildren().back(), TopContainer());

    ASSERT_TRUE(Story().OpenScreen(a));
    EXPECT_EQ(TopContainer(), container);
    EXPECT_EQ(ScreensRoot()->GetChildCount(), 2u);
    EXPECT_EQ(ScreensRoot()->GetChildren().back(), container);
    EXPECT_EQ(container->GetPosition(), Vector2(400, 900)); // the slide up starts again
    EXPECT_EQ(Scripted(AEntered), 1);
    app->Update(0.25f);
    EXPECT_EQ(Variable("a"), "2");

    const size_t depth = Player()->GetRunner().GetDepth();
    ASSERT_TRUE(Story().OpenScreen(a));
    app->Update(0.25f);
    EXPECT_EQ(Variable("a"), "2");
    EXPECT_EQ(Player()->GetRunner().GetDepth(), depth);
    EXPECT_EQ(container->GetPosition(), Vector2(400, 300));
}

// Closing a screen removes its own frame from the runner even when a thread started from it runs above it,
// so the runner never holds at the end of a list that is closed.
TEST_F(ScreensTest, ClosingAScreenRemovesItsFrameUnderAThread)
{
    tesScreenPage* a = Screen("A");
    ASSERT_TRUE(Story().OpenScreen(a));
    tesActionList thread;
    Player()->GetRunner().Start(&thread, 99);
    const size_t depth = Player()->GetRunner().GetDepth();
    EXPECT_EQ(Story().CloseTopScreen(), a);
    EXPECT_EQ(Player()->GetRunner().GetDepth(), depth - 1);
    ASSERT_NE(Player()->GetRunner().Top(), nullptr);
    EXPECT_EQ(Player()->GetRunner().Top()->ownerUid, 99);
    Player()->GetRunner().Pop(99);
}

// Screens open only while the story plays: after play stops there is no screens root.
TEST_F(ScreensTest, NoScreensWithoutPlay)
{
    Player()->Stop();
    EXPECT_FALSE(Story().OpenScreen(Screen("B")));
    EXPECT_FALSE(Story().OpenScreen(nullptr));
    EXPECT_EQ(Story().GetTopScreenEntry(), nullptr);
    EXPECT_FALSE(Story().CreateScreensRoot(app->GetCamera()));
}

// Action events open a screen by name and close the top one. A button that closes the screen it lies on
// deletes itself with the screen's container at once, and nothing touches it afterwards.
TEST_F(ScreensTest, EventsOpenAndCloseScreensAndAButtonMayCloseItsOwn)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse(R"(<Event action="open-screen" screen="B"/>)"));
    tesActionEvent open;
    ASSERT_TRUE(open.Load(&xml));
    open.Execute();
    ASSERT_EQ(Story().GetCurrentScreen(), Screen("B"));
    app->Update(0.0f); // the button takes the mouse from its first update on
    ASSERT_EQ(ScreensRoot()->GetChildCount(), 1u);
    hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 400, 300);
    hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
    hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    EXPECT_EQ(Story().GetCurrentScreen(), nullptr);
    EXPECT_EQ(ScreensRoot()->GetChildCount(), 0u);

    open.Execute();
    ASSERT_EQ(Story().GetCurrentScreen(), Screen("B"));
    tesActionEvent close;
    ASSERT_TRUE(xml.Parse(R"(<Event action="close-screen"/>)"));
    ASSERT_TRUE(close.Load(&xml));
    close.Execute();
    EXPECT_EQ(Story().GetCurrentScreen(), nullptr);
}

namespace {

// A page with an actor on stage and a global layer holding a badge; a screen that imports the same layer.
const char* const kStageProject = R"(<Project type="Tessivo Visual Novel" version="1.5" name="N"><Story>
<Global><Layer name="HUD" uid="7"><Image name="Badge" size="40,40"/></Layer></Global>
<Chapter name="C"><Page name="Start" uid="10"><Scene><Layer name="L" uid="1">
<SystemText name="box"><Traits><ShowDialogue/></Traits></SystemText></Layer><Layer name="HUD" import="true"/></Scene>
<Action type="actor-enter" actor="anna" location="1"/><Action type="hold"/></Page></Chapter>
<Screens><Screen name="Pause" uid="20"><Scene><Layer name="HUD" import="true"/>
<Layer name="S" uid="2"><Image name="Panel" size="10,10"/></Layer></Scene></Screen></Screens>
<Cast><Member id="anna" name="Anna"><Image name="AnnaPic" size="100,200"/></Member></Cast>
</Story></Project>)";

struct ScreenOverStage : playtest::ProjectPlay
{
    void SetUp() override
    {
        Open(kStageProject);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(app->PlayFromStart());
        app->Update(0.016f);
        ASSERT_NE(Cast().FindActorOnStage("anna"), nullptr);
    }
    tesStoryManager& Story() { return app->GetStoryManager(); }
    tesCastManager& Cast() { return Story().GetCastManager(); }
    tesScreenPage* Pause() { return Story().GetScreens().front(); }
    static bool InTree(const hcObject* object, const hcObject* under)
    {
        for (const hcObject* child : under->GetChildren())
            if (child == object || InTree(object, child)) return true;
        return false;
    }
};

} // namespace

// A screen shows copies of a global layer's objects: the page keeps its own, finds them by name while the
// screen is open and after it closed, and no copy stays behind on screen.
TEST_F(ScreenOverStage, AScreenShowsCopiesOfAGlobalLayerAndThePageKeepsItsObjects)
{
    hcObject* badge = Object("Badge");
    ASSERT_NE(badge, nullptr);
    tesScene* pageScene = Story().GetCurrentPage()->GetScene();
    ASSERT_TRUE(Story().OpenScreen(Pause()));
    hcObject* container = Story().GetTopScreenEntry()->container;
    ASSERT_EQ(container->GetChildCount(), 2u);
    ASSERT_EQ(container->GetChild(0)->GetChildCount(), 1u);
    EXPECT_EQ(container->GetChild(0)->GetChild(0)->GetName(), "Badge");
    EXPECT_NE(container->GetChild(0)->GetChild(0), badge);
    // The page's global layer keeps its own container.
    ASSERT_NE(pageScene->FindLayer("HUD")->GetContainer(), nullptr);
    EXPECT_FALSE(InTree(pageScene->FindLayer("HUD")->GetContainer(), container));
    ASSERT_NE(pageScene->FindObject("Badge"), nullptr);
    EXPECT_EQ(pageScene->FindObject("Badge")->GetEngineObject(), badge);
    app->Update(0.016f);

    EXPECT_EQ(Story().CloseTopScreen(), Pause());
    app->Update(0.016f);
    EXPECT_EQ(Object("Badge"), badge);
    EXPECT_TRUE(InTree(badge, app->GetCamera()));
    // Nothing of the screen is left in the view: the one badge there is the page's.
    int badges = 0;
    std::function<void(const hcObject*)> count = [&](const hcObject* object) {
        for (const hcObject* child : object->GetChildren()) {
            if (child->GetName() == "Badge") ++badges;
            count(child);
        }
    };
    count(app->GetCamera());
    EXPECT_EQ(badges, 1);
}

// A line naming the actor on stage while a screen is the current scene (a thread the screen started) leaves
// the actor on stage; withdrawing it then takes it off the page it stands on.
TEST_F(ScreenOverStage, AnActorStaysOnStageWhileAScreenIsOpen)
{
    tesObject* actor = Cast().FindActorOnStage("anna");
    hcObject* figure = actor->GetEngineObject();
    ASSERT_TRUE(Story().OpenScreen(Pause()));
    tesActionList thread;
    auto* say = new tesActDialogue();
    say->SetSpeaker("anna", false);
    say->SetPhrase("Still here?", false);
    thread.Append(say);
    tesStoryPlayer* player = Story().GetStoryPlayer();
    player->GetRunner().Start(&thread, 99);
    app->Update(0.016f);
    EXPECT_EQ(player->GetRunner().GetCurrentAction(), say);
    EXPECT_EQ(Cast().FindActorOnStage("anna"), actor);

    tesActActorLeave leave("anna");
    leave.Execute();
    EXPECT_EQ(Cast().FindActorOnStage("anna"), nullptr);
    EXPECT_FALSE(InTree(figure, app->GetCamera()));
    EXPECT_EQ(Story().GetCurrentPage()->GetScene()->FindObject("AnnaPic"), nullptr);
    player->GetRunner().Pop(99);
}
