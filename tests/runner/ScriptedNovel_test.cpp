// Novels whose pages carry scripts play in the runner: their events run, their game variables reach the
// dialogue, and a failing script is reported and switched off while play goes on.
#include "InProcessRunner.h"
#include "engine/input/hcInputManager.h"
#include "platform/gfx/Image.h"
#include "platform/os/Tick.h"
#include "support/LogCapture.h"
#include "support/RunnerDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testsupport::DriverOptions;
using testsupport::DriverRun;

namespace {

// One dialogue text box on every page; the scripts of the novel in the module "Main".
std::string ScriptedNovelXml(const std::string& script, const std::string& pages)
{
    // Tests add resources, further scripts or screens by searching this text for "<Story>" and
    // "</Story>" and inserting before them, so both tags must appear exactly like this. The script
    // stands in a CDATA section and may use < and & freely.
    return "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Scripted\" uid=\"77\">"
           "<Settings canvas-size=\"320,240\"/>"
           "<Script name=\"Main\"><Body><![CDATA[" + script + "]]></Body></Script>"
           "<Story><Chapter name=\"Only\">" + pages + "</Chapter></Story></Project>";
}

// The page name is also what scripts use for its events: a page called Start runs the handler
// Start.OnEnter.
std::string ScriptedPage(const std::string& name, int uid, const std::string& actions)
{
    return "<Page name=\"" + name + "\" uid=\"" + std::to_string(uid) + "\"><Scene><Layer name=\"Stage\">"
           "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText>"
           "</Layer></Scene>" + actions + "</Page>";
}

// The phrase is not escaped, so it must be valid inside a double-quoted XML attribute.
std::string ScriptedSay(const std::string& phrase) { return "<Action type=\"say\" phrase=\"" + phrase + "\"/>"; }

// Holds one folder per test with the project and its Assets. Most tests write a project, play it
// through Play and judge the transcript with Lines and Errors; the time-out test plays inside its
// own process, because it replaces the clock.
class ScriptedNovel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name keep the folders of parallel runs apart.
        folder = fs::temp_directory_path() / ("tessivo-scripted-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets");
    }
    void TearDown() override
    {
        // The time-out test installs a clock that refers to one of its local variables. Clearing
        // it here, whatever the test's result, keeps that clock from reaching the next test in the
        // process.
        platform::os::SetTickSourceForTests({});
        fs::remove_all(folder);
    }
    // Each call overwrites the same file, which lets a loop over several scripts write and play
    // them one after another.
    std::string Write(const std::string& text)
    {
        const fs::path path = folder / "Scripted.tes";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The time limit also ends novels that never finish by themselves, such as one whose pages
    // lead to each other in a circle.
    DriverRun Play(const std::string& project, double maxSeconds = 60, const std::string& shotsFolder = "")
    {
        DriverOptions options;
        options.maxSeconds = maxSeconds;
        options.program.workingFolder = folder.string();
        options.shotsFolder = shotsFolder;
        return testsupport::RunHeadlessDriver(project, options);
    }
    // A 4 x 4 picture of one colour (0xRRGGBB) in Assets.
    void WritePicture(const std::string& file, uint32_t rgb)
    {
        gfx::Image picture;
        picture.w = picture.h = 4;
        picture.rgba.clear();
        // Sixteen opaque pixels, each split from the packed colour: 0xC02020 becomes the bytes C0,
        // 20, 20 and FF.
        for (int i = 0; i < 16; ++i)
            picture.rgba.insert(picture.rgba.end(), {uint8_t(rgb >> 16), uint8_t(rgb >> 8), uint8_t(rgb), 0xFF});
        const std::vector<uint8_t> png = gfx::EncodePng(picture);
        std::ofstream(folder / "Assets" / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    // The spoken phrases in their order, with the variables in them already replaced, since they
    // come from the transcript and not from the project.
    static std::vector<std::string> Lines(const DriverRun& run)
    {
        std::vector<std::string> lines;
        for (const auto& say : run.Events("say")) lines.push_back(say["text"].Str());
        return lines;
    }
    // The reported errors in their order. Some tests compare the whole list, which also proves
    // that nothing else was reported.
    static std::vector<std::string> Errors(const DriverRun& run)
    {
        std::vector<std::string> lines;
        for (const auto& error : run.Events("error")) lines.push_back(error["text"].Str());
        return lines;
    }

    fs::path folder;
};

} // namespace

// The second page only jumps back to the first, so the novel runs in a circle until the four
// seconds are over. $visits is not set beforehand and counts from 0: the first visit shows 1, the
// second 2.
TEST_F(ScriptedNovel, PageEventsCountVisitsThatTheDialogueShows)
{
    // Written with CR LF line ends, which the project file reads back as LF: the loop and the variable that
    // ends its line work either way.
    const std::string script = "event Start.OnEnter\r\n{\r\n  $visits = $visits + 1;\r\n  array<int> a = {1, 2, 3};\r\n"
                               "  int s = 0;\r\n  foreach (int x in a) s += x;\r\n  $sum = s;\r\n  $total = $sum\r\n  ;\r\n}\r\n";
    const DriverRun run = Play(Write(ScriptedNovelXml(script, ScriptedPage("Start", 11, ScriptedSay("Visits [$visits]")) +
                                                       ScriptedPage("Again", 12, "<Action type=\"goto\" page-uid=\"11\"/>"))),
                               4);
    // Fatal, since the checks below index two lines.
    ASSERT_GE(Lines(run).size(), 2u) << run.output;
    EXPECT_EQ(Lines(run)[0], "Visits 1");
    EXPECT_EQ(Lines(run)[1], "Visits 2");
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    // 1 + 2 + 3, worked out anew on each visit and copied by a statement whose semicolon stands on
    // the next line.
    EXPECT_EQ(run.End()["variables"]["total"].Str(), "6");
}

// Calling a method on a null handle raises the exception. The 3 in the message is the script's own
// line number, counted from the event line as 1.
TEST_F(ScriptedNovel, AScriptExceptionIsReportedOnceAndPlayGoesOn)
{
    const std::string script = "event Start.OnEnter {\n  Object@ nothing;\n  nothing.Destroy();\n}\n";
    const DriverRun run = Play(Write(ScriptedNovelXml(script, ScriptedPage("Start", 11, ScriptedSay("Still here")))));
    EXPECT_EQ(Errors(run),
              (std::vector<std::string>{"Script: The script ended with an exception (Script: (3) : Null pointer access )"}));
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"Still here"}));
    // "finished" tells that the story came to its own end and was not cut off by the time limit.
    EXPECT_EQ(run.End()["reason"].Str(), "finished");
}

TEST_F(ScriptedNovel, ScriptsThatDoNotCompileAreReportedAndPlayRunsWithoutThem)
{
    const std::string script = "event Start.OnEnter {\n  $x = ;\n}\n";
    const DriverRun run = Play(Write(ScriptedNovelXml(script, ScriptedPage("Start", 11, ScriptedSay("Plain")))));
    const std::vector<std::string> errors = Errors(run);
    // Looks for matching entries rather than comparing the whole list, so further messages from
    // the compiler do not matter.
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr("Script: Main (2, ")));
    EXPECT_THAT(errors, ::testing::Contains(HasSubstr(" : ERR : ")));
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"Plain"}));
    EXPECT_EQ(run.End()["reason"].Str(), "finished");
}

TEST_F(ScriptedNovel, AnEndlessLoopTimesOutAndPlayReachesItsEnd)
{
    // The lambda below adds to this variable on each call, so time passes only when the code asks
    // for it.
    uint32_t now = 5000;
    // Every look at the clock moves it on a tenth of a second: the loop reaches its deadline soon.
    platform::os::SetTickSourceForTests([&] { return now += 100; });
    const std::string project = Write(ScriptedNovelXml("event Start.OnEnter { while (true) {} }", ScriptedPage("Start", 11, ScriptedSay("After"))));
    // Created before play starts, so that it catches the message wherever in the run it is logged.
    LogCapture log;
    runnertest::PlayInProcess(project, (folder / "Runner").string(), [](RunnerApplication& app) {
        // 600 frames are ten seconds of story time, a bound that keeps a stuck story from hanging
        // the test. Each time the story waits for its reader, a click moves it on.
        for (int frame = 0; frame < 600 && app.IsStoryPlaying(); ++frame) {
            app.FixedFrame(1.0f / 60.0f);
            if (app.IsWaitingForReader()) hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
        }
        EXPECT_FALSE(app.IsStoryPlaying());
        EXPECT_TRUE(app.StoryReachedItsEnd());
    });
    // Exactly one message: the loop is aborted once and the handler does not come back to time out
    // again.
    EXPECT_EQ(log.Count("Script: The script was aborted due to timing out."), 1);
}

TEST_F(ScriptedNovel, AnImageThatChangesItsTextureInOnCreateShowsTheNewOneOnTheNextLine)
{
    // Two clearly different colours, red and green, so one pixel tells which texture was drawn.
    WritePicture("coin.png", 0xC02020);
    WritePicture("deck.png", 0x20A040);
    // The handler records the texture before and after the change as well as the result of
    // SetTexture, so the script's view and the picture on screen are checked separately.
    const std::string script = "event Coin.OnCreate {\n  Image@ p = cast<Image>(self);\n  $t1 = p.GetTexture();\n"
                               "  $ok = p.SetTexture(\"Deck\");\n  $t2 = p.GetTexture();\n}\n";
    std::string project = ScriptedNovelXml(script, "<Page name=\"Start\" uid=\"11\"><Scene><Layer name=\"Stage\">"
                                        "<Image name=\"Coin\" texture=\"Coin\" size=\"320,240\" OnCreate=\"Coin\"/>"
                                        "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText>"
                                        "</Layer></Scene>" + ScriptedSay("Look") + "</Page>");
    // The sources are written with a backslash, as a project file may hold them, and still have to
    // find the pictures in the Assets folder.
    project.insert(project.find("<Story>"), "<Resources><Texture name=\"Coin\" source=\"Assets\\coin.png\"/>"
                                            "<Texture name=\"Deck\" source=\"Assets\\deck.png\"/></Resources>");
    const DriverRun run = Play(Write(project), 60, (folder / "shots").string());
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"Look"}));
    const auto variables = run.End()["variables"];
    EXPECT_EQ(variables["t1"].Str(), "Coin");
    EXPECT_EQ(variables["ok"].Str(), "True");
    EXPECT_EQ(variables["t2"].Str(), "Deck");

    // The first picture the driver saved.
    std::ifstream file(folder / "shots" / "0001.png", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    const std::optional<gfx::Image> shot = gfx::DecodeImage(bytes.data(), bytes.size());
    // Stops here when the shot is missing or cannot be decoded, before it is dereferenced.
    ASSERT_TRUE(shot.has_value()) << run.output;
    // The image covers the whole canvas, so a point near the lower right corner shows its colour.
    EXPECT_TRUE(testsupport::PixelNear(*shot, 300, 200, 0x20A040, 8)) << std::hex << shot->PixelArgb(300, 200);
}

// A handle reached through "parent" or a layer's root object names an engine object that the story owns (a
// layer's container, the scene root, the camera): a timed destroy of it is refused, and the scripts that go
// on creating objects and moving the camera keep working on live objects.
TEST_F(ScriptedNovel, ScriptsCannotDestroyTheContainersTheStoryOwns)
{
    // Each pair is the object to destroy and a statement that uses the same part of the scene
    // afterwards. Going up from the object named Coin, the chain reaches the layer's container,
    // then the scene root, then the camera.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Scene.GetObject(\"Coin\").parent.Destroy(0)", "Scene.CreateObjectByType(\"Text\", Scene.GetLayer(0));"},
        {"Scene.GetLayer(0).GetRootObject().Destroy(0)", "Scene.CreateObjectByType(\"Text\", Scene.GetLayer(0));"},
        {"Scene.GetLayer(0).GetRootObject().parent.Destroy(0)", "Camera.Zoom(2);"},
        {"Scene.GetLayer(0).GetRootObject().parent.parent.Destroy(0)", "Camera.Zoom(1);"},
    };
    for (const auto& [destroy, after] : cases) {
        SCOPED_TRACE(destroy);
        // The destroy is asked for in the third update. Updates 4 to 19 then run the second
        // statement and store their number, so the damage of a destroy that went through would
        // have time to show.
        const std::string script = "int frames = 0;\nevent Novel.OnUpdate {\n  ++frames;\n  if (frames == 3) " + destroy +
                                   ";\n  if (frames > 3 && frames < 20) { " + after + " $frames = frames; }\n}\n";
        const std::string page = "<Page name=\"Start\" uid=\"11\"><Scene><Layer name=\"Stage\">"
                                 "<SystemText name=\"Coin\" font=\"DejaVu Sans\"/>"
                                 "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText>"
                                 "</Layer></Scene><Action type=\"wait\" mode=\"time\" time=\"0.5\"/>" + ScriptedSay("Still here") + "</Page>";
        // The half-second wait on the page keeps the story alive while those updates run.
        const DriverRun run = Play(Write(ScriptedNovelXml(script, page)));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(Lines(run), (std::vector<std::string>{"Still here"}));
        // 19 is the last number below 20. A smaller one would mean that the handler had been
        // switched off or had stopped early.
        EXPECT_EQ(run.End()["variables"]["frames"].Str(), "19");
        EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    }
}

// A script nested deeper than any honest one is refused before it reaches the compiler, whose recursion
// would otherwise run out of stack: the build reports it at the line where the nesting went too deep, and play
// goes on without scripts.
TEST_F(ScriptedNovel, DeeplyNestedScriptIsRefusedBeforeItIsCompiled)
{
    // Brackets and braces are tried separately, because nested expressions and nested blocks are
    // different constructs to the compiler.
    const std::string deep = std::string(4000, '(') + "1" + std::string(4000, ')');
    const std::string blocks = std::string(4000, '{') + std::string(4000, '}');
    for (const std::string& body : {"  $x = " + deep + ";", blocks}) {
        // The body starts on the second line in both cases, which is why one expected position
        // serves for both.
        const std::string script = "event Start.OnEnter {\n" + body + "\n}\n";
        const DriverRun run = Play(Write(ScriptedNovelXml(script, ScriptedPage("Start", 11, ScriptedSay("Plain")))));
        // The output may repeat the huge script, so a failure message shows only its first 2000
        // characters.
        ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
        EXPECT_THAT(Errors(run), ::testing::Contains(HasSubstr("Script: Main (2, ")));
        EXPECT_EQ(Lines(run), (std::vector<std::string>{"Plain"}));
    }
    // A "script" action is a statement of its own: it is refused alike and the story goes on.
    const std::string action = "<Action type=\"script\" string=\"$x = " + deep + ";\"/>";
    // The novel's own module is empty here, so the error can come only from the action.
    const DriverRun run = Play(Write(ScriptedNovelXml("", ScriptedPage("Start", 11, action + ScriptedSay("After")))));
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 2000);
    EXPECT_THAT(Errors(run), ::testing::Contains(HasSubstr("Failed to evaluate expression")));
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"After"}));
}

// A module that includes another builds for play as it builds on its own: the include line is no statement.
TEST_F(ScriptedNovel, IncludedModulesPlay)
{
    // Lib is included twice, once with spaces before the line. Play without errors shows that the
    // second include does not define Twice a second time.
    std::string project = ScriptedNovelXml("#include \"Lib\"\n  #include \"Lib\"\nevent Start.OnEnter { $v = Twice(21); }\n",
                                ScriptedPage("Start", 11, ScriptedSay("Got [$v]")));
    // Lib is inserted after Main in the project, so a module may include one that is defined
    // later.
    project.insert(project.find("<Story>"), "<Script name=\"Lib\"><Body><![CDATA[int Twice(int n) { return 2 * n; }\n]]></Body></Script>");
    const DriverRun run = Play(Write(project));
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"Got 42"}));
}

// Objects that a screen's scripts create join the screen's layer, inside the screen's container, as they
// would on a page; the layer's root object is that layer's own container.
TEST_F(ScriptedNovel, ObjectsCreatedOnAnOpenScreenAreShown)
{
    // One image is created without naming a layer and one with the screen's layer. Both must have
    // a parent with a uid other than 0.
    const std::string script =
        "event Start.OnEnter { Novel.OpenScreen(\"Menu\"); }\n"
        "event Menu.OnEnter {\n  Object@ made = Scene.CreateObjectByType(\"Image\");\n"
        "  Object@ named = Scene.CreateObjectByType(\"Image\", Scene.GetLayer(\"Panel\"));\n"
        "  $parented = made.parent.GetUID() != 0 && named.parent.GetUID() != 0;\n"
        "  $root = !(Scene.GetLayer(\"Panel\").GetRootObject() is null);\n"
        "  $count = Scene.GetLayer(\"Panel\").GetRootObject().GetChildCount();\n}\n";
    // The wait gives the screen time to open and its enter event time to run before the story
    // ends.
    std::string project = ScriptedNovelXml(script, ScriptedPage("Start", 11, "<Action type=\"wait\" mode=\"time\" time=\"0.2\"/>" + ScriptedSay("Done")));
    project.insert(project.find("</Story>"), "<Screens><Screen name=\"Menu\" uid=\"40\"><Scene><Layer name=\"Panel\">"
                                             "<SystemText name=\"Back\" font=\"DejaVu Sans\"/></Layer></Scene></Screen></Screens>");
    const DriverRun run = Play(Write(project));
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    const auto variables = run.End()["variables"];
    EXPECT_EQ(variables["parented"].Str(), "True");
    EXPECT_EQ(variables["root"].Str(), "True");
    // The text from the project and the two created images: had either image gone to the page's
    // layer, the count would be lower.
    EXPECT_EQ(variables["count"].Str(), "3");
}

// The transcript tells causes before their effects: a choice that leads to another page is written before
// that page and before what its scripts report.
TEST_F(ScriptedNovel, TheTranscriptWritesAChoiceBeforeThePageItLeadsTo)
{
    // The second page's script fails on purpose, which gives the transcript an error that must
    // come after the page that caused it.
    std::string project = ScriptedNovelXml("event Far.OnEnter { Object@ nothing; nothing.Destroy(); }\n",
                                ScriptedPage("Start", 11, "<Action type=\"menu\" menu=\"Options\"><Option phrase=\"Stay\" action=\"nothing\"/>"
                                                  "<Option phrase=\"Go\" action=\"goto\" page-uid=\"12\"/></Action>" + ScriptedSay("Stayed")) +
                                    ScriptedPage("Far", 12, ScriptedSay("Arrived")));
    project.insert(project.find("<Story>"), "<Resources><Button name=\"Option\" size=\"300,40\"><Default><Text font=\"DejaVu Sans\" "
                                            "font-size=\"16\" size=\"300,40\" text=\"Option\"/></Default></Button>"
                                            "<Menu name=\"Options\"><Buttons size=\"300,40\" button=\"Option\" spacing=\"10\"/></Menu>"
                                            "</Resources>");
    // The options are filled in here because Play has no parameter for the menu choice.
    DriverOptions options;
    // Choices count from 1, so this takes "Go", which leads to the page with uid 12.
    options.choices = "2";
    options.program.workingFolder = folder.string();
    const DriverRun run = testsupport::RunHeadlessDriver(Write(project), options);
    std::vector<std::string> order;
    // Reduces the transcript to the four kinds of event whose order matters and skips the others.
    // The text of the error is left out, as only its place is tested.
    for (const auto& event : run.events) {
        const std::string kind = event["event"].Str();
        if (kind == "page") order.push_back("page " + event["page"].Str());
        else if (kind == "menu") order.push_back("menu " + std::to_string(static_cast<int>(event["chosen"].number)));
        else if (kind == "error") order.push_back("error");
        else if (kind == "say") order.push_back("say " + event["text"].Str());
    }
    // "Stayed" is missing from the list because the chosen option leaves the page before that line
    // is spoken.
    EXPECT_EQ(order, (std::vector<std::string>{"page Start", "menu 2", "page Far", "error", "say Arrived"})) << run.transcript;
}
