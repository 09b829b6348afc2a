// The runner program as its callers see it: exit statuses, messages, the transcript, and its window.
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::DriverRun;
using testsupport::RunHeadlessDriver;
using testsupport::RunnerProgramPath;
using testsupport::RunProgram;

namespace {

// Runs the real program in a folder made for the test, so what is checked is what a caller sees:
// status, output, transcript and pictures.
class RunnerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test's name together keep tests that run side by side out of each
        // other's files.
        folder = fs::temp_directory_path() /
                 ("tessivo-runner-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // The stream is a temporary and closes before the path is returned, so the program never finds
    // a half-written project. Binary mode keeps the text exactly as given.
    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A valid project whose story is empty: a headless run has no line to wait for, while a window
    // still gets its size and title from here.
    std::string MinimalProject(const std::string& name = "Quiet.tes")
    {
        return Write(name, "<?xml version=\"1.0\"?>\n<Project type=\"Tessivo Visual Novel\" version=\"1.5\" "
                           "name=\"Quiet novel\"><Settings canvas-size=\"320,240\"/><Story/></Project>\n");
    }
    // The headless driver takes the program's options inside its own, so this wraps them and
    // leaves the driver's other options at their defaults.
    static testsupport::DriverOptions Driver(const testsupport::ProgramOptions& program)
    {
        testsupport::DriverOptions options;
        options.program = program;
        return options;
    }
    // Returns a new copy at each call, so a test can change the environment without touching
    // another run.
    testsupport::ProgramOptions InFolder() const
    {
        testsupport::ProgramOptions options;
        options.workingFolder = folder.string();
        options.timeLimitSeconds = 60;
        return options;
    }

    fs::path folder;
};

TEST_F(RunnerProgram, AFileThatCannotBeOpenedGivesAMessageAndStatusOne)
{
    const auto run = RunProgram({RunnerProgramPath(), "/none.tsz", "-debug"}, InFolder());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("/none.tsz"), std::string::npos) << run.output;

    struct BadFile { const char* name; const char* text; };
    // The files fail at different depths: no content at all, text that isn't XML, and sound XML
    // whose root is not a project.
    const BadFile files[] = {
        {"empty.tes", ""},
        {"not-xml.tes", "this is not markup"},
        {"other-root.tes", "<Resources/>"},
    };
    for (const BadFile& file : files) {
        const DriverRun bad = RunHeadlessDriver(Write(file.name, file.text), Driver(InFolder()));
        EXPECT_EQ(bad.exitCode, 1) << file.name << ": " << bad.output;
        EXPECT_NE(bad.output.find(file.name), std::string::npos) << bad.output;
    }
}

TEST_F(RunnerProgram, BadArgumentsGiveTheUsageAndStatusTwo)
{
    const std::string project = MinimalProject();
    // The project itself is valid, so the arguments are the one reason to fail. Status 2 tells a
    // caller that the command line was wrong, apart from status 1 for a game that could not be
    // opened.
    for (const char* choices : {"1,a", "0", "-2", "1,,2", "x"}) {
        const auto run = RunProgram({RunnerProgramPath(), "--headless", "--choices", choices, project}, InFolder());
        EXPECT_EQ(run.exitCode, 2) << choices << ": " << run.output;
        EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
    }
    EXPECT_EQ(RunProgram({RunnerProgramPath(), "--frobnicate", project}, InFolder()).exitCode, 2);
    // A time limit whose frame count would overflow is refused before anything plays.
    const auto huge = RunProgram({RunnerProgramPath(), "--headless", "--max-seconds", "1e18", project}, InFolder());
    EXPECT_EQ(huge.exitCode, 2) << huge.output;
    // The message names the option, so a caller who passed several knows which value was refused.
    EXPECT_NE(huge.output.find("--max-seconds"), std::string::npos) << huge.output;
}

TEST_F(RunnerProgram, WithoutADisplayItSaysSoUnlessHeadless)
{
    const std::string project = MinimalProject();
    auto options = InFolder();
    // Both variables are emptied, because a runner that still saw one of them could open a window
    // on the desktop where the tests run.
    options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const auto run = RunProgram({RunnerProgramPath(), project}, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("No display"), std::string::npos) << run.output;

    // The same emptied environment is used again, so success here proves that a headless run needs
    // no display.
    const DriverRun headless = RunHeadlessDriver(project, Driver(options));
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
}

TEST_F(RunnerProgram, AHeadlessRunEndsItsTranscriptWithTheEndEvent)
{
    // The second value contains quotation marks, which JSON must escape. Reading it back unchanged
    // shows that the transcript is written and parsed correctly for such text.
    const std::string project =
        Write("Variables.tes", "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Counting\">"
                               "<Memory><Variable name=\"score\"><![CDATA[3]]></Variable>"
                               "<Variable name=\"hero\"><![CDATA[Mira \"the keeper\"]]></Variable></Memory>"
                               "<Story/></Project>");
    const DriverRun run = RunHeadlessDriver(project, Driver(InFolder()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.transcriptValid) << run.transcript;
    const auto end = run.End();
    // Fatal, because the fields read below have a meaning only on the end event.
    ASSERT_EQ(end["event"].Str(), "end") << run.transcript;
    EXPECT_EQ(end["reason"].Str(), "finished");
    EXPECT_EQ(end["variables"]["score"].Str(), "3") << run.transcript;
    EXPECT_EQ(end["variables"]["hero"].Str(), "Mira \"the keeper\"") << run.transcript;
}

// Each line is written once it is fully shown, with what the name and dialogue texts show (markup tags
// removed, variables filled in, "" for a hidden name) and the page background; --shots keeps that frame.
TEST_F(RunnerProgram, LinesShownGoIntoTheTranscriptAndTheirFramesIntoShots)
{
    fs::create_directories(folder / "Assets");
    gfx::Image sky;
    sky.w = sky.h = 4;
    // Cleared first, so that the loop leaves exactly 4 x 4 pixels of four bytes each, all opaque
    // 0x2060C0.
    sky.rgba.clear();
    for (int i = 0; i < 16; ++i) sky.rgba.insert(sky.rgba.end(), {0x20, 0x60, 0xC0, 0xFF});
    const std::vector<uint8_t> png = gfx::EncodePng(sky);
    std::ofstream(folder / "Assets" / "sky.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    // The first line has a speaker, colour markup and a variable; the second has no speaker. The
    // dialogue box types its text out, so a transcript written too early would hold only part of a
    // line.
    const std::string project = Write(
        "Lines.tes",
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Lines\"><Settings canvas-size=\"320,240\"/>"
        "<Memory><Variable name=\"hour\"><![CDATA[nine]]></Variable></Memory>"
        "<Resources><Texture name=\"Sky\" source=\"Assets\\sky.png\"/></Resources>"
        "<Story><Chapter name=\"One\"><Page name=\"Sky\" uid=\"2001\" background=\"Sky\"><Scene><Layer name=\"Stage\">"
        "<SystemText name=\"Who\" font=\"DejaVu Sans\" size=\"100,20\"><Traits><ShowName/></Traits></SystemText>"
        "<SystemText name=\"Line\" font=\"DejaVu Sans\" position=\"0,200\" size=\"320,40\" animation=\"1\" speed=\"40\">"
        "<Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>"
        "<Action type=\"say\" who=\"Ada\" phrase=\"It is [#FF0000]late[/#], past [$hour].\"/>"
        "<Action type=\"say\" phrase=\"Nobody answers.\"/></Page></Chapter></Story></Project>");
    testsupport::DriverOptions options = Driver(InFolder());
    options.shotsFolder = (folder / "shots").string();
    const DriverRun run = RunHeadlessDriver(project, options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto lines = run.Events("say");
    // Fatal, since both entries are indexed next.
    ASSERT_EQ(lines.size(), 2u) << run.transcript;
    EXPECT_EQ(lines[0]["speaker"].Str(), "Ada");
    // The tags "[#FF0000]" and "[/#]" go and leave "late", while "[$hour]" is replaced by the
    // variable's value "nine".
    EXPECT_EQ(lines[0]["text"].Str(), "It is late, past nine.");
    EXPECT_EQ(lines[1]["speaker"].Str(), "");
    EXPECT_EQ(lines[1]["text"].Str(), "Nobody answers.");
    for (const auto& line : lines) {
        EXPECT_EQ(line["background"].Str(), "Sky");
        // The project has no cast, yet the field must still be a list, so that readers of the
        // transcript need no special case for an empty stage.
        EXPECT_EQ(line["actors"].type, testsupport::JsonValue::Type::Array);
    }
    std::vector<std::string> shots;
    for (const auto& entry : fs::directory_iterator(folder / "shots")) shots.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(shots.begin(), shots.end());
    // Comparing the whole list checks three things at once: numbering starts at 0001, each line
    // has one picture, and nothing else lies in the folder.
    ASSERT_EQ(shots, (std::vector<std::string>{"0001.png", "0002.png"}));
    for (const std::string& name : shots) {
        const gfx::Image shot = testsupport::ReadImageFile((folder / "shots" / name).string());
        EXPECT_EQ(shot.w, 320) << name;
        ASSERT_EQ(shot.h, 240) << name;
        // The dialogue box starts at y 200 and the name box is only 100 by 20, so (300,100) shows
        // plain background. The small blue picture must therefore have been stretched over the
        // canvas.
        EXPECT_TRUE(testsupport::PixelNear(shot, 300, 100, 0x2060C0, 4)) << name << std::hex << " " << shot.PixelArgb(300, 100);
    }
}

// A dialogue text without a size takes the size of its line: the shot of the line shows its letters.
TEST_F(RunnerProgram, TheShotOfALineInATextThatSizesItselfShowsTheLine)
{
    // The text has no size attribute, and it is white on a black page, so light pixels in the shot
    // can only be its letters.
    const std::string project = Write(
        "Sized.tes",
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Sized\"><Settings canvas-size=\"320,240\"/>"
        "<Story><Chapter name=\"One\"><Page name=\"Dark\" uid=\"2001\" color=\"#000000\"><Scene><Layer name=\"Stage\">"
        "<SystemText name=\"Line\" font=\"DejaVu Sans\" position=\"10,100\" color=\"#FFFFFF\">"
        "<Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>"
        "<Action type=\"say\" phrase=\"Hello there\"/></Page></Chapter></Story></Project>");
    testsupport::DriverOptions options = Driver(InFolder());
    options.shotsFolder = (folder / "shots").string();
    const DriverRun run = RunHeadlessDriver(project, options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.Events("say").size(), 1u) << run.transcript;
    const gfx::Image shot = testsupport::ReadImageFile((folder / "shots" / "0001.png").string());
    // Stops at a picture that could not be read, which would otherwise be reported as missing
    // letters.
    ASSERT_GT(shot.w, 0);
    int lit = 0;
    // Counts the pixels close to white; the tolerance of 60 also takes in slightly darker edges of
    // the letters. More than 200 of the 76800 pixels must be lit, so a few stray ones are not
    // enough, and a shot taken before the text had its size would count none.
    for (int y = 0; y < shot.h; ++y)
        for (int x = 0; x < shot.w; ++x) lit += testsupport::PixelNear(shot, x, y, 0xFFFFFF, 60) ? 1 : 0;
    EXPECT_GT(lit, 200) << "white letters on the black page";
}

// Lines that leave a typewriter box empty (a speaker alone, a phrase whose variable is empty) and a line on
// a page that shows names only each wait for the reader's click like any other line, and the run ends.
TEST_F(RunnerProgram, LinesWithNothingToRevealWaitForTheReader)
{
    // The box types its text out. With an empty text there is no letter whose appearance could
    // mark the line as fully shown, which is the case this test is for.
    const std::string box = "<SystemText name=\"Line\" font=\"DejaVu Sans\" position=\"0,200\" size=\"320,40\" "
                            "animation=\"1\" speed=\"40\"><Traits><ShowDialogue/></Traits></SystemText>";
    const std::string name = "<SystemText name=\"Who\" font=\"DejaVu Sans\" size=\"100,20\"><Traits><ShowName/></Traits></SystemText>";
    // The first two lines are empty in different ways: one phrase is empty as written, the other
    // only after "[$nothing]" is filled in. The third has words, to show that typing still works
    // after them. The second page has a name text but no dialogue text.
    const std::string project = Write(
        "Quiet.tes",
        "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Quiet\"><Settings canvas-size=\"320,240\"/>"
        "<Memory><Variable name=\"nothing\"><![CDATA[]]></Variable></Memory><Story><Chapter name=\"One\">"
        "<Page name=\"Typed\" uid=\"2001\"><Scene><Layer name=\"Stage\">" + name + box + "</Layer></Scene>"
        "<Action type=\"say\" who=\"Ada\" phrase=\"\"/><Action type=\"say\" who=\"Ada\" phrase=\"[$nothing]\"/>"
        "<Action type=\"say\" phrase=\"Then words.\"/></Page>"
        "<Page name=\"Names\" uid=\"2002\"><Scene><Layer name=\"Stage\">" + name + "</Layer></Scene>"
        "<Action type=\"say\" who=\"Bo\" phrase=\"Unseen.\"/></Page></Chapter></Story></Project>");
    testsupport::DriverOptions options = Driver(InFolder());
    // Keeps a run that gets stuck on an empty line short. The reason "finished" below then shows
    // that the story reached its end.
    options.maxSeconds = 60;
    const DriverRun run = RunHeadlessDriver(project, options);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.transcript;
    EXPECT_EQ(run.End()["reason"].Str(), "finished") << run.transcript;
    const auto lines = run.Events("say");
    ASSERT_EQ(lines.size(), 4u) << run.transcript;
    // The transcript holds what is shown, not what the project says: "Unseen." becomes "" because
    // its page has no text for dialogue. The third line has no speaker, so its name is empty
    // although the line before it had one.
    const std::pair<const char*, const char*> expected[] = {{"Ada", ""}, {"Ada", ""}, {"", "Then words."}, {"Bo", ""}};
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["speaker"].Str(), expected[i].first) << i;
        EXPECT_EQ(lines[i]["text"].Str(), expected[i].second) << i;
    }
}

// On an X display of its own: the window opens at the canvas size with the novel's name as
// its title, and closing it ends the runner with status 0.
TEST_F(RunnerProgram, OpensATitledWindowThatCanBeCaptured)
{
    testsupport::PrivateDisplay display;
    // Machines without the display server skip the test instead of failing it.
    if (!display.Start()) GTEST_SKIP() << "no virtual frame buffer server";
    auto options = InFolder();
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}};
    testsupport::ChildProgram runner;
    testsupport::WindowPlace place;
    place.display = display.Name();
    // The runner's output is fetched, and the runner killed, only if this fails, as a message is
    // evaluated only then. On success it keeps running for the checks below.
    ASSERT_TRUE(testsupport::StartWindowProgram(runner, {RunnerProgramPath(), MinimalProject(), "-debug"}, options, "Quiet novel", place))
        << runner.Stop(SIGKILL).output;
    EXPECT_EQ(place.width, 320);
    EXPECT_EQ(place.height, 240);
    const gfx::Image shot = testsupport::CaptureWindow(place);
    // The picture taken of the window must agree with the canvas, not just the size reported for
    // the window.
    EXPECT_EQ(shot.w, 320);
    const auto run = runner.Stop(SIGTERM);
    // Status 0 after SIGTERM means that the runner closed in its normal way rather than being cut
    // off by the signal.
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

} // namespace
