// The story's script API inside a playing runner: statements run on the running story as the console runs
// them, and the game variables they set tell what the calls returned.
#include "InProcessRunner.h"
#include "engine/app/hcApplication.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/scene/hcImage.h"
#include "engine/scene/hcObject.h"
#include "engine/script/ASVariant.h"
#include "engine/script/tesAngelScriptEngine.h"
#include "story/model/tesGameMemoryManager.h"
#include "story/model/tesObject.h"
#include "story/model/tesPage.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesScene.h"
#include "story/model/tesSceneLayer.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"
#include "support/LogCapture.h"
#include "support/SolidTextures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Chapter One: A (two layers, three objects) and B; chapter Two is empty; chapter Three holds C; one screen.
const char* const kStory = R"(<Project type="Tessivo Visual Novel" version="1.5" name="Api" uid="79">
<Settings canvas-size="320,240"/>
<Resources>
  <Texture name="Twin" source="Assets\twin.png"/><Audio name="Twin" source="Assets\twin.ogg"/>
  TEXTURES
</Resources>
<Script name="Main"><Body><![CDATA[
SceneLayer@ keptLayer;
Object@ keptRoot;
event A.OnEnter { @keptLayer = Scene.GetLayer("Front"); @keptRoot = Scene.GetLayer("Front").GetRootObject(); $v = 1; }
event A.OnKeyDown { $saved = Novel.SaveGameState(1); $v = 2; Novel.LoadGameState(1); }
]]></Body></Script>
<Story>
<Chapter name="One">
  <Page name="A" uid="11" OnKeyDown="A" background="Sea"><Scene>
    <Layer name="Back" uid="1"><Image name="Wall" position="0,0" size="100,100"/></Layer>
    <Layer name="Front" uid="2"><Image name="Coin" position="10,10" size="20,20"/><Image name="coin" position="200,150" size="10,10"/>
      <SystemText name="Line" font="DejaVu Sans" position="0,200" size="320,40"><Traits><ShowDialogue/></Traits></SystemText></Layer>
  </Scene><Action type="say" phrase="first"/><Action type="say" phrase="second"/></Page>
  <Page name="B" uid="12"><Scene><Layer name="Only" uid="1"><SystemText name="Line" font="DejaVu Sans"><Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>
    <Action type="say" phrase="on B"/></Page>
</Chapter>
<Chapter name="Two"/>
<Chapter name="Three"><Page name="C" uid="30"/></Chapter>
<Screens><Screen name="Menu" uid="40"/></Screens>
</Story></Project>)";

// Points and rectangles of the layer searches are in the objects' world coordinates, which put the canvas
// centre at (0, 0): canvas (10, 10) is (-150, -110).
class StoryScriptApi : public ::testing::Test
{
protected:
    // Each test works in its own folder, named from the process id and the test's name, so tests
    // run side by side in several processes do not share files. The folder is emptied first
    // because a process id can come round again and leave an older run's project or saved games in
    // the way.
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-story-api-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets");
        project = (folder / "Api.tes").string();
        // The texture elements are gathered under a throwaway parent, and its children replace the
        // word TEXTURES in the story text. The 8 is the length of that word. The word has to stay
        // in the story: if find came back with npos, replace would throw.
        hcXML textures("Resources");
        testsupport::AddSolidTextures(folder, textures, {{"Sea", 0xFF0000FF}, {"Deck", 0xFFFF0000}});
        std::string text = kStory;
        text.replace(text.find("TEXTURES"), 8, textures.ChildrenToString());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before Play hands the path to the runner.
        std::ofstream(project, std::ios::binary) << text;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Runs the project written by SetUp and calls the work with the running application. The
    // checks on pages, scenes and variables belong inside the work, while the story is loaded; log
    // counts can wait until after it. The runner's own folder lies inside the test's folder, so
    // TearDown removes whatever it stores.
    void Play(const std::function<void(RunnerApplication&)>& work)
    {
        runnertest::PlayInProcess(project, (folder / "Runner").string(), work);
    }
    // Runs the statement; a failure shows what the script host said about it.
    static void Exec(const std::string& statement)
    {
        // Collects the host's messages while one statement runs, so that a failed statement can be
        // explained in the test output.
        struct Messages : hcObserver<hcScriptEngine>
        {
            std::string text;
            void OnScriptMessage(int, std::string message) override { text += message + "\n"; }
        } messages;
        tesAngelScriptEngine* host = tesAngelScriptEngine::Instance();
        host->AddObserver(&messages);
        // A result of 1 counts as success. The statement is cut to 300 characters because one test
        // passes markup of 700,000 characters. This is an EXPECT, so a failure still goes on to
        // the line that removes the observer.
        EXPECT_EQ(host->Execute(statement), 1) << statement.substr(0, 300) << "\n" << messages.text;
        // The observer lives on this function's stack, so it has to be taken off the host before
        // the function returns.
        host->RemoveObserver(&messages);
    }
    static std::string Var(const std::string& name)
    {
        const ASVariant* variable = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return variable != nullptr ? variable->GetText() : "<none>";
    }
    static tesStoryManager* Story() { return tesStoryManager::Get(); }

    fs::path folder;
    std::string project;
};

} // namespace

TEST_F(StoryScriptApi, TheStructureOfTheStoryReadsAsTheStoryHoldsIt)
{
    Play([&](RunnerApplication& app) {
        // One frame is played before the first statement, so page A has been entered and is the
        // current page.
        app.FixedFrame(1.0f / 60);
        // Chapters are counted from 0, so with three of them GetChapter(3) is one past the end and
        // gives null. Uid 40 belongs to the screen, which GetPageByUID does not return although
        // the uid exists. Page C is found by name although it lies in another chapter than the
        // current page.
        Exec("$a = Novel.GetCurrentPage().AsString(); $next = Novel.GetNextPage().name;"
             "$count = Novel.GetChapterCount(); $screens = Novel.GetScreenCount();"
             "$nextChapter = Novel.GetNextChapter() is null; $beyond = Novel.GetChapter(3) is null;"
             "$three = Novel.GetChapter(\"Three\").GetPage(0).AsString(); $byUid = Novel.GetPageByUID(12).name;"
             "$screenByUid = Novel.GetPageByUID(40) is null; $c = Novel.GetPage(\"C\").GetChapter().AsString();");
        EXPECT_EQ(Var("a"), "A [Page] (UID = 11)");
        EXPECT_EQ(Var("next"), "B");
        EXPECT_EQ(Var("count"), "3");
        EXPECT_EQ(Var("screens"), "1");
        // The chapter after "One" is empty: it is not skipped.
        EXPECT_EQ(Var("nextChapter"), "True");
        EXPECT_EQ(Var("beyond"), "True");
        EXPECT_EQ(Var("three"), "C [Page] (UID = 30)");
        EXPECT_EQ(Var("byUid"), "B");
        EXPECT_EQ(Var("screenByUid"), "True");
        EXPECT_EQ(Var("c"), "Three [Chapter]");

        // A and B have the orders 0 and 1 in their chapter, and neighbours stop at the chapter's
        // ends: nothing follows B, though a later chapter has a page. C is a page of another
        // chapter, so chapter One gives it neither an order nor a successor. The threads array
        // starts with one entry, so a length of 0 shows that the call empties the array before
        // filling it.
        Exec("Chapter@ one = Novel.GetChapter(0); Page@ a = one.GetPage(\"A\"); Page@ b = one.GetPage(1);"
             "Page@ c = Novel.GetPage(\"C\");"
             "$lastNext = b.GetNextPage() is null; $firstPrevious = a.GetPreviousPage() is null;"
             "$before = one.GetPageBefore(b).name; $beforeFirst = one.GetPageBefore(a) is null;"
             "$beforeNull = one.GetPageBefore(null) is null; $afterOther = one.GetPageAfter(c) is null;"
             "$order = one.GetPageOrder(b); $otherOrder = one.GetPageOrder(c) == INVALID_INDEX;"
             "array<Page@> pages; one.EnumeratePages(pages); $pages = pages.length();"
             "array<ScreenPage@> screens; Novel.EnumerateScreens(screens); $screen = screens[0].AsString();"
             "array<string> threads = {\"x\"}; a.EnumerateThreads(threads); $threads = threads.length();");
        EXPECT_EQ(Var("lastNext"), "True");
        EXPECT_EQ(Var("firstPrevious"), "True");
        EXPECT_EQ(Var("before"), "A");
        EXPECT_EQ(Var("beforeFirst"), "True");
        EXPECT_EQ(Var("beforeNull"), "True");
        EXPECT_EQ(Var("afterOther"), "True");
        EXPECT_EQ(Var("order"), "1");
        EXPECT_EQ(Var("otherOrder"), "True");
        EXPECT_EQ(Var("pages"), "2");
        EXPECT_EQ(Var("screen"), "Menu [Screen] (UID = 40)");
        EXPECT_EQ(Var("threads"), "0");
    });
}

TEST_F(StoryScriptApi, CallsThatActOnPlayRefuseOnceItHasStopped)
{
    // The capture is set up before the runner starts and outlives it, so the messages can be
    // counted once play is over.
    LogCapture log;
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        Story()->GetStoryPlayer()->Stop();
        // Each call that needs a playing story returns false or null, and the script carries on to
        // the next call. Setting a variable through Novel is not an act on play, so "free" still
        // receives its value.
        Exec("$n = Novel.NextPage(); $g = Novel.GoToLabel(\"x\"); $w = Novel.IsWaiting(); Novel.Exit();"
             "$s = Novel.SaveGameState(1); $o = Novel.OpenScreen(\"Menu\"); Novel[\"free\"] = 4;"
             "$t = Novel.GetGameStateThumbnail(1);");
        EXPECT_EQ(Var("n"), "False");
        EXPECT_EQ(Var("g"), "False");
        EXPECT_EQ(Var("w"), "False");
        EXPECT_EQ(Var("s"), "False");
        EXPECT_EQ(Var("o"), "False");
        EXPECT_EQ(Var("free"), "4");
        EXPECT_EQ(Var("t"), "null");
    });
    // Each refused call reports itself exactly once. The name in brackets is the one the message
    // uses, which can differ from the script's: GoToLabel reports as GotoLabel, and OpenScreen as
    // Story.OpenScreen.
    for (const char* text : {"Script error (NextPage): Story is not playing", "Script error (GotoLabel): Story is not playing",
                             "Script error (Exit): Story is not playing", "Script error (SaveGameState): Story is not playing",
                             "Script error (Story.OpenScreen): Story is not playing",
                             "Script error (GetGameStateThumbnail): Story is not playing"})
        EXPECT_EQ(log.Count(text), 1) << text;
    // Asking whether the story is waiting has a plain answer when nothing plays, so it returns
    // false without an error.
    EXPECT_EQ(log.Count("IsWaiting"), 0);
}

TEST_F(StoryScriptApi, ScreensOpenAndCloseThroughQueuedRequests)
{
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        // CloseScreen comes first, while no screen is open, and is refused. An unknown screen name
        // and a null page are refused at the call too, so False here means that nothing was
        // queued.
        Exec("$closed = Novel.CloseScreen(); $unknown = Novel.OpenScreen(\"Nothing\"); $null = Novel.ChangePage(null);"
             "$open = Novel.OpenScreen(\"Menu\");");
        EXPECT_EQ(Var("closed"), "False");
        EXPECT_EQ(Var("unknown"), "False");
        EXPECT_EQ(Var("null"), "False");
        EXPECT_EQ(Var("open"), "True");
        // True from OpenScreen means that the request was accepted. The screen itself appears
        // during the next frame, so there is no top entry yet.
        EXPECT_EQ(Story()->GetTopScreenEntry(), nullptr);
        app.FixedFrame(1.0f / 60);
        ASSERT_NE(Story()->GetTopScreenEntry(), nullptr);
        // With the screen open, Scene stands for the screen's scene, which is active, while
        // GetCurrentPage still gives the page beneath it, whose scene is not. A script on a screen
        // that wants the page's objects has to go through the page.
        Exec("$scene = Scene.AsString(); $screenScene = Novel.GetCurrentPage().GetScene().AsString(); $close = Novel.CloseScreen();");
        EXPECT_EQ(Var("scene"), "[Scene] (Active = true)");
        EXPECT_EQ(Var("screenScene"), "[Scene] (Active = false)");
        EXPECT_EQ(Var("close"), "True");
    });
}

TEST_F(StoryScriptApi, LayersFindAndOrderTheirObjects)
{
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        // The statements build on each other, so their order matters. Front starts as Coin, coin,
        // Line. Moving Line from 2 to 0 makes it Line, Coin, coin; index 3 is refused because
        // three objects have the places 0 to 2. Front then moves from layer place 1 to 0, and
        // place 2 is out of range for two layers, so it stays first. Both layers are locked last,
        // which leaves no default layer.
        Exec("SceneLayer@ front = Scene.GetLayer(\"Front\");"
             "$layer = front.AsString(); $count = front.GetObjectCount(); $byName = Scene.GetObject(\"COIN\").AsString();"
             "array<Object@> named; Scene.EnumerateObjectsByName(\"coin\", named); $named = named.length();"
             "array<Object@> all; Scene.EnumerateObjects(all); $all = all.length();"
             "$empty = Scene.GetObject(\"\") is null; $at = front.GetObjectAt(-149.7, -109.9).name;"
             "$nothingAt = front.GetObjectAt(-0.5, 300) is null;"
             "array<Object@> within; front.EnumerateObjectsWithin(within, Vector4(50, 40, 10, 10)); $within = within.length();"
             "$order = front.GetObjectOrder(Scene.GetObject(\"Line\"));"
             "$moved = front.OrderObject(Scene.GetObject(\"Line\"), 0); $after = front.GetObject(0).name;"
             "$refused = front.OrderObject(Scene.GetObject(\"Line\"), 3);"
             "$foreign = front.GetObjectOrder(Scene.GetObject(\"Wall\")) == INVALID_INDEX;"
             "$layerOrder = Scene.GetLayerOrder(front); Scene.OrderLayer(front, 0); $first = Scene.GetLayer(0).name;"
             "Scene.OrderLayer(front, 2); $stillFirst = Scene.GetLayer(0).name;"
             "front.locked = true; Scene.GetLayer(\"Back\").locked = true; $default = Scene.GetDefaultLayer() is null;"
             "$lockedText = front.AsString(); $size = Scene.size.AsString();");
        EXPECT_EQ(Var("layer"), "Front [SceneLayer] (Locked = false)");
        EXPECT_EQ(Var("count"), "3");
        // GetObject ignores case, so "COIN" finds the first of the two coins. The text is checked
        // as a prefix, because what follows the bracket is not fixed here.
        EXPECT_EQ(Var("byName").rfind("Coin <", 0), 0u) << Var("byName");
        // EnumerateObjectsByName goes by the exact case: "coin" matches the small coin and not
        // Coin, so the count is 1 rather than 2.
        EXPECT_EQ(Var("named"), "1");
        // The scene's count covers both layers: Wall on Back, and Coin, coin and Line on Front.
        EXPECT_EQ(Var("all"), "4");
        EXPECT_EQ(Var("empty"), "True");
        // Coin covers canvas 10 to 30 both ways, which is -150 to -130 across and -110 to -90 down
        // in world coordinates. The point (-149.7, -109.9) is just inside its top left corner.
        EXPECT_EQ(Var("at"), "Coin");
        EXPECT_EQ(Var("nothingAt"), "True");
        // The rectangle only touches the small coin's corner and misses the rest.
        EXPECT_EQ(Var("within"), "1");
        EXPECT_EQ(Var("order"), "2");
        EXPECT_EQ(Var("moved"), "True");
        EXPECT_EQ(Var("after"), "Line");
        EXPECT_EQ(Var("refused"), "False");
        EXPECT_EQ(Var("foreign"), "True");
        EXPECT_EQ(Var("layerOrder"), "1");
        EXPECT_EQ(Var("first"), "Front");
        EXPECT_EQ(Var("stillFirst"), "Front");
        EXPECT_EQ(Var("default"), "True");
        EXPECT_EQ(Var("lockedText"), "Front [SceneLayer] (Locked = true)");
        EXPECT_EQ(Var("size"), "320,240");
        // The same order is read from the model, to show that the script changed the story's own
        // layer and not a copy.
        tesSceneLayer* front = Story()->GetCurrentScene()->FindLayer("Front");
        EXPECT_EQ(front->GetObject(0)->GetName(), "Line");
        // The engine container follows the new order.
        EXPECT_EQ(front->GetContainer()->GetChildren().front()->GetName(), "Line");
    });
}

TEST_F(StoryScriptApi, FactoriesMakeTransientObjectsAndReportWhatTheyCannotMake)
{
    LogCapture log;
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        std::string deep;
        // A hundred thousand opening tags, none of them closed, stand for markup nested too deep
        // to read level by level on the stack. The creation has to return null and leave the
        // runner running. The markup holds no quotes, so it can be put into the script string as
        // it is.
        for (int i = 0; i < 100000; ++i) deep += "<Group>";
        // "Twin" names both a texture and a sound, so the name alone does not say which object to
        // make. Type names are matched by case: "image" is refused where "Text" is accepted. The
        // object made for page B goes into that page's layer, so the current scene does not find
        // it.
        Exec("$twin = Scene.CreateObjectByName(\"Twin\") is null; $none = Scene.CreateObjectByName(\"Nobody\") is null;"
             "$lower = Scene.CreateObjectByType(\"image\") is null;"
             "$notObject = Scene.CreateObjectFromTML(\"<Nothing/>\") is null;"
             "Object@ made = Scene.CreateObjectFromTML(\"<Group name='Made' size='5,5'/>\", Scene.GetLayer(\"Back\"));"
             "$made = made.name; $back = Scene.GetLayer(\"Back\").GetObjectCount();"
             "Object@ elsewhere = Scene.CreateObjectByType(\"Text\", Novel.GetPage(\"B\").GetScene().GetLayer(0));"
             "$elsewhere = elsewhere is null; $live = Scene.GetObject(\"Text\") is null;"
             "$deep = Scene.CreateObjectFromTML(\"" + deep + "\") is null;");
        EXPECT_EQ(Var("twin"), "True");
        EXPECT_EQ(Var("none"), "True");
        EXPECT_EQ(Var("lower"), "True");
        EXPECT_EQ(Var("notObject"), "True");
        EXPECT_EQ(Var("made"), "Made");
        // The layer given to the call receives the object: Back held Wall alone and now holds two.
        EXPECT_EQ(Var("back"), "2");
        EXPECT_EQ(Var("elsewhere"), "False");
        EXPECT_EQ(Var("live"), "True");
        EXPECT_EQ(Var("deep"), "True");
        tesObject* made = Story()->GetCurrentScene()->FindObject("Made");
        ASSERT_NE(made, nullptr);
        // An object made by a script is not persistent, unlike what the story's author placed on
        // the page.
        EXPECT_FALSE(made->IsPersistent());
        ASSERT_NE(made->GetEngineObject(), nullptr);
        // The current scene is built, so the new object gets its engine object at once, and that
        // hangs under its layer's container.
        EXPECT_EQ(made->GetEngineObject()->GetParent(), Story()->GetCurrentScene()->FindLayer("Back")->GetContainer());
        // Page B's layer holds a wrapper without an engine object until its scene is built.
        const tesSceneLayer* other = Story()->GetPageByUID(12)->GetScene()->GetLayer(0);
        // The new object is appended behind the page's Line, so it is at index 1. The count is
        // asserted because the checks below read that index.
        ASSERT_EQ(other->GetObjectCount(), 2u);
        std::string storedName;
        EXPECT_EQ(other->GetObject(1)->GetEngineObject(), nullptr);
        // With no engine object to ask, the name is read from the markup that the wrapper stores.
        EXPECT_TRUE(other->GetObject(1)->GetMarkupString("name", storedName));
        EXPECT_EQ(storedName, "Text");
    });
    EXPECT_EQ(log.Count("Script: CreateObjectByName: More than one assets of different types are named Twin"), 1);
    EXPECT_EQ(log.Count("Script: CreateObjectByName: Can not find asset named Nobody"), 1);
    EXPECT_EQ(log.Count("Script: CreateObjectByType: image is not a valid object type"), 1);
    // Two calls gave this message: the one with an element that is not an object, and the one with
    // the deep markup.
    EXPECT_EQ(log.Count("Script: CreateObjectFromTML: TessivoML is invalid"), 2);
}

TEST_F(StoryScriptApi, HandlesKeptAfterTheirPageWasLeftNeverReachFreedMemory)
{
    LogCapture log;
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        // The kept handles are script globals filled by page A's enter event, so they outlast
        // single statements and page changes. This first check proves that the handle works while
        // its page is shown.
        Exec("$name = keptLayer.name == \"Front\";");
        EXPECT_EQ(Var("name"), "True");
        // The page change is queued, so a frame has to pass before B is current.
        Exec("Novel.NextPage();");
        app.FixedFrame(1.0f / 60);
        ASSERT_EQ(Story()->GetCurrentPage()->GetName(), "B");
        // Page A was restored from its snapshot: its layers are new objects with the old uids, so the layer
        // handle finds the restored layer, while the root object of the old layer is gone.
        Exec("$count = keptLayer.GetObjectCount(); $root = keptRoot.GetChildCount(); $rootName = keptRoot.name.isEmpty();");
        EXPECT_EQ(Var("count"), "3");
        EXPECT_EQ(Var("root"), "0");
        EXPECT_EQ(Var("rootName"), "True");
        // A layer that is gone for good acts as null and says so.
        tesScene* a = Story()->GetPageByUID(11)->GetScene();
        // With Front gone from page A, no layer there has the uid that the kept handle looks for.
        a->RemoveLayer(a->FindLayer("Front"), true);
        Exec("$gone = keptLayer.GetObjectCount(); $goneText = keptLayer.AsString().isEmpty(); $order = Scene.GetLayerOrder(keptLayer) == INVALID_INDEX;");
        EXPECT_EQ(Var("gone"), "0");
        EXPECT_EQ(Var("goneText"), "True");
        EXPECT_EQ(Var("order"), "True");
    });
    // Of the two GetObjectCount calls on the kept layer, the first found the restored layer and
    // said nothing; the second is the one counted here.
    EXPECT_EQ(log.Count("Script error (SceneLayer.GetObjectCount): The layer no longer exists"), 1);
}

TEST_F(StoryScriptApi, APageEventThatSavesAndLoadsResumesTheSavedGame)
{
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        ASSERT_EQ(Var("v"), "1");
        // The key runs the page's OnKeyDown event, which saves while v is 1, sets v to 2 and then
        // loads the same slot. The load is asked for by a script of the very page that it
        // replaces, so the frames that follow have to carry it out without ending play.
        hcInputManager::Get()->DispatchEvent(hcInputManager::kKeyDown, 'S', 0);
        app.FixedFrame(1.0f / 60);
        app.FixedFrame(1.0f / 60);
        EXPECT_TRUE(app.IsStoryPlaying());
        EXPECT_EQ(Story()->GetCurrentPage()->GetName(), "A");
        // The load put the variables back as they were saved.
        EXPECT_EQ(Var("v"), "1");
        // Slot 7 was not saved, so loading it is refused at the call. Slot 4294967295 is the
        // largest 32-bit unsigned number, and it has to get through the script call and the slot
        // lookup without turning into another number.
        Exec("$has = Novel.HasGameState(1); $empty = Novel.LoadGameState(7); $thumb = Novel.GetGameStateThumbnail(1);"
             "$far = Novel.SaveGameState(4294967295, \"far\"); $farHas = Novel.HasGameState(4294967295);");
        EXPECT_EQ(Var("has"), "True");
        EXPECT_EQ(Var("empty"), "False");
        EXPECT_EQ(Var("thumb"), "GameStateThumbnail#1");
        EXPECT_EQ(Var("far"), "True");
        EXPECT_EQ(Var("farHas"), "True");
        // A game saved by another project is refused at the call.
        tesProjectManager::Get()->NewUID();
        Exec("$other = Novel.LoadGameState(1);");
        EXPECT_EQ(Var("other"), "False");
    });
}

TEST_F(StoryScriptApi, ANewBackgroundFadesInOverTheOldOneOnTheCurrentPageOnly)
{
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        hcContainer* camera = hcApplication::GetInstance()->GetCamera();
        // The camera's child count is taken before the change, so that the fading picture can be
        // told by the count growing by one and later falling back.
        const size_t children = camera->GetChildren().size();
        // The unknown name is refused after Deck was accepted, and the background stays Deck. For
        // page B, which is not shown, True means that the name was taken.
        Exec("Page@ a = Novel.GetCurrentPage(); $faded = a.SetBackgroundImage(\"Deck\", 0.5);"
             "$unknown = a.SetBackgroundImage(\"Nothing\", 0.5); $image = a.GetBackgroundImage();"
             "$other = Novel.GetPage(\"B\").SetBackgroundImage(\"Deck\", 0.5);");
        EXPECT_EQ(Var("faded"), "True");
        EXPECT_EQ(Var("unknown"), "False");
        EXPECT_EQ(Var("image"), "Deck");
        EXPECT_EQ(Var("other"), "True");
        // One fading picture of the old background, beneath the camera's other children.
        ASSERT_EQ(camera->GetChildren().size(), children + 1);
        auto* fading = dynamic_cast<hcImage*>(camera->GetChildren().front());
        // The cast gives null if the first child is not a picture, and the pointer is asserted for
        // that reason.
        ASSERT_NE(fading, nullptr);
        // The fading picture keeps the old texture in use.
        EXPECT_GT(hcAssetManager::Get()->GetUseCount(hcAssetManager::Get()->GetTextureByName("Sea")), 0);
        EXPECT_EQ(Story()->GetCurrentPage()->GetBackground()->GetTexture()->GetName(), "Deck");
        // Page B only stores the name until it is shown.
        EXPECT_EQ(Story()->GetPageByUID(12)->GetBackground()->GetTexture(), nullptr);
        // Sixty frames are one second, twice the half second of the fade, so the picture has to be
        // gone from the camera by then.
        for (int frame = 0; frame < 60; ++frame) app.FixedFrame(1.0f / 60);
        EXPECT_EQ(camera->GetChildren().size(), children);
        // The colour is read with the background switched off, then set and read again, to show
        // that SetColor replaces what GetColor gave before.
        Exec("Page@ a = Novel.GetCurrentPage(); a.EnableBackground(false); Color off = a.GetColor(); $off = off.r * 255;"
             "a.SetColor(Color(1, 0, 0, 1)); $on = a.GetColor().r;");
        EXPECT_EQ(Var("off"), "32");
        EXPECT_EQ(Var("on"), "1");
    });
}

// A NaN or an infinity given where the API takes a coordinate, size, time or zoom is refused: the camera,
// the object and the searches behave as if the call had not been made.
TEST_F(StoryScriptApi, NonFiniteNumbersAreRefusedAndChangeNothing)
{
    Play([&](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60);
        // 10 to the power of 100 is far beyond the largest float, about 3.4e38, so it becomes
        // infinity; the root of -1 gives NaN. One such argument refuses the whole call:
        // Camera.Zoom(2, inf) has a usable zoom, yet the scale stays 1. The infinite rectangle
        // would cover every object but finds none.
        Exec("float inf = pow(10.0f, 100.0f); float nan = sqrt(-1.0f);"
             "Camera.Pan(Vector2(nan, 1)); Camera.Pan(Vector2(1, inf), 1); Camera.Zoom(inf); Camera.Zoom(nan, 1);"
             "Camera.Zoom(2, inf); Camera.Rotate(nan); Camera.Transform(Vector2(1, 1), 1, nan);"
             "Object@ coin = Scene.GetLayer(\"Front\").GetObject(\"Coin\");"
             "coin.position = Vector2(nan, 0); coin.pivot = Vector2(0, -inf); coin.size = Vector2(inf, 1);"
             "coin.scale = nan; coin.rotation = inf; coin.Hide(nan); coin.Destroy(nan);"
             "SceneLayer@ front = Scene.GetLayer(\"Front\"); array<Object@> within;"
             "front.EnumerateObjectsWithin(within, Vector4(nan, nan, nan, nan)); $within = within.length();"
             "front.EnumerateObjectsWithin(within, Vector4(-inf, -inf, inf, inf)); $wide = within.length();"
             "$at = front.GetObjectAt(nan, -100) is null;");
        // A few frames pass so that a move, a fade or a removal that had been started would show
        // before the values are read.
        for (int frame = 0; frame < 3; ++frame) app.FixedFrame(1.0f / 60);
        // The coin is looked up again because the variables of the earlier statement ended with
        // it. Finding it also shows that Destroy with a NaN time did not remove it.
        Exec("Object@ coin = Scene.GetLayer(\"Front\").GetObject(\"Coin\"); $exists = !(coin is null);"
             "$position = coin.position;"
             "$pivot = coin.pivot; $size = coin.size; $scale = coin.scale; $turn = coin.rotation; $visible = coin.visible;");
        const hcContainer* camera = hcApplication::GetInstance()->GetCamera();
        // (160, 120) is the middle of the 320 by 240 canvas, where the camera stands when nothing
        // has moved it.
        EXPECT_EQ(camera->GetPosition(), Vector2(160, 120));
        EXPECT_EQ(camera->GetScale(), 1.0f);
        EXPECT_EQ(camera->GetRotation(), 0.0f);
        // Several of the refused calls asked for a change over time, so the camera must not be
        // left with a modifier that is still running.
        EXPECT_TRUE(camera->GetModifiers().empty());
        EXPECT_EQ(Var("exists"), "True");
        EXPECT_EQ(Var("position"), "10,10");
        EXPECT_EQ(Var("size"), "20,20");
        EXPECT_EQ(Var("scale"), "1");
        EXPECT_EQ(Var("turn"), "0");
        EXPECT_EQ(Var("visible"), "True");
        EXPECT_EQ(Var("within"), "0");
        EXPECT_EQ(Var("wide"), "0");
        EXPECT_EQ(Var("at"), "True");
    });
}
