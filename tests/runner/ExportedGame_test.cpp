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
#include "story/model/tesProjectManager.h"
#include "support/DesktopEntry.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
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

    // Opens the sample novel as the editor holds it and exports it as the editor does (the package keeps
    // the project's game uid, which the project file keeps between exports); the last page plays the
    // external video when `withVideo` is set. `edit` changes the project's text first.
    tesStandaloneExport::Result Export(bool copyVideos, bool withVideo,
                                       const std::function<void(std::string&)>& edit = nullptr)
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
            if (edit) edit(text);
            hcXML sample;
            EXPECT_TRUE(sample.Parse(text));
            EXPECT_TRUE(tesProjectLoading::ReadProject(app, &sample));
            if (!gameUid.empty()) tesProjectManager::Get()->SetMeta(tesPackageWriter::kGameUidSetting, gameUid, true);
            firstPage = app.GetStoryManager().GetChapter(0)->GetPage(0)->GetName();
            settings.writePackage = [&](const std::string& path) {
                tesPackageWriter::Options options;
                options.rootFolder = projectRoot.string();
                options.copyExternals = copyVideos;
                options.keepGameUid = true;
                tesPackageWriter::Report report;
                tesPackageWriter::WritePackage(app.GetStoryManager(), path, options, report);
                return report.written;
            };
            result = tesStandaloneExport::Export(settings);
            settings.writePackage = nullptr;
            tesProjectManager::Get()->GetMeta(tesPackageWriter::kGameUidSetting, gameUid);
            hcAssetManager::Get()->SetRootFolder("");
        }
        hcDebug::Destroy();
        return result;
    }

    // Plays the exported program headless without naming a package, from `workingFolder`; `command` starts
    // it (the program itself when empty).
    testsupport::DriverRun Play(const fs::path& program, const fs::path& workingFolder,
                                std::vector<std::string> command = {})
    {
        const fs::path transcript = folder / "transcript.jsonl";
        testsupport::ProgramOptions options;
        options.workingFolder = workingFolder.string();
        options.env = {{"XDG_DATA_HOME", (folder / "home-data").string()}};
        if (command.empty()) command.push_back(program.string());
        for (const char* argument : {"--headless", "--choices", "1", "--max-seconds", "600", "--transcript"})
            command.push_back(argument);
        command.push_back(transcript.string());
        testsupport::DriverRun run;
        static_cast<testsupport::ProgramRun&>(run) = testsupport::RunProgram(command, options);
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
    std::string iconFile, firstPage, gameUid;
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

// The folder moved elsewhere after the export: its desktop entry's command starts the moved copy.
TEST_F(ExportedGame, AMovedFolderStartsThroughItsDesktopEntry)
{
    const tesStandaloneExport::Result result = Export(false, false);
    ASSERT_TRUE(result.ok) << result.error;
    const fs::path moved = folder / "shipped" / "My Game";
    fs::create_directories(moved.parent_path());
    fs::rename(folder / "Build", moved);

    const fs::path entry = moved / "MyGame.desktop";
    const std::string text = ReadAll(entry);
    const std::vector<std::string> exec = testsupport::DesktopEntryValues(text, "Exec");
    ASSERT_EQ(exec.size(), 1u) << text;
    for (const std::string& icon : testsupport::DesktopEntryValues(text, "Icon"))
        EXPECT_TRUE(fs::exists(moved / fs::path(icon).filename())) << icon;
    fs::create_directories(folder / "cwd");
    const testsupport::DriverRun run =
        Play(moved / "MyGame", folder / "cwd", testsupport::DesktopExecArguments(exec[0], entry.string()));
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    ExpectSplashThenFirstPage(run);
    EXPECT_EQ(run.End()["reason"].Str(), "finished") << run.transcript;
}

// A new version of the game, exported over the old one, finds the game its player saved: the save is read
// back and loads.
TEST_F(ExportedGame, ASaveSurvivesTheNextExport)
{
    // The first page loads slot 2 when it holds a game; the last one saves there before its first line.
    const auto saving = [](std::string& text) {
        const std::string load = "<Action type=\"if\"><Condition type=\"mem\" op=\"&gt;=\" variable=\"letters\" "
                                 "value=\"0\"/><Event action=\"load\" slot=\"2\"/></Action>";
        const std::string save = "<Action type=\"setvar\" op=\"=\" variable=\"letters\" value=\"42\"/>"
                                 "<Action type=\"if\"><Condition type=\"mem\" op=\"&gt;=\" variable=\"letters\" "
                                 "value=\"0\"/><Event action=\"save\" slot=\"2\"/></Action>";
        const size_t first = text.find('>', text.find("<Page ")) + 1;
        const size_t last = text.find('>', text.rfind("<Page ")) + 1;
        text.insert(last, save);
        text.insert(first, load);
    };
    ASSERT_TRUE(Export(false, false, saving).ok);
    const testsupport::DriverRun first = Play(folder / "Build" / "MyGame", folder / "Build");
    EXPECT_EQ(first.End()["reason"].Str(), "finished") << first.transcript;
    EXPECT_EQ(first.End()["variables"]["letters"].Str(), "42") << first.transcript;
    ASSERT_FALSE(gameUid.empty());
    ASSERT_TRUE(fs::exists(folder / "Build" / "Save" / gameUid / "Save2.sav"));

    ASSERT_TRUE(Export(false, false, saving).ok);
    const testsupport::DriverRun again = Play(folder / "Build" / "MyGame", folder / "Build");
    EXPECT_TRUE(again.Events("error").empty()) << again.transcript;
    const auto pages = again.Events("page");
    ASSERT_GE(pages.size(), 4u) << again.transcript;
    EXPECT_EQ(pages[2]["page"].Str(), firstPage);
    EXPECT_EQ(pages[3]["page"].Str(), "The cottage") << "the first page loads the saved game";
    EXPECT_EQ(again.End()["variables"]["letters"].Str(), "42") << again.transcript;
}

} // namespace
