// Novels whose scripts use the math, keyboard, camera and global functions, and the requests for text that
// the headless driver answers from --answers, played as their readers see them.
#include "InProcessRunner.h"
#include "engine/core/hcColor.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcContainer.h"
#include "engine/script/hcScriptEngine.h"
#include "engine/script/hcScriptEngineHolder.h"
#include "runner/HeadlessDriver.h"
#include "runner/RunnerOptions.h"
#include "runner/TextEntryPrompt.h"
#include "support/LogCapture.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using testsupport::DriverOptions;
using testsupport::DriverRun;

namespace {

// The script is pasted into a CDATA section, so its < and & signs need no escaping, but it must
// not contain the three characters that close such a section. The cast, when given, goes after the
// chapter and still inside the story.
std::string Novel(const std::string& script, const std::string& pages, const std::string& cast = "")
{
    return "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Globals\" uid=\"78\">"
           "<Settings canvas-size=\"320,240\"/>"
           "<Script name=\"Main\"><Body><![CDATA[" + script + "]]></Body></Script>"
           "<Story><Chapter name=\"Only\">" + pages + "</Chapter>" + cast + "</Story></Project>";
}

// The attributes land directly behind the closing quote of the uid, so a caller starts them with a
// space, as in " OnKeyDown=...". Every page carries the text box with the ShowDialogue trait.
std::string Page(const std::string& name, int uid, const std::string& actions, const std::string& attributes = "")
{
    return "<Page name=\"" + name + "\" uid=\"" + std::to_string(uid) + "\"" + attributes +
           "><Scene><Layer name=\"Stage\">"
           "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText>"
           "</Layer></Scene>" + actions + "</Page>";
}

// The phrase goes unescaped into a double-quoted XML attribute, so it must hold no double quote, <
// or &. A game variable in square brackets, such as [$k], comes out as its value when the line is
// spoken.
std::string Say(const std::string& phrase) { return "<Action type=\"say\" phrase=\"" + phrase + "\"/>"; }

// Gives each test a folder of its own: Write puts the project there, Play runs it with that folder
// as the working folder, and Errors picks the failures out of the result.
class ScriptGlobals : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep tests that run side by side out of each
        // other's folders.
        folder = fs::temp_directory_path() / ("tessivo-globals-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left by an earlier process that had the same id would otherwise mix its files
        // into this run.
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets");
    }
    void TearDown() override { fs::remove_all(folder); }
    // The file name is fixed, so a second call in one test replaces the first project. The stream
    // is a temporary that closes at the end of its statement, so the text is on disk before the
    // path is returned.
    std::string Write(const std::string& text)
    {
        const fs::path path = folder / "Globals.tes";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // The extra strings are further command-line arguments for the runner, such as "--answers" and
    // its list.
    DriverRun Play(const std::string& project, const std::vector<std::string>& extra = {})
    {
        DriverOptions options;
        options.maxSeconds = 60;
        options.extra = extra;
        options.program.workingFolder = folder.string();
        return testsupport::RunHeadlessDriver(project, options);
    }
    // Collects the text of the transcript's error events in their order; an empty result is how
    // the tests recognise a run without reported failures.
    static std::vector<std::string> Errors(const DriverRun& run)
    {
        std::vector<std::string> lines;
        for (const auto& error : run.Events("error")) lines.push_back(error["text"].Str());
        return lines;
    }

    fs::path folder;
};

TEST_F(ScriptGlobals, MathKeyboardAndColourFunctionsGiveTheirValues)
{
    // The limits of clamp are passed with the larger one first, and 5 is expected to become 10. $r
    // starts as 'in' and turns to 'out' if even one of 10000 draws leaves the range 0 to 1, both
    // ends allowed.
    const std::string script = "event Start.OnEnter {\n  $k = KeyName(348);\n  $c = clamp(5, 10, 0);\n"
                               "  $h = ColorFromHSL(0, 1, 0.5).AsString();\n  $r = 'in';\n"
                               "  for (int i = 0; i < 10000; ++i) { float f = randf(); if (f < 0 || f > 1) $r = 'out'; }\n}\n";
    const DriverRun run = Play(Write(Novel(script, Page("Start", 11, Say("[$k] [$c]")))));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    // Fatal, because the next line indexes the first say event.
    ASSERT_EQ(run.Events("say").size(), 1u);
    EXPECT_EQ(run.Events("say")[0]["text"].Str(), "F9 10");
    // Hue 0 at full saturation and half lightness is pure red. Comparing with the colour's own
    // ToString keeps the test independent of how a colour is written as text.
    EXPECT_EQ(run.End()["variables"]["h"].Str(), hcColor(1, 0, 0, 1).ToString());
    EXPECT_EQ(run.End()["variables"]["r"].Str(), "in");
}

TEST_F(ScriptGlobals, ACameraSetByTheStoryEnterEventStaysForThePage)
{
    // The page's own enter event runs after the story's: it reads what the story's handler set.
    const std::string script = "event Novel.OnEnter { Camera.Pan(Vector2(100, 0)); Camera.Zoom(2); }\n"
                               "event Second.OnEnter { $pan = Camera.pan.AsString(); $zoom = Camera.zoom; }\n";
    // The values are read on entering the second page and spoken there, so the line shows 100,0
    // and 2 only if the camera still has them at that point.
    const DriverRun run =
        Play(Write(Novel(script, Page("First", 11, Say("One")) + Page("Second", 12, Say("Pan [$pan] zoom [$zoom]")))));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(Errors(run).empty()) << run.transcript;
    ASSERT_EQ(run.Events("say").size(), 2u) << run.transcript;
    EXPECT_EQ(run.Events("say")[1]["text"].Str(), "Pan 100,0 zoom 2");
}

// The canvas is 320 x 240, so the camera rests at its centre, (160, 120). Its container moves
// against the pan: position is centre minus pan, and a pan of (100, 0) gives (60, 120).
TEST_F(ScriptGlobals, CameraChangesDuringPlayAndOutsideIt)
{
    const std::string project = Write(Novel("void Nothing() {}", Page("Start", 11, Say("Look"))));
    runnertest::PlayInProcess(project, (folder / "Runner").string(), [](RunnerApplication& app) {
        hcScriptEngine* scripts = hcScriptEngineHolder::Get()->GetEngine();
        ASSERT_NE(scripts, nullptr);
        hcContainer* camera = app.GetCamera();
        // A fatal assertion leaves only the function it stands in, here the lambda, so a refused
        // statement is recorded as a failure and the test carries on with the next step.
        auto run = [&](const std::string& statement) { ASSERT_TRUE(scripts->Execute(statement)) << statement; };
        run("Camera.pan = Vector2(100, 0);");
        EXPECT_EQ(camera->GetPosition(), Vector2(60, 120));
        // Rotation is negated like the pan, and a zoom of 0 is raised to 0.001, so the scale does
        // not reach zero.
        run("Camera.Rotate(0.5); Camera.Zoom(0);");
        EXPECT_FLOAT_EQ(camera->GetRotation(), -0.5f);
        EXPECT_FLOAT_EQ(camera->GetScale(), 0.001f);
        // The square root of -1 is not a number; the scale must keep its last value instead of
        // taking it.
        run("Camera.Zoom(sqrt(-1.0f));");
        EXPECT_FLOAT_EQ(camera->GetScale(), 0.001f);
        // Timed changes run side by side; a second pan replaces the first from where it got to.
        run("Camera.Reset(); Camera.Pan(Vector2(0, 100), 1.0f, false); Camera.Zoom(3, 1.0f);");
        // Thirty frames are half of the one-second pan from y 120 to y 20, hence about 70, with a
        // tolerance of 2.
        for (int frame = 0; frame < 30; ++frame) app.FixedFrame(1.0f / 60, false);
        const Vector2 halfway = camera->GetPosition();
        EXPECT_NEAR(halfway.y, 70, 2);
        // A negative duration acts like none: one frame later the camera is at 160 + 40 = 200, and
        // y is back at 120.
        run("Camera.Pan(Vector2(-40, 0), -1);");
        app.FixedFrame(1.0f / 60, false);
        EXPECT_EQ(camera->GetPosition(), Vector2(200, 120));
        // With these 40 frames the zoom has had 71, more than the 60 it needs, so it ends at 3
        // although the pan beside it was replaced. The position must not move again, which shows
        // that the first pan is really gone.
        for (int frame = 0; frame < 40; ++frame) app.FixedFrame(1.0f / 60, false);
        EXPECT_FLOAT_EQ(camera->GetScale(), 3.0f);
        EXPECT_EQ(camera->GetPosition(), Vector2(200, 120));

        // Outside play only Reset changes the camera; the rest is refused with a warning.
        hcInputManager::Get()->DispatchEvent(hcInputManager::kLeftUp, 0, 0);
        // The click ends the only line of dialogue; the story then has up to ten frames to stop.
        for (int frame = 0; frame < 10 && app.IsStoryPlaying(); ++frame) app.FixedFrame(1.0f / 60, false);
        ASSERT_FALSE(app.IsStoryPlaying());
        LogCapture log;
        // A position that no camera call here would produce, so a change that slipped through
        // would show.
        camera->SetPosition({1, 2});
        // Two refused calls give two warnings, yet the statements themselves still execute
        // successfully.
        run("Camera.pan = Vector2(5, 5); Camera.Transform(Vector2(1, 1), 2, 0, 1);");
        EXPECT_EQ(camera->GetPosition(), Vector2(1, 2));
        EXPECT_EQ(log.Count("Camera can only be transformed during play"), 2);
        run("Camera.Reset();");
        EXPECT_EQ(camera->GetPosition(), Vector2(160, 120));
    });
}

// The page names its handler in an OnKeyDown attribute, while the story's OnKeyUp handler runs
// without any attribute in the project.
TEST_F(ScriptGlobals, KeyEventsOfPagesAndOfTheStoryReceiveTheirKeyCode)
{
    const std::string script = "event Start.OnKeyDown { if (keyCode == KEY_S) $page = KeyName(keyCode); }\n"
                               "event Novel.OnKeyUp { $story = KeyName(keyCode); }\n";
    const std::string project = Write(Novel(script, Page("Start", 11, Say("Press"), " OnKeyDown=\"Start\"")));
    runnertest::PlayInProcess(project, (folder / "Runner").string(), [](RunnerApplication& app) {
        app.FixedFrame(1.0f / 60, false);
        hcInputManager::Get()->DispatchEvent(hcInputManager::kKeyDown, 'S', 0);
        hcInputManager::Get()->DispatchEvent(hcInputManager::kKeyUp, 340, 0);
        app.FixedFrame(1.0f / 60, false);
        const auto variables = HeadlessDriver::GlobalVariables();
        // The whole list is compared, so a further variable would fail the test too. Code 340 is
        // F1, in step with 348 for F9 above.
        EXPECT_EQ(variables, (std::vector<std::pair<std::string, std::string>>{{"page", "S"}, {"story", "F1"}}));
    });
}

TEST_F(ScriptGlobals, RequestsForTextTakeTheAnswersInTurn)
{
    // The brackets around the third answer make an empty one visible as "[]".
    const std::string script = "void Ask() { $second = UserInput('Again?'); $third = '[' + UserInput('Last?', 'x', 0, true) + ']'; }";
    const std::string cast = "<Cast><Member id=\"b\" name=\"Bo\"/></Cast>";
    const std::string actions =
        "<Action type=\"input\" variable=\"name\" message=\"Your name?\" max-length=\"5\" allow-empty=\"false\"/>"
        "<Action type=\"script\" string=\"Ask();\"/>"
        "<Action type=\"input\" output=\"actor\" actor=\"b\" message=\"Rename?\"/>" + Say("[$name]");
    const std::string project = Write(Novel(script, Page("Start", 11, actions), cast));

    // Two answers meet four requests. The escaped comma belongs to the second answer, and the
    // third request gets an empty text, not the 'x' passed along with it.
    const DriverRun answered = Play(project, {"--answers", "Alice Smith,Bob\\, Jr"});
    ASSERT_EQ(answered.exitCode, 0) << answered.output;
    const auto inputs = answered.Events("input");
    ASSERT_EQ(inputs.size(), 4u) << answered.transcript;
    EXPECT_EQ(inputs[0]["prompt"].Str(), "Your name?");
    EXPECT_EQ(inputs[0]["answer"].Str(), "Alice"); // cut to five characters
    EXPECT_EQ(inputs[1]["answer"].Str(), "Bob, Jr");
    EXPECT_EQ(inputs[2]["prompt"].Str(), "Last?");
    EXPECT_EQ(inputs[2]["answer"].Str(), "");
    EXPECT_EQ(answered.End()["variables"]["name"].Str(), "Alice");
    EXPECT_EQ(answered.End()["variables"]["second"].Str(), "Bob, Jr");
    EXPECT_EQ(answered.End()["variables"]["third"].Str(), "[]");
    EXPECT_TRUE(Errors(answered).empty()) << answered.transcript;
    EXPECT_EQ(answered.Events("say")[0]["text"].Str(), "Alice");
}

// Plays in a real window on a private display and types through xdotool; the test is skipped where
// no such display can be started.
TEST_F(ScriptGlobals, TheReaderTypesTheAnswerInTheWindow)
{
    testsupport::PrivateDisplay display;
    if (!display.Start()) GTEST_SKIP() << "no virtual frame buffer server";
    // The full stop printed after the name marks its end: "Name=Alice!." would not match, so the
    // check also proves that the sixth character was dropped.
    const std::string actions =
        "<Action type=\"input\" variable=\"name\" message=\"Your name?\" max-length=\"5\" allow-empty=\"false\"/>"
        "<Action type=\"script\" string=\"Print('Name=' + $name.AsString() + '.');\"/>" + Say("[$name]");
    const std::string project = Write(Novel("void Nothing() {}", Page("Start", 11, actions)));
    testsupport::ProgramOptions options;
    options.workingFolder = folder.string();
    options.timeLimitSeconds = 60;
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}};
    testsupport::ChildProgram runner;
    testsupport::WindowPlace place;
    place.display = display.Name();
    ASSERT_TRUE(testsupport::StartWindowProgram(runner, {testsupport::RunnerProgramPath(), project, "-debug"}, options,
                                                "Globals", place))
        << runner.Stop(SIGKILL).output;
    // The prompt's light entry box across the middle of the canvas, over the dark band.
    auto promptShown = [](const gfx::Image& shot) {
        return testsupport::PixelNear(shot, 280, 134, 0xF2F2F2) && testsupport::PixelNear(shot, 20, 100, 0x121218);
    };
    // Typing has to wait until the prompt is drawn, or the first keys would arrive before there is
    // a field to take them.
    const gfx::Image shot = testsupport::CaptureWindowUntil(place, promptShown);
    EXPECT_TRUE(promptShown(shot)) << runner.OutputSoFar();

    testsupport::ProgramOptions keys;
    keys.env = {{"DISPLAY", display.Name()}};
    const std::string title = "Globals";
    // The --sync flag holds xdotool back until the window has the focus; only then are the keys
    // sent, 30 ms apart.
    const auto typed = testsupport::RunProgram({"/usr/bin/xdotool", "search", "--name", title, "windowfocus", "--sync",
                                                "type", "--delay", "30", "Alice!"}, keys);
    EXPECT_EQ(typed.exitCode, 0) << typed.output;
    EXPECT_EQ(testsupport::RunProgram({"/usr/bin/xdotool", "key", "Return"}, keys).exitCode, 0);
    std::string output;
    // Looks every tenth of a second, for 20 seconds at most, and stops as soon as the script has
    // printed.
    for (int i = 0; i < 200 && output.find("Name=") == std::string::npos; ++i) {
        ::usleep(100000);
        output = runner.OutputSoFar();
    }
    const auto run = runner.Stop(SIGTERM);
    EXPECT_NE(run.output.find("Name=Alice."), std::string::npos) << run.output;
}

// A backslash escapes only a comma; before any other character, or at the end, it stays in the
// answer. Empty pieces count as answers, so "a,,b" gives three and an empty text gives one.
TEST(RunnerAnswers, TheAnswerListSplitsAtUnescapedCommas)
{
    const struct { const char* text; std::vector<std::string> answers; } cases[] = {
        {"Alice", {"Alice"}},
        {"", {""}},
        {"a,,b", {"a", "", "b"}},
        {"one\\, two,three\\", {"one, two", "three\\"}},
        {"\\x,", {"\\x", ""}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseAnswerList(c.text), c.answers) << c.text;
    RunnerOptions options;
    std::string error;
    ASSERT_TRUE(ParseRunnerArguments({"Runner", "--headless", "--answers", "x\\,y,z", "game.tes"}, options, error)) << error;
    EXPECT_EQ(options.answers, (std::vector<std::string>{"x,y", "z"}));
    // The option without a list after it is refused.
    EXPECT_FALSE(ParseRunnerArguments({"Runner", "--answers"}, options, error));
}

TEST(TextEntryField, TypingFollowsTheRequestsRules)
{
    UserInputRequest request;
    // Four characters in five bytes, so a limit of 5 leaves room for one more only if characters
    // are counted. In the Insert below, the literal is split because a, b and c are hex digits
    // that would otherwise join the escape before them.
    request.DefaultText = "Zo\xC3\xAB!";
    request.MaxLength = 5;
    TextEntryField field(request);
    EXPECT_EQ(field.GetText(), "Zo\xC3\xAB!");
    field.Insert("\xE2\x82\xAC" "abc"); // one more character fits, counted as a character, not three bytes
    EXPECT_EQ(field.GetText(), "Zo\xC3\xAB!\xE2\x82\xAC");
    field.Backspace();
    field.Backspace();
    EXPECT_EQ(field.GetText(), "Zo\xC3\xAB");
    // Three of these empty the field; the fourth finds nothing to remove and must do no harm.
    field.Backspace();
    field.Backspace();
    field.Backspace();
    field.Backspace();
    EXPECT_EQ(field.GetText(), "");
    EXPECT_FALSE(field.CanConfirm());
    EXPECT_FALSE(field.CanLeaveEmpty());
    // The tab is dropped and the letter after it is kept.
    field.Insert("\tA");
    EXPECT_EQ(field.GetText(), "A");

    request.AllowEmpty = 1;
    // A limit of 0 means no limit: 5 bytes of default text and 300 typed ones make 305.
    request.MaxLength = 0;
    TextEntryField open(request);
    open.Insert(std::string(300, 'x'));
    EXPECT_EQ(open.GetText().size(), 305u);
    EXPECT_TRUE(TextEntryField(UserInputRequest{"", "", 1, 0, nullptr}).CanConfirm());
}

} // namespace
