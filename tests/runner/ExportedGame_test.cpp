// The sample novel exported as a stand-alone game with the staged runner: the game plays from a copy of its
// folder with no root beside it, finds its package inside itself or beside itself from any working folder,
// shows its author's icon, names the packages it needs, and can be exported again while it runs.
#include "support/RunnerDriver.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcDebug.h"
#include "engine/core/hcXML.h"
#include "packaging/PackageWriter.h"
#include "packaging/ProjectLoading.h"
#include "packaging/StandaloneExport.h"
#include "platform/exe/IconGroup.h"
#include "runner/WindowIcon.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a program prints (standard output and error).
std::string Output(const std::vector<std::string>& argv)
{
    return testsupport::RunProgram(argv).output;
}

class ExportedGame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-exported-game-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // The author's root: the sample's library and an external video the story plays at its end.
        projectRoot = folder / "root";
        fs::create_directories(projectRoot / "Videos");
        fs::copy(fs::path(TESSIVO_ROOT_DIR) / "Assets", projectRoot / "Assets", fs::copy_options::recursive);
        std::ofstream(projectRoot / "Videos" / "intro.ogv", std::ios::binary) << "not really a video";
        // The author's icon: three pictures, the largest 48 pixels wide.
        platform::exe::IconFile icon;
        ASSERT_TRUE(platform::exe::ReadIconFile(TESSIVO_ROOT_DIR "/tessivo.ico", icon));
        ASSERT_EQ(icon.images.size(), 3u);
        iconFile = (folder / "author.ico").string();
        const std::vector<uint8_t> bytes = platform::exe::WriteIconFile(icon);
        std::ofstream(iconFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));

        settings.rootFolder = TESSIVO_ROOT_DIR;
        settings.outputFolder = (folder / "Build").string();
        settings.name = "MyGame";
        settings.iconFile = iconFile;
    }
    void TearDown() override { fs::remove_all(folder); }

    // Opens the sample novel as the editor holds it and exports it; the last page plays the external video
    // when `withVideo` is set.
    tesStandaloneExport::Result Export(bool copyVideos, bool withVideo)
    {
        tesStandaloneExport::Result result;
        {
            tesApplication app;
            hcAssetManager::Get()->SetRootFolder(projectRoot.string());
            tesProjectLoading::LoadAssetFolder((projectRoot / "Assets").string());
            std::string text = ReadAll(fs::path(TESSIVO_ROOT_DIR) / "Projects" / "Sample" / "Sample.tes");
            const size_t lastPage = text.rfind("</Page>");
            if (withVideo && lastPage != std::string::npos)
                text.insert(lastPage, "<Action type=\"playvideo\" filename=\"Videos\\intro.ogv\"/>");
            hcXML sample;
            EXPECT_TRUE(sample.Parse(text));
            EXPECT_TRUE(tesProjectLoading::ReadProject(app, &sample));
            firstPage = app.GetStoryManager().GetChapter(0)->GetPage(0)->GetName();
            settings.writePackage = [&](const std::string& path) {
                tesPackageWriter::Options options;
                options.rootFolder = projectRoot.string();
                options.copyExternals = copyVideos;
                tesPackageWriter::Report report;
                tesPackageWriter::WritePackage(app.GetStoryManager(), path, options, report);
                return report.written;
            };
            result = tesStandaloneExport::Export(settings);
            settings.writePackage = nullptr;
            hcAssetManager::Get()->SetRootFolder("");
        }
        hcDebug::Destroy();
        return result;
    }

    // Plays the exported program headless without naming a package, from `workingFolder`.
    testsupport::DriverRun Play(const fs::path& program, const fs::path& workingFolder)
    {
        const fs::path transcript = folder / "transcript.jsonl";
        testsupport::ProgramOptions options;
        options.workingFolder = workingFolder.string();
        testsupport::DriverRun run;
        static_cast<testsupport::ProgramRun&>(run) = testsupport::RunProgram(
            {program.string(), "--headless", "--choices", "1", "--max-seconds", "600", "--transcript", transcript.string()},
            options);
        run.transcript = ReadAll(transcript);
        std::istringstream lines(run.transcript);
        for (std::string line; std::getline(lines, line);) {
            testsupport::JsonValue event;
            testsupport::JsonValue::Parse(line, event);
            run.events.push_back(std::move(event));
        }
        fs::remove(transcript);
        return run;
    }

    void ExpectSplashThenFirstPage(const testsupport::DriverRun& run)
    {
        const auto pages = run.Events("page");
        ASSERT_GE(pages.size(), 3u) << run.output << run.transcript;
        EXPECT_EQ(pages[0]["page"].Str(), "__SPLASH0__");
        EXPECT_EQ(pages[1]["page"].Str(), "__SPLASH1__");
        EXPECT_EQ(pages[2]["page"].Str(), firstPage);
        const auto lines = run.Events("say");
        ASSERT_FALSE(lines.empty()) << run.transcript;
        EXPECT_EQ(lines[0]["text"].Str(), "Another ship, another evening. The lamp will need oil before the fog rolls in.");
    }

    fs::path folder, projectRoot;
    std::string iconFile, firstPage;
    tesStandaloneExport::Settings settings;
};

TEST_F(ExportedGame, CompiledIntoTheProgramItPlaysFromACopyOfItsFolderWithItsIconAndPackageList)
{
    settings.compileContent = true;
    const tesStandaloneExport::Result result = Export(false, false);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_FALSE(fs::exists(folder / "Build" / "MyGame.tsz"));

    // Copied elsewhere, with no root folder beside it, started from yet another folder.
    const fs::path copy = folder / "elsewhere" / "Game";
    fs::create_directories(copy.parent_path());
    fs::copy(folder / "Build", copy, fs::copy_options::recursive);
    fs::create_directories(folder / "cwd");
    const testsupport::DriverRun run = Play(copy / "MyGame", folder / "cwd");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    ExpectSplashThenFirstPage(run);
    EXPECT_EQ(run.End()["reason"].Str(), "finished") << run.transcript;

    // The window icon the game shows is the largest picture of the author's icon.
    const std::optional<gfx::Image> icon = ProgramIcon((copy / "MyGame").string());
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->w, 48);
    EXPECT_EQ(icon->h, 48);

    // Every shared library the program loads comes from a package the README names.
    const std::string readme = ReadAll(copy / "README.txt");
    std::vector<std::string> dpkg{"/usr/bin/dpkg", "-S"};
    std::istringstream ldd(Output({"/usr/bin/ldd", (copy / "MyGame").string()}));
    for (std::string line; std::getline(ldd, line);) {
        const size_t arrow = line.find("=> /");
        if (arrow == std::string::npos) continue;
        const std::string lib = line.substr(arrow + 3, line.find(' ', arrow + 3) - arrow - 3);
        dpkg.push_back(lib);
    }
    ASSERT_GT(dpkg.size(), 10u);
    std::istringstream owners(Output(dpkg));
    std::set<std::string> packages;
    for (std::string line; std::getline(owners, line);)
        if (line.find(": /") != std::string::npos) packages.insert(line.substr(0, line.find_first_of(":")));
    ASSERT_FALSE(packages.empty());
    for (const std::string& package : packages) EXPECT_NE(readme.find("\n" + package + "\n"), std::string::npos) << package;
}

TEST_F(ExportedGame, BesideItsPackageWithTheVideosItPlaysFromAnyWorkingFolder)
{
    const tesStandaloneExport::Result result = Export(true, true);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_TRUE(fs::is_regular_file(folder / "Build" / "MyGame.tsz"));
    EXPECT_EQ(ReadAll(folder / "Build" / "Videos" / "intro.ogv"), "not really a video");

    fs::create_directories(folder / "cwd");
    for (const fs::path& workingFolder : {folder / "Build", folder / "cwd"}) {
        const testsupport::DriverRun run = Play(folder / "Build" / "MyGame", workingFolder);
        ExpectSplashThenFirstPage(run);
    }
}

TEST_F(ExportedGame, ExportingAgainWhileTheGameRunsSucceeds)
{
    ASSERT_TRUE(Export(false, false).ok);
    // The game waits at its first line in a window that nobody sees.
    testsupport::ChildProgram game;
    testsupport::ProgramOptions options;
    options.workingFolder = (folder / "Build").string();
    options.env = {{"SDL_VIDEODRIVER", "offscreen"}, {"DISPLAY", ":0"}};
    ASSERT_TRUE(game.Start({(folder / "Build" / "MyGame").string()}, options));
    for (int i = 0; i < 100 && game.IsRunning() && game.OutputSoFar().empty(); ++i) ::usleep(20000);
    ASSERT_TRUE(game.IsRunning()) << game.OutputSoFar();

    settings.compileContent = true;
    const tesStandaloneExport::Result again = Export(false, false);
    EXPECT_TRUE(again.ok) << again.error;
    EXPECT_TRUE(game.IsRunning());
    game.Stop(SIGTERM);
    EXPECT_FALSE(fs::exists(folder / "Build" / "MyGame.tsz"));
    ExpectSplashThenFirstPage(Play(folder / "Build" / "MyGame", folder));
}

} // namespace
