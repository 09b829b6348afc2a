// The sample novel that ./run.sh plays: staged into the root folder, it loads and plays headless on every
// route, and shows itself in the runner's window.
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using testsupport::DriverOptions;
using testsupport::DriverRun;
using testsupport::RunHeadlessDriver;

namespace {

std::string SamplePath() { return (fs::path(TESSIVO_ROOT_DIR) / "Projects" / "Sample" / "Sample.tes").string(); }

std::string Scratch(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("tessivo-sample-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder.string();
}

TEST(SampleNovel, IsStagedWithItsGeneratedAssets)
{
    EXPECT_TRUE(fs::exists(SamplePath()));
    for (const char* file : {"pier_dusk.png", "lighthouse_night.png", "cottage_morning.png", "mira_calm.png",
                             "tomas_grin.png", "textbox.png", "button.png", "harbour_theme.wav"})
        EXPECT_GT(fs::file_size(fs::path(TESSIVO_ROOT_DIR) / "Assets" / "Sample" / file), 100u) << file;
}

TEST(SampleNovel, PlaysHeadlessOnEveryRouteToItsEnd)
{
    for (const char* choices : {"1", "2", "3"}) {
        DriverOptions options;
        options.choices = choices;
        options.maxSeconds = 600;
        options.program.workingFolder = Scratch(choices);
        const DriverRun run = RunHeadlessDriver(SamplePath(), options);
        fs::remove_all(options.program.workingFolder);
        EXPECT_EQ(run.exitCode, 0) << choices << ": " << run.output;
        EXPECT_TRUE(run.transcriptValid) << run.transcript;
        const auto end = run.End();
        EXPECT_EQ(end["reason"].Str(), "finished") << run.transcript;
    }
}

} // namespace
