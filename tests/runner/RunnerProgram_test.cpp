// The runner program as its callers see it: exit statuses, messages, the transcript, and its window.
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::DriverRun;
using testsupport::RunHeadlessDriver;
using testsupport::RunnerProgramPath;
using testsupport::RunProgram;

namespace {

class RunnerProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() /
                 ("tessivo-runner-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Write(const std::string& name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    std::string MinimalProject(const std::string& name = "Quiet.tes")
    {
        return Write(name, "<?xml version=\"1.0\"?>\n<Project type=\"Tessivo Visual Novel\" version=\"1.5\" "
                           "name=\"Quiet novel\"><Settings canvas-size=\"320,240\"/><Story/></Project>\n");
    }
    static testsupport::DriverOptions Driver(const testsupport::ProgramOptions& program)
    {
        testsupport::DriverOptions options;
        options.program = program;
        return options;
    }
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
    for (const char* choices : {"1,a", "0", "-2", "1,,2", "x"}) {
        const auto run = RunProgram({RunnerProgramPath(), "--headless", "--choices", choices, project}, InFolder());
        EXPECT_EQ(run.exitCode, 2) << choices << ": " << run.output;
        EXPECT_NE(run.output.find("Usage:"), std::string::npos) << run.output;
    }
    EXPECT_EQ(RunProgram({RunnerProgramPath(), "--frobnicate", project}, InFolder()).exitCode, 2);
}

TEST_F(RunnerProgram, WithoutADisplayItSaysSoUnlessHeadless)
{
    const std::string project = MinimalProject();
    auto options = InFolder();
    options.env = {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}};
    const auto run = RunProgram({RunnerProgramPath(), project}, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("No display"), std::string::npos) << run.output;

    const DriverRun headless = RunHeadlessDriver(project, Driver(options));
    EXPECT_EQ(headless.exitCode, 0) << headless.output;
}

TEST_F(RunnerProgram, AHeadlessRunEndsItsTranscriptWithTheEndEvent)
{
    const std::string project =
        Write("Variables.tes", "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Counting\">"
                               "<Memory><Variable name=\"score\"><![CDATA[3]]></Variable>"
                               "<Variable name=\"hero\"><![CDATA[Mira \"the keeper\"]]></Variable></Memory>"
                               "<Story/></Project>");
    const DriverRun run = RunHeadlessDriver(project, Driver(InFolder()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.transcriptValid) << run.transcript;
    const auto end = run.End();
    ASSERT_EQ(end["event"].Str(), "end") << run.transcript;
    EXPECT_EQ(end["reason"].Str(), "finished");
    EXPECT_EQ(end["variables"]["score"].Str(), "3") << run.transcript;
    EXPECT_EQ(end["variables"]["hero"].Str(), "Mira \"the keeper\"") << run.transcript;
}

// Under a display (./test.sh runs under Xvfb): the window opens at the canvas size with the novel's name as
// its title, shows a picture, and closing it ends the runner with status 0.
TEST_F(RunnerProgram, OpensATitledWindowThatCanBeCaptured)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const std::string project = MinimalProject();
    const std::string shot = (folder / "window.png").string();
    const std::string script =
        "\"$0\" \"$1\" -debug 2>runner.err & pid=$!\n"
        "for i in $(seq 200); do xwininfo -name 'Quiet novel' >info.txt 2>/dev/null && break; sleep 0.05; done\n"
        "cat info.txt\n"
        "x=$(sed -n 's/.*Absolute upper-left X: *//p' info.txt); y=$(sed -n 's/.*Absolute upper-left Y: *//p' info.txt)\n"
        "sleep 0.5\n"
        "ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size 320x240 -i \"$DISPLAY+$x,$y\" -frames:v 1 \"$2\"\n"
        "kill $pid; wait $pid; echo \"runner status $?\"\n";
    auto options = InFolder();
    options.env = {{"SDL_VIDEODRIVER", ""}};
    const auto run = RunProgram({"/bin/sh", "-c", script, RunnerProgramPath(), project, shot}, options);
    EXPECT_NE(run.output.find("Width: 320"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Height: 240"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("runner status 0"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(shot)) << run.output;
    if (fs::exists(shot)) {
        EXPECT_GT(fs::file_size(shot), 0u);
    }
}

} // namespace
