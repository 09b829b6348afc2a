// The runner plays packages three ways (given as argument, appended to a copy of itself as "CONTENT", and
// beside a copy that names it in "ARCHIVE"), and refuses broken ones with a message and status 1.
#include "packaging/ZipWriter.h"
#include "platform/exe/ResourceTable.h"
#include "platform/gfx/Image.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
namespace exe = platform::exe;
using testsupport::DriverRun;
using testsupport::RunHeadlessDriver;
using testsupport::RunnerProgramPath;
using testsupport::RunProgram;

namespace {

// The name and canvas size are what the window test looks for. The texture's source has the same
// backslashes as the entry name that Package() gives the picture, and the page reaches it through
// the texture's name "Packed sky".
const char* const kIndex =
    "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Packed novel\" uid=\"77\">\n"
    "\t<Settings canvas-size=\"320,240\"/>\n"
    "\t<Resources>\n"
    "\t\t<Texture name=\"Packed sky\" source=\"Assets\\Packed\\sky.png\"/>\n"
    "\t</Resources>\n"
    "\t<Story>\n"
    "\t\t<Chapter name=\"One\">\n"
    "\t\t\t<Page name=\"Sky\" uid=\"2001\" background=\"Packed sky\"><Scene><Layer name=\"Stage\">"
    "<SystemText name=\"Line\" font=\"DejaVu Sans\"><Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>"
    "<Action type=\"say\" phrase=\"A grey sky.\"/></Page>\n"
    "\t\t</Chapter>\n"
    "\t</Story>\n"
    "</Project>\n";

// Gives each test a folder of its own, with a second folder "elsewhere" in it as the runner's
// working folder. No package is put there, so a game that plays was found by its path or beside
// the program, not through the current folder.
class RunnerPackages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time apart, and the test's name
        // does so for tests within one process.
        folder = fs::temp_directory_path() / ("tessivo-packages-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder / "elsewhere");
    }
    void TearDown() override { fs::remove_all(folder); }

    // Writes a zip with the given index and the grey picture and returns its full path. Tests for
    // refused packages pass another index, so the archive itself stays sound and the index is the
    // one thing at fault. The checks are EXPECT because ASSERT can't be used in a function that
    // returns a value.
    std::string Package(const std::string& name, const std::string& index = kIndex)
    {
        gfx::Image sky;
        sky.w = sky.h = 8;
        // Sets every byte to 200 (0xC8), then each fourth byte from index 3, the alpha, to 255.
        // The result is an opaque 0xC8C8C8, the grey that the window test looks for.
        sky.rgba.assign(8 * 8 * 4, 200);
        for (size_t i = 3; i < sky.rgba.size(); i += 4) sky.rgba[i] = 255;
        ZipWriter zip;
        EXPECT_TRUE(zip.Add("index.xml", index));
        EXPECT_TRUE(zip.Add("Assets\\Packed\\sky.png", gfx::EncodePng(sky)));
        const std::string path = (folder / name).string();
        EXPECT_TRUE(zip.Commit(path)) << zip.GetError();
        return path;
    }
    // A copy of the runner with raw resources added (a file path as value is read from that file).
    std::string RunnerCopy(const std::string& name, const std::vector<std::pair<std::string, std::string>>& resources,
                           const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        const fs::path copy = folder / name;
        fs::copy_file(RunnerProgramPath(), copy, fs::copy_options::overwrite_existing);
        // With nothing to add, the updater is not run at all and the copy stays byte for byte the
        // runner program.
        if (resources.empty() && files.empty()) return copy.string();
        exe::ResourceUpdater updater;
        EXPECT_TRUE(updater.Begin(copy.string())) << updater.GetError();
        // The bytes are taken from begin to end of the string, so a zero inside or at the end of
        // the text is kept.
        for (const auto& [resource, text] : resources)
            updater.Put(exe::kResourceRawData, resource.c_str(), exe::kLanguageNeutral,
                        std::vector<uint8_t>(text.begin(), text.end()));
        for (const auto& [resource, file] : files)
            EXPECT_TRUE(updater.PutFile(exe::kResourceRawData, resource.c_str(), exe::kLanguageNeutral, file));
        EXPECT_TRUE(updater.Commit()) << updater.GetError();
        return copy.string();
    }
    // Starts the program without naming a package unless the caller adds one, so a copy has to
    // find its game by itself. The time limit ends a run that would otherwise hang the test.
    testsupport::ProgramRun RunHeadless(const std::string& program, const std::vector<std::string>& extra = {})
    {
        std::vector<std::string> argv{program, "--headless"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        testsupport::ProgramOptions options;
        options.workingFolder = (folder / "elsewhere").string();
        options.timeLimitSeconds = 60;
        return RunProgram(argv, options);
    }
    // Looks for logged errors besides the status, so a game that ends with status 0 but reported
    // an error on the way still fails.
    static void ExpectPlayed(const testsupport::ProgramRun& run, const std::string& what)
    {
        EXPECT_EQ(run.exitCode, 0) << what << ": " << run.output;
        EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << what << ": " << run.output;
    }

    fs::path folder;
};

TEST_F(RunnerPackages, APackageGivenAsArgumentPlays)
{
    testsupport::DriverOptions options;
    options.program.workingFolder = (folder / "elsewhere").string();
    const DriverRun run = RunHeadlessDriver(Package("novel.tsz"), options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    EXPECT_EQ(run.End()["reason"].Str(), "finished") << run.transcript;
}

TEST_F(RunnerPackages, ACopyHoldingContentPlaysWithoutAnyPackageBesideIt)
{
    const std::string package = Package("content.tsz");
    const std::string game = RunnerCopy("MyGame", {}, {{"CONTENT", package}});
    // The package is deleted once it is embedded, so the copy's own content is the one place left
    // to play from.
    fs::remove(package);
    ExpectPlayed(RunHeadless(game), "CONTENT");
}

TEST_F(RunnerPackages, ACopyNamingItsArchivePlaysThePackageBesideIt)
{
    Package("MyGame.tsz");
    // The length 7 takes the six letters of "MyGame" and the zero after them. Without it the
    // string would end before the zero, and the resource would lack its terminator.
    ExpectPlayed(RunHeadless(RunnerCopy("MyGame", {{"ARCHIVE", std::string("MyGame\0", 7)}})), "ARCHIVE");

    Package("My.Game.tsz");
    // This copy has no "ARCHIVE", so its package is found by the program's own name. The whole
    // name "My.Game" must be kept: treating ".Game" as an extension would lead to "My.tsz".
    ExpectPlayed(RunHeadless(RunnerCopy("My.Game", {})), "own name with a dot");
}

TEST_F(RunnerPackages, ADamagedTableIsLoggedAndThePackageNamedAfterTheCopyPlays)
{
    Package("Broken.tsz");
    // No "Elsewhere.tsz" exists, so the game can play only if the runner gives up the damaged
    // table and falls back to "Broken.tsz".
    const std::string game = RunnerCopy("Broken", {{"ARCHIVE", std::string("Elsewhere\0", 10)}});
    // Point the directory past the end of the file: the table is damaged.
    {
        std::fstream file(game, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the first 8 of the file's last 16 bytes and leaves the final 8 as they were.
        // Opening for both reading and writing keeps the rest of the file, where writing alone
        // would truncate it.
        file.seekp(-16, std::ios::end);
        const char past[8] = {0, 0, 0, 0, 0, 0, 0, 0x40};
        file.write(past, 8);
    }
    const auto run = RunHeadless(game, {"-debug"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("damaged resource table"), std::string::npos) << run.output;
}

// The editor starts the runner on "Temp/preview.tsz" with "-debug": a window of the canvas size titled with
// the novel's name shows the first page. The editor rewrites that package for every stand-alone test play,
// possibly while an earlier runner still plays it: the runner keeps reading the package it opened.
TEST_F(RunnerPackages, ShowsAPackageInItsWindowAndKeepsPlayingWhileItIsRewritten)
{
    testsupport::PrivateDisplay display;
    if (!display.Start()) GTEST_SKIP() << "no virtual frame buffer server";
    fs::create_directories(folder / "Temp");
    const std::string preview = Package("Temp/preview.tsz");
    testsupport::ProgramOptions options;
    options.workingFolder = (folder / "elsewhere").string();
    // Naming the X11 driver stops SDL from choosing another one, such as Wayland from the desktop
    // the tests run on, so the window opens on the private display.
    options.env = {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", display.Name()}};
    testsupport::ChildProgram runner;
    testsupport::WindowPlace place;
    place.display = display.Name();
    // The streamed message is evaluated only when the assertion fails, so the runner is killed
    // here only if its window did not appear; its output then explains why.
    ASSERT_TRUE(testsupport::StartWindowProgram(runner, {RunnerProgramPath(), preview, "-debug"}, options, "Packed novel", place))
        << runner.Stop(SIGKILL).output;
    EXPECT_EQ(place.width, 320);
    EXPECT_EQ(place.height, 240);
    // The page background is the package's grey picture.
    auto grey = [](const gfx::Image& image) { return testsupport::PixelNear(image, 160, 120, 0xC8C8C8, 8); };
    // Pixel (160,120) is the middle of the 320x240 canvas. The capture is tried with this
    // condition because the window can exist before its first page is drawn.
    EXPECT_TRUE(grey(testsupport::CaptureWindowUntil(place, grey)));

    // The new package has neither a page nor the picture, so grey that is still shown afterwards
    // can't come from it.
    ZipWriter other;
    ASSERT_TRUE(other.Add("index.xml", std::string("<Project/>")));
    ASSERT_TRUE(other.Commit(preview));
    // Gives the runner time to go on drawing after the rewrite, so a late crash or a lost picture
    // would show in the checks that follow.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(runner.IsRunning());
    EXPECT_TRUE(grey(testsupport::CaptureWindow(place)));
    const auto run = runner.Stop(SIGTERM);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
}

TEST_F(RunnerPackages, BrokenPackagesGiveAMessageAndStatusOne)
{
    const std::string good = Package("good.tsz");
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // There are two ways to break a package: write() stores raw bytes that are no sound archive,
    // while index() makes a good zip around an unsuitable index.
    auto write = [&](const std::string& name, const std::string& data) {
        std::ofstream((folder / name).string(), std::ios::binary) << data;
        return (folder / name).string();
    };
    auto index = [&](const std::string& name, const std::string& text) { return Package(name, text); };
    // A zip keeps its directory at the end, so the first half of a good package has lost it. The
    // index cases each differ from a playable project in one respect, such as version 1.6 where
    // the good index has 1.5.
    const std::string cases[] = {
        write("empty.tsz", ""),
        write("text.tsz", "not a zip archive at all"),
        write("truncated.tsz", bytes.substr(0, bytes.size() / 2)),
        index("other-root.tsz", "<Template type=\"Tessivo Visual Novel\" version=\"1.5\"><Story/></Template>"),
        index("wrong-type.tsz", "<Project type=\"Something else\" version=\"1.5\"><Story/></Project>"),
        index("newer.tsz", "<Project type=\"Tessivo Visual Novel\" version=\"1.6\"><Story/></Project>"),
        index("no-story.tsz", "<Project type=\"Tessivo Visual Novel\" version=\"1.5\"/>"),
        index("not-xml.tsz", "<Project"),
    };
    for (const std::string& path : cases) {
        testsupport::DriverOptions options;
        options.program.workingFolder = (folder / "elsewhere").string();
        const DriverRun run = RunHeadlessDriver(path, options);
        EXPECT_EQ(run.exitCode, 1) << path << ": " << run.output;
        // The message has to name the package, so the reader learns which file was refused.
        EXPECT_NE(run.output.find(fs::path(path).filename().string()), std::string::npos) << run.output;
    }
    // A package without "index.xml".
    ZipWriter zip;
    ASSERT_TRUE(zip.Add("readme.txt", std::string("no index")));
    ASSERT_TRUE(zip.Commit((folder / "no-index.tsz").string()));
    EXPECT_EQ(RunHeadlessDriver((folder / "no-index.tsz").string()).exitCode, 1);
}

} // namespace
