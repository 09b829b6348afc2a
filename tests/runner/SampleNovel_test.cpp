// The sample novel that ./run.sh plays: staged into the root folder, it loads and plays headless on every
// route, and shows itself in the runner's window.
#include "support/RunnerDriver.h"

#include "engine/assets/AssetPaths.h"
#include "engine/core/hcDebug.h"
#include "runner/GameLoader.h"
#include "runner/GameLocator.h"
#include "runner/RunnerApplication.h"

#include <gtest/gtest.h>

#include "platform/gfx/Image.h"
#include "support/HeadlessDevice.h"
#include "support/TestPaths.h"

#include <filesystem>
#include <csignal>
#include <fstream>
#include <iterator>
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
        // Every line is written with its speaker's name and the text as shown, variables filled in.
        const auto lines = run.Events("say");
        ASSERT_FALSE(lines.empty()) << run.transcript;
        EXPECT_EQ(lines[0]["text"].Str(), "Another ship, another evening. The lamp will need oil before the fog rolls in.");
        EXPECT_FALSE(lines[0]["speaker"].Str().empty()) << run.transcript;
        // The cast on stage as each line shows: the actors who entered, in the states the lines gave them.
        auto actors = [](const testsupport::JsonValue& line) {
            std::string text;
            for (const auto& actor : line["actors"].items) text += actor["id"].Str() + "=" + actor["state"].Str() + " ";
            return text;
        };
        ASSERT_GE(lines.size(), 3u) << run.transcript;
        EXPECT_EQ(actors(lines[0]), "mira=calm ") << run.transcript;
        EXPECT_EQ(actors(lines[1]), "mira=calm tomas=grin ") << run.transcript;
        EXPECT_EQ(actors(lines[2]), "mira=smile tomas=grin ") << run.transcript;
        // The menu is offered once and answered by a click on the chosen option.
        const auto menus = run.Events("menu");
        ASSERT_EQ(menus.size(), 1u) << run.transcript;
        EXPECT_EQ(menus[0]["options"].Size(), 3u) << run.transcript;
        EXPECT_EQ(menus[0]["chosen"].number, std::stod(choices)) << run.transcript;
        EXPECT_EQ(end["variables"]["choice"].Str(), std::string(choices) == "1" ? "read" : std::string(choices) == "2" ? "wait" : "tea");
        // Every page is entered once, in story order, the first one included.
        std::vector<std::string> pages;
        for (const auto& page : run.Events("page"))
            pages.push_back(page["chapter"].Str() + "/" + page["page"].Str() + "/" + std::to_string(static_cast<long>(page["uid"].number)));
        EXPECT_EQ(pages, (std::vector<std::string>{"The harbour/Pier at dusk/1001", "The harbour/The lamp room/1002",
                                                   "Morning/The cottage/1003"}))
            << run.transcript;
    }
}

TEST(SampleNovel, AMenuWithNoChoiceLeftEndsTheRunNamingTheOptions)
{
    DriverOptions options;
    options.maxSeconds = 600;
    options.program.workingFolder = Scratch("none");
    const DriverRun run = RunHeadlessDriver(SamplePath(), options);
    fs::remove_all(options.program.workingFolder);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("Pour Tomas a cup of tea first"), std::string::npos) << run.output;
}

fs::path SampleAsset(const char* file) { return fs::path(TESSIVO_ROOT_DIR) / "Assets" / "Sample" / file; }

// What ./run.sh shows: the runner's window at the canvas size, titled with the novel's name, showing the
// first page (its dusk sky at the top and the setting sun).
TEST(SampleNovel, TheFirstPagesPicturesThenTheNextPagesFromTheLibraryAreReadAhead)
{
    const std::string scratch = Scratch("ahead");
    // A project played by a runner without an asset library: its background names nothing to read ahead.
    const std::string bare = (fs::path(scratch) / "Bare.tes").string();
    std::ofstream(bare) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project type=\"Tessivo Visual Novel\" "
                           "version=\"1.5\" name=\"Bare\" uid=\"7\"><Story><Chapter name=\"One\"><Page name=\"P\" "
                           "uid=\"1\" background=\"Pier at dusk\"/></Chapter></Story></Project>\n";
    const struct {
        std::string project;
        fs::path runner;
        std::vector<fs::path> pictures;
    } cases[] = {
        // The first page's background and actor states (as they enter, then as lines change them), then the
        // next page's background change, its menu's buttons and its new actor state; a picture named twice
        // is read once.
        {SamplePath(), fs::path(TESSIVO_ROOT_DIR) / "Runner",
         {SampleAsset("pier_dusk.png"), SampleAsset("mira_calm.png"), SampleAsset("tomas_neutral.png"),
          SampleAsset("tomas_grin.png"), SampleAsset("mira_smile.png"), SampleAsset("lighthouse_night.png"),
          SampleAsset("button.png"), SampleAsset("button_hover.png"), SampleAsset("mira_worried.png")}},
        {bare, fs::path(scratch) / "Runner", {}},
    };
    for (const auto& c : cases) {
        GameLocation location;
        std::string error;
        ASSERT_TRUE(LocateGame(c.project, c.runner.string(), location, error)) << error;
        GameLoader loader;
        ASSERT_TRUE(loader.Open(location, error)) << error;
        RunnerApplication app; // its resource kinds let the library be read
        const std::vector<std::string> pictures = loader.FirstPagePictures();
        ASSERT_EQ(pictures.size(), c.pictures.size()) << c.project;
        for (size_t i = 0; i < pictures.size(); ++i) EXPECT_TRUE(fs::equivalent(pictures[i], c.pictures[i])) << pictures[i];
        // The runner makes the textures of those pictures ahead by name: the same files, in the same order.
        const std::vector<std::string> after = loader.PicturesAfterPage(0, 0);
        const std::vector<std::string> textures = loader.TexturesAfterPage(0, 0);
        ASSERT_EQ(textures.size(), after.size()) << c.project;
        for (size_t i = 0; i < textures.size(); ++i) EXPECT_EQ(TextureFilePath(textures[i]), after[i]) << textures[i];
    }
    hcDebug::Destroy();
    fs::remove_all(scratch);
}

// Only a story that plays video has the media libraries loaded ahead: sounds open on a worker when played.
TEST(SampleNovel, OnlyAStoryThatPlaysVideoLoadsTheMediaLibrariesAhead)
{
    const std::string scratch = Scratch("media");
    const struct {
        const char* actions;
        bool video;
    } cases[] = {
        {"", false},
        {"<Action type=\"playbgm\" name=\"Theme\"/><Action type=\"playsnd\" name=\"Bell\"/>", false},
        {"<Action type=\"say\" phrase=\"Look.\"/><Action type=\"playvideo\" name=\"Clip\"/>", true},
    };
    for (const auto& c : cases) {
        const std::string project = (fs::path(scratch) / "Media.tes").string();
        std::ofstream(project) << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Project type=\"Tessivo Visual Novel\" "
                                  "version=\"1.5\" name=\"Media\" uid=\"7\"><Story><Chapter name=\"One\"><Page name=\"P\" "
                                  "uid=\"1\"/><Page name=\"Q\" uid=\"2\">"
                               << c.actions << "</Page></Chapter></Story></Project>\n";
        GameLocation location;
        std::string error;
        ASSERT_TRUE(LocateGame(project, (fs::path(scratch) / "Runner").string(), location, error)) << error;
        GameLoader loader;
        ASSERT_TRUE(loader.Open(location, error)) << error;
        EXPECT_EQ(loader.StoryPlaysVideo(), c.video) << c.actions;
    }
    hcDebug::Destroy();
    fs::remove_all(scratch);
}

TEST(SampleNovel, ShowsItsFirstPageInTheRunnersWindow)
{
    testsupport::PrivateDisplay display;
    if (!display.Start()) GTEST_SKIP() << "no virtual frame buffer server";
    testsupport::ProgramOptions options;
    options.workingFolder = Scratch("window");
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}};
    testsupport::ChildProgram runner;
    testsupport::WindowPlace place;
    place.display = display.Name();
    ASSERT_TRUE(testsupport::StartWindowProgram(runner, {testsupport::RunnerProgramPath(), SamplePath(), "-debug"}, options, "The Keeper's Letter", place))
        << runner.Stop(SIGKILL).output;
    EXPECT_EQ(place.width, 800);
    EXPECT_EQ(place.height, 600);
    auto firstPage = [](const gfx::Image& image) {
        return testsupport::PixelNear(image, 20, 4, 0x2B2D5C) && testsupport::PixelNear(image, 560, 330, 0xFFD48A);
    };
    // The window shows before the novel has loaded, and each capture starts a program of its own: on a
    // loaded machine loading, the one-second fade in and a few captures take well over the default limit.
    // The picture is accepted as soon as it shows; the limit only bounds a runner that never shows it.
    const gfx::Image shot = testsupport::CaptureWindowUntil(
        place, [&](const gfx::Image& image) { return firstPage(image) || !runner.IsRunning(); }, 120);
    testsupport::DumpPng(shot, "sample-window");
    EXPECT_TRUE(firstPage(shot)) << std::hex << shot.PixelArgb(20, 4) << " " << shot.PixelArgb(560, 330) << "\n"
                                 << runner.OutputSoFar();
    // A novel played from its folder opens no archive: the zip library (and the compression and crypto
    // libraries it brings) stays unmapped, as do the media libraries for a novel without video.
    std::ifstream maps("/proc/" + std::to_string(runner.Pid()) + "/maps");
    const std::string mapped((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(mapped.empty());
    EXPECT_EQ(mapped.find("/libzip.so"), std::string::npos);
    EXPECT_EQ(mapped.find("/libcrypto.so"), std::string::npos);
    EXPECT_EQ(mapped.find("/libavformat.so"), std::string::npos);
    const auto run = runner.Stop(SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    fs::remove_all(options.workingFolder);
}

} // namespace
