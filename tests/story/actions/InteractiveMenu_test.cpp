// The menu action on the story application: offered options as centred buttons from the template, a click
// that closes the menu before its event runs, and the runner going on in the next frame.
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcButton.h"
#include "engine/scene/hcContainer.h"
#include "engine/script/ASVariant.h"
#include "story/actions/ActionRegistry.h"
#include "story/actions/tesActInteractiveMenu.h"
#include "story/app/tesApplication.h"
#include "story/model/tesProjectFile.h"
#include "story/model/tesProjectManager.h"
#include "story/player/InteractiveMenuRuntime.h"
#include "story/player/tesStoryPlayer.h"
#include "support/HeadlessDevice.h"
#include "support/LogCapture.h"
#include "support/SolidTextures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace {

// Makes Update and Render callable from outside, so a test decides when a frame happens instead of
// entering a main loop.
class MenuApplication : public tesApplication
{
public:
    bool Start(gfx::SurfaceHost* window)
    {
        EngineSettings settings;
        settings.editorView = true;
        // The viewport gets its size from the same settings that Init receives next.
        SetViewportSize(settings.width, settings.height);
        return Init(window, settings, false, false);
    }
    using tesApplication::Update;
    using tesApplication::Render;
};

// "Choices" lays out 200 x 50 buttons 10 apart, which the expected positions below are worked out
// from. "NoButtons" lacks a Buttons element, so no menu can be made from it.
const char* const kLibrary = R"(<Resources>
<Button name="Choice"><Default><Text name="caption"/></Default></Button>
<Menu name="Choices"><Buttons size="200,50" button="Choice" spacing="10"/></Menu>
<Menu name="NoButtons"/>
</Resources>)";

// Wraps action markup in a project with one page. The text is inserted as it is and must be
// well-formed. The starting values matter to the tests: score is 3 for the conditions, and who is
// Ann for the captions.
std::string Project(const std::string& actions)
{
    return R"(<Project type="Tessivo Visual Novel" version="1.5" name="N" width="800" height="600">)"
           R"(<Memory><Variable name="score"><![CDATA[3]]></Variable><Variable name="who"><![CDATA[Ann]]></Variable></Memory><Counter/>)"
           R"(<Story><Chapter name="C"><Page name="P" uid="10">)" +
           actions + R"(</Page></Chapter></Story></Project>)";
}

// The second option asks for a score above 10 and is left out at 3. The variable after is set by
// the action behind the menu and so shows whether the runner got past it; the endless wait then
// keeps the page from running out.
const char* const kThreeOptions = R"(<Action type="menu" menu="Choices">
<Option phrase="Stay with [$who]" action="setvar" variable="picked" op="=" value="stay"/>
<Option phrase="Hidden"><Condition type="mem" op="&gt;" variable="score" value="10"/></Option>
<Option phrase="Leave [$nobody]" action="setvar" variable="picked" op="=" value="leave"/>
</Action><Action type="setvar" variable="after" op="=" value="yes"/><Action type="wait" mode="forever"/>)";

struct MenuTest : ::testing::Test
{
    // The application is given a raw pointer to this window, so TearDown releases the application
    // while the window still exists.
    std::unique_ptr<gfx::SurfaceHost> window;
    std::unique_ptr<MenuApplication> app;

    void SetUp() override
    {
        std::string error;
        window = gfx::CreateHeadlessHost({800, 600}, &error);
        ASSERT_TRUE(window) << error;
        app = std::make_unique<MenuApplication>();
        ASSERT_TRUE(app->Start(window.get()));
        hcXML library;
        ASSERT_TRUE(library.Parse(kLibrary));
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    }
    void TearDown() override
    {
        app.reset();
        // The project manager holds the game variables and is global; destroying it keeps values
        // such as picked out of the next test.
        tesProjectManager::Destroy();
    }

    // A failed assertion in here leaves this helper, not the test that called it, so the test's
    // own checks still run afterwards.
    void Play(const std::string& actions)
    {
        hcXML xml;
        ASSERT_TRUE(xml.Parse(Project(actions)));
        ASSERT_TRUE(tesProjectFile::Read(&xml, &app->GetStoryManager()));
        ASSERT_TRUE(app->PlayFromStart());
    }
    // Advances the story by a sixtieth of a second without drawing.
    void Frame() { app->Update(1.0f / 60); }
    static std::string Variable(const std::string& name)
    {
        // A variable that does not exist comes back as null and is reported as "(none)", which
        // tells it apart from one holding empty text.
        ASVariant* v = tesProjectManager::Get()->GetGameMemory()->GetVariable(name, false);
        return v != nullptr ? v->GetText() : "(none)";
    }
    // A click at the centre of the button, in the input manager's coordinates.
    static void Click(hcButton* button)
    {
        // Half the size is the centre in the button's own space, and the world matrix carries it
        // to the screen. For a 200 x 50 button placed at (300,305), (100,25) becomes (400,330).
        const gfx::Vec4 centre = gfx::Vec2Transform({button->GetSize().x / 2, button->GetSize().y / 2}, button->GetWorldMatrix());
        hcInputManager* input = hcInputManager::Get();
        // The move has to come first: the press and the release are sent with 0,0, so it is the
        // move that puts the pointer on the button.
        input->DispatchEvent(hcInputManager::kMouseMove, int(centre.x), int(centre.y));
        input->DispatchEvent(hcInputManager::kLeftDown, 0, 0);
        input->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
    }
};

} // namespace

TEST_F(MenuTest, OfferedOptionsAreCentredButtonsAndAClickRunsItsEventOnce)
{
    Play(kThreeOptions);
    // Starting play does not show the menu by itself; the runner reaches the menu action in this
    // frame.
    Frame();
    InteractiveMenuRuntime* runtime = InteractiveMenuRuntime::Get();
    ASSERT_TRUE(runtime->IsOpen());
    const std::vector<hcButton*>& buttons = runtime->GetButtons();
    ASSERT_EQ(buttons.size(), 2u) << "the option with a false condition is left out";
    // Two 50 px buttons, 10 apart, centred on the 800 x 600 camera.
    EXPECT_EQ(buttons[0]->GetPosition(), Vector2(300, 245));
    // The column is 50 + 10 + 50 = 110 high, so it starts at (600 - 110) / 2 = 245, and the second
    // button follows 60 lower at 305. Across, (800 - 200) / 2 = 300.
    EXPECT_EQ(buttons[1]->GetPosition(), Vector2(300, 305));
    EXPECT_EQ(buttons[0]->GetCaption(), "Stay with Ann");
    // A variable that does not exist appears in a caption as "Undefined".
    EXPECT_EQ(buttons[1]->GetCaption(), "Leave Undefined");

    Frame();
    EXPECT_EQ(Variable("after"), "(none)") << "the runner holds on the menu";
    // The click does all its work before returning: no frame runs between it and the checks that
    // the menu is closed and picked is set. The closed menu has no buttons left, so nothing below
    // uses an earlier entry.
    Click(buttons[1]);
    EXPECT_FALSE(runtime->IsOpen());
    EXPECT_TRUE(runtime->GetButtons().empty());
    EXPECT_EQ(Variable("picked"), "leave");
    Frame();
    EXPECT_EQ(Variable("after"), "yes");
}

TEST_F(MenuTest, MenusThatCannotBeShownLetTheStoryGoOn)
{
    LogCapture log;
    // The three ways to have nothing to show: an unknown menu, a template without buttons, and a
    // single option whose condition fails because score is 3, not 1. A null logged means that the
    // log is not looked at for that case.
    struct Case
    {
        const char* actions;
        const char* logged;
    } cases[] = {
        {R"(<Action type="menu" menu="Missing"><Option phrase="a"/></Action>)", nullptr},
        {R"(<Action type="menu" menu="NoButtons"><Option phrase="a"/></Action>)",
         "Error: Action failed (Show menu): Failed to create menu from template"},
        {R"(<Action type="menu" menu="Choices"><Option phrase="x"><Condition type="mem" op="==" variable="score" value="1"/></Option></Action>)",
         "Error: Action failed (Show menu): Failed to create menu from template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.actions);
        // The setvar behind the menu is the proof that the runner went on.
        Play(std::string(c.actions) + R"(<Action type="setvar" variable="after" op="=" value="yes"/><Action type="wait" mode="forever"/>)");
        Frame();
        Frame();
        EXPECT_FALSE(InteractiveMenuRuntime::Get()->IsOpen());
        EXPECT_EQ(Variable("after"), "yes");
        if (c.logged != nullptr) {
            EXPECT_GE(log.Count(c.logged), 1);
        }
        // Ends this case's playback before the next one loads its project.
        app->GetStoryManager().GetStoryPlayer()->Stop();
    }
}

TEST(MenuAction, MarkupReadsAtMostEightOptionsAndRoundTrips)
{
    std::string nine;
    // Builds options o0 to o8. Eight are kept, so index 7 holds o7 and the ninth, o8, is dropped.
    for (int i = 0; i < 9; ++i) nine += "<Option phrase=\"o" + std::to_string(i) + "\" action=\"nothing\"/>";
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Action type=\"menu\" menu=\"M\">" + nine + "</Action>"));
    tesActInteractiveMenu menu;
    ASSERT_TRUE(menu.Load(&xml));
    EXPECT_EQ(menu.GetCount(), 8);
    EXPECT_EQ(menu.GetOption(7).phrase, "o7");
    // The first 30 characters cover just the first option and end inside its closing #END.
    EXPECT_EQ(menu.GetSummary().substr(0, 30), "[ o0 ] -> #LINE[Do nothing]#EN");

    // The attributes stand in the order in which Save writes them, because the comparison is on
    // text. There is no type here, as the menu's own Save does not add one.
    const std::string text = R"(<Action menu="M"><Option phrase="a" action="setvar" op="=" variable="v" value="1"><Condition type="mem" op="&gt;=" variable="score" value="10"/></Option></Action>)";
    hcXML in;
    ASSERT_TRUE(in.Parse(text));
    tesActInteractiveMenu again;
    ASSERT_TRUE(again.Load(&in));
    hcXML out("Action");
    ASSERT_TRUE(again.Save(&out));
    EXPECT_EQ(out.ToString(), in.ToString());
}

// A menu warmed up while the reader reads is built and drawn off screen and kept aside: the scene is as
// before, and when the menu shows with the same captions it is the kept one, with what it shows (its
// button's picture, its captions' font) loaded already and its buttons answering clicks.
TEST_F(MenuTest, AWarmedUpMenuIsKeptOffScreenAndShownWhenItsCaptionsMatch)
{
    // The process id keeps test runs at the same time from sharing a folder.
    const std::filesystem::path root = std::filesystem::path(::testing::TempDir()) / ("menu_warm_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root);
    testsupport::WriteSolidPng(root / "plate.png", 8, 8, 0xFF336699);
    // The texture's source is a relative path, so the root folder has to be set before anything
    // loads it.
    hcAssetManager::Get()->SetRootFolder(root.string());
    hcXML library;
    ASSERT_TRUE(library.Parse(R"(<Resources><Texture name="Plate" source="plate.png"/>
<Button name="Plated"><Default><Image texture="Plate" size="200,50"/>
<Text font="DejaVu Sans" font-size="22" size="200,50" color="#F4EAD5" text="Choice"/></Default></Button>
<Menu name="Plated"><Buttons size="200,50" button="Plated" spacing="10"/></Menu></Resources>)"));
    hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);

    hcContainer* camera = app->GetCamera();
    ASSERT_NE(camera, nullptr);
    const uint32_t children = camera->GetChildCount();
    InteractiveMenuRuntime* runtime = InteractiveMenuRuntime::Get();
    // Two refused requests, one for a template without buttons and one without captions. Neither
    // may load the picture, so that finding it in the cache later proves the successful warm-up
    // put it there.
    EXPECT_FALSE(runtime->WarmUp("NoButtons", {"A"}));
    EXPECT_FALSE(runtime->WarmUp("Plated", {}));
    EXPECT_EQ(hcAssetManager::Get()->GetCache().count("texture.plate"), 0u);
    EXPECT_TRUE(runtime->WarmUp("Plated", {"Stay with Ann", "Leave"}));
    EXPECT_EQ(camera->GetChildCount(), children);
    // Cache keys are in lower case: the texture named Plate is found as "texture.plate".
    EXPECT_EQ(hcAssetManager::Get()->GetCache().count("texture.plate"), 1u);
    EXPECT_EQ(runtime->GetPreparedCount(), 1u);

    // Taken after the warm-up; the same size once the menu is open shows that opening it added
    // nothing to the cache.
    const size_t cached = hcAssetManager::Get()->GetCacheSize();
    // The first phrase becomes "Stay with Ann" once the variable is filled in, and that finished
    // caption is what has to equal the warmed-up one.
    Play(R"(<Action type="menu" menu="Plated">
<Option phrase="Stay with [$who]" action="setvar" variable="picked" op="=" value="stay"/>
<Option phrase="Leave" action="setvar" variable="picked" op="=" value="leave"/></Action><Action type="wait" mode="forever"/>)");
    Frame();
    ASSERT_TRUE(runtime->IsOpen());
    EXPECT_EQ(runtime->GetPreparedCount(), 0u) << "the kept menu is the one shown";
    EXPECT_EQ(hcAssetManager::Get()->GetCacheSize(), cached);
    ASSERT_EQ(runtime->GetButtons().size(), 2u);
    EXPECT_EQ(runtime->GetButtons()[1]->GetPosition(), Vector2(300, 305));
    Frame();
    Click(runtime->GetButtons()[1]);
    Frame();
    EXPECT_EQ(Variable("picked"), "leave");

    // A kept menu nobody shows goes with ForgetPrepared.
    EXPECT_TRUE(runtime->WarmUp("Plated", {"Elsewhere"}));
    runtime->ForgetPrepared();
    EXPECT_EQ(runtime->GetPreparedCount(), 0u);
    std::filesystem::remove_all(root);
}
