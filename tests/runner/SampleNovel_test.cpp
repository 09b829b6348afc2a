// The sample novel that ./run.sh plays: staged into the root folder, it loads and plays headless on every
// route, and shows itself in the runner's window.
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include "platform/gfx/Image.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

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
        EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
        const auto end = run.End();
        EXPECT_EQ(end["reason"].Str(), "finished") << run.transcript;
    }
}

// What ./run.sh shows: the runner's window at the canvas size, titled with the novel's name, showing the
// first page (its dusk sky at the top and the setting sun).
TEST(SampleNovel, ShowsItsFirstPageInTheRunnersWindow)
{
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display";
    const std::string folder = Scratch("window");
    const std::string shot = folder + "/window.png";
    const std::string script =
        "\"$0\" \"$1\" -debug 2>runner.err & pid=$!\n"
        "for i in $(seq 300); do xwininfo -name \"The Keeper's Letter\" >info.txt 2>/dev/null && break; sleep 0.05; done\n"
        "cat info.txt\n"
        "x=$(sed -n 's/.*Absolute upper-left X: *//p' info.txt); y=$(sed -n 's/.*Absolute upper-left Y: *//p' info.txt)\n"
        "sleep 1\n"
        "ffmpeg -hide_banner -loglevel error -y -f x11grab -video_size 800x600 -i \"$DISPLAY+$x,$y\" -frames:v 1 \"$2\"\n"
        "kill $pid; wait $pid; echo \"runner status $?\"\n";
    testsupport::ProgramOptions options;
    options.workingFolder = folder;
    options.env = {{"SDL_VIDEODRIVER", ""}};
    const auto run = testsupport::RunProgram({"/bin/sh", "-c", script, testsupport::RunnerProgramPath(), SamplePath(), shot}, options);
    EXPECT_NE(run.output.find("Width: 800"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Height: 600"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("runner status 0"), std::string::npos) << run.output;
    std::ifstream file(shot, std::ios::binary);
    const std::vector<uint8_t> png((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::optional<gfx::Image> image = gfx::DecodeImage(png.data(), png.size());
    ASSERT_TRUE(image) << run.output;
    auto near = [](uint32_t argb, uint32_t rgb) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 24) return false;
        return true;
    };
    EXPECT_TRUE(near(image->PixelArgb(20, 4), 0x2B2D5C)) << std::hex << image->PixelArgb(20, 4);
    EXPECT_TRUE(near(image->PixelArgb(560, 330), 0xFFD48A)) << std::hex << image->PixelArgb(560, 330);
    fs::remove_all(folder);
}

} // namespace
