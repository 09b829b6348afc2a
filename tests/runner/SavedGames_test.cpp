// Saved games in the runner: files in "Save/<project uid>" of the game's root folder (or of the user's data
// folder when that cannot be written), read back when the runner starts (only this novel's whole saves of
// the right slot, also the flat files of older runners), surviving a restart and a runner killed mid-save;
// and a menu option that loads a game resuming on a menu.
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcTexture.h"
#include "engine/core/hcDebug.h"
#include "packaging/SaveGameFile.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "InProcessRunner.h"
#include "story/model/tesGameStateInfo.h"
#include "support/FileSizeLimit.h"
#include "support/LogCapture.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::DriverOptions;
using testsupport::DriverRun;
using testsupport::RunHeadlessDriver;

namespace {

constexpr int kProjectUid = 4242;

// A dialogue text on every page and a menu made of plain text buttons.
const char* const kHead =
    "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Saving\" uid=\"4242\">"
    "<Settings canvas-size=\"320,240\"/>"
    "<Memory><Variable name=\"score\"><![CDATA[0]]></Variable></Memory>"
    "<Resources>"
    "<Button name=\"Choice\" size=\"200,40\"><Default>"
    "<Text font=\"DejaVu Sans\" font-size=\"16\" size=\"200,40\" text=\"Choice\"/></Default></Button>"
    "<Menu name=\"Choices\"><Buttons size=\"200,40\" button=\"Choice\" spacing=\"8\"/></Menu>"
    "</Resources><Story><Chapter name=\"Only\">";
const char* const kScene = "<Scene><Layer name=\"Stage\"><SystemText name=\"Line\" font=\"DejaVu Sans\">"
                           "<Traits><ShowDialogue/></Traits></SystemText></Layer></Scene>";

// A new game or the saved one; the second page offers to save in slot 2 before the score changes.
std::string SavingNovel(const std::string& middleUid = "3002")
{
    return std::string(kHead) + "<Page name=\"Start\" uid=\"3001\">" + kScene +
           "<Action type=\"menu\" menu=\"Choices\"><Option phrase=\"New game\" action=\"nothing\"/>"
           "<Option phrase=\"Continue\" action=\"load\" slot=\"2\"/></Action>"
           "<Action type=\"setvar\" op=\"=\" variable=\"score\" value=\"5\"/>"
           "<Action type=\"say\" phrase=\"Starting fresh.\"/></Page>"
           "<Page name=\"Middle\" uid=\"" + middleUid + "\">" + kScene +
           "<Action type=\"menu\" menu=\"Choices\"><Option phrase=\"Save\" action=\"save\" slot=\"2\"/>"
           "<Option phrase=\"Go on\" action=\"nothing\"/></Action>"
           "<Action type=\"say\" phrase=\"The score is [$score].\"/>"
           "<Action type=\"setvar\" op=\"=\" variable=\"score\" value=\"9\"/>"
           "</Page></Chapter></Story></Project>";
}

// Saves slot 2 again and again, a frame apart, until the run is stopped.
std::string EndlessSaver()
{
    return std::string(kHead) + "<Page name=\"Busy\" uid=\"3001\">" + kScene +
           "<Action type=\"label\" name=\"again\"/>"
           "<Action type=\"setvar\" op=\"+\" variable=\"score\" value=\"1\"/>"
           "<Action type=\"if\"><Condition type=\"mem\" op=\"&gt;=\" variable=\"score\" value=\"0\"/>"
           "<Event action=\"save\" slot=\"2\"/></Action>"
           "<Action type=\"wait\" timed=\"true\" time=\"0.016\"/>"
           "<Action type=\"goto-label\" label=\"again\"/></Page></Chapter></Story></Project>";
}

class RunnerSavedGames : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-runner-saves-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        // A project folder with "Assets" is its own root: its saves go to its own "Save".
        fs::create_directories(folder / "Assets");
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string Project(const std::string& text)
    {
        const fs::path path = folder / "Saving.tes";
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    fs::path SaveFolder(int uid = kProjectUid) const { return folder / "Save" / std::to_string(uid); }
    fs::path SaveFile(int slot) const { return SaveFolder() / savegame::FileName(slot); }
    // The user's data folder of the runs (used only when the game's folder cannot be written).
    fs::path UserData() const { return folder / "home-data"; }
    DriverRun Play(const std::string& project, const std::string& choices)
    {
        DriverOptions options;
        options.choices = choices;
        options.maxSeconds = 120;
        options.program.workingFolder = folder.string();
        options.program.env = {{"XDG_DATA_HOME", UserData().string()}};
        return RunHeadlessDriver(project, options);
    }
    static std::vector<uint8_t> ReadBytes(const fs::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
    }
    static std::vector<std::string> Lines(const DriverRun& run)
    {
        std::vector<std::string> lines;
        for (const auto& say : run.Events("say")) lines.push_back(say["text"].Str());
        return lines;
    }

    fs::path folder;
};

TEST_F(RunnerSavedGames, ASaveSurvivesARestartAndLoadsIntoItsPageAndMemory)
{
    const std::string project = Project(SavingNovel());
    // Without a save, "Continue" loads nothing and play goes on.
    DriverRun fresh = Play(project, "2,2");
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_EQ(Lines(fresh), (std::vector<std::string>{"Starting fresh.", "The score is 5."})) << fresh.transcript;
    EXPECT_FALSE(fs::exists(SaveFile(2)));

    DriverRun saving = Play(project, "1,1");
    EXPECT_EQ(saving.exitCode, 0) << saving.output;
    EXPECT_TRUE(saving.Events("error").empty()) << saving.transcript;
    EXPECT_EQ(saving.End()["variables"]["score"].Str(), "9") << saving.transcript;
    ASSERT_TRUE(fs::exists(SaveFile(2)));

    // A new run continues from the file: on the saved page, with the score as it was when saved.
    DriverRun loaded = Play(project, "2,2");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE(loaded.Events("error").empty()) << loaded.transcript;
    EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"The score is 5."})) << loaded.transcript;
    EXPECT_EQ(loaded.End()["variables"]["score"].Str(), "9") << loaded.transcript;
}

// Two novels played from one folder keep their saves apart: each continues its own game.
TEST_F(RunnerSavedGames, EachNovelKeepsItsOwnSaves)
{
    const std::string first = Project(SavingNovel());
    std::string text = SavingNovel();
    text.replace(text.find("uid=\"4242\""), 10, "uid=\"4243\"");
    const fs::path other = folder / "Other.tes";
    std::ofstream(other, std::ios::binary) << text;

    ASSERT_EQ(Play(first, "1,1").exitCode, 0);
    // The other novel saves in the same slot after its score changed; the first one's save stays.
    std::string later = text;
    later.replace(later.find("value=\"5\""), 9, "value=\"7\"");
    std::ofstream(other, std::ios::binary) << later;
    const DriverRun saving = Play(other.string(), "1,1");
    EXPECT_EQ(saving.exitCode, 0) << saving.output;
    EXPECT_TRUE(fs::exists(SaveFile(2)));
    EXPECT_TRUE(fs::exists(SaveFolder(4243) / "Save2.sav"));

    EXPECT_EQ(Lines(Play(first, "2,2")), (std::vector<std::string>{"The score is 5."}));
    EXPECT_EQ(Lines(Play(other.string(), "2,2")), (std::vector<std::string>{"The score is 7."}));
}

// A save an older runner wrote straight into "Save" is still this novel's; a save that cannot go into the
// game's folder goes into the user's data folder, and both are read back.
TEST_F(RunnerSavedGames, OldFlatSavesAreReadAndAnUnwritableGameFolderSavesForTheUser)
{
    const std::string project = Project(SavingNovel());
    ASSERT_EQ(Play(project, "1,1").exitCode, 0);
    fs::rename(SaveFile(2), folder / "Save" / "Save2.sav");
    fs::remove(SaveFolder());
    DriverRun flat = Play(project, "2,2");
    EXPECT_EQ(Lines(flat), (std::vector<std::string>{"The score is 5."})) << flat.transcript;

    // "Save" is taken by a file: nothing can be made there.
    fs::remove_all(folder / "Save");
    std::ofstream(folder / "Save") << "not a folder";
    DriverRun saving = Play(project, "1,1");
    EXPECT_EQ(saving.exitCode, 0) << saving.output;
    EXPECT_TRUE(saving.Events("error").empty()) << saving.transcript;
    EXPECT_TRUE(fs::exists(UserData() / "tessivo" / std::to_string(kProjectUid) / "Save2.sav"));
    DriverRun loaded = Play(project, "2,2");
    EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"The score is 5."})) << loaded.transcript;
}

// A menu option that loads a game which resumes on a menu: both menus are in the transcript, in order,
// and the restored menu takes the next choice.
TEST_F(RunnerSavedGames, AGameLoadedFromAMenuThatResumesOnAMenuTakesTheNextChoice)
{
    const std::string project = Project(SavingNovel());
    ASSERT_EQ(Play(project, "1,1").exitCode, 0);
    const DriverRun run = Play(project, "2,1");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const auto menus = run.Events("menu");
    ASSERT_EQ(menus.size(), 2u) << run.transcript;
    EXPECT_EQ(menus[0]["options"][size_t(0)].Str(), "New game");
    EXPECT_EQ(menus[0]["chosen"].number, 2);
    EXPECT_EQ(menus[1]["options"][size_t(0)].Str(), "Save");
    EXPECT_EQ(menus[1]["chosen"].number, 1);
    EXPECT_EQ(Lines(run), (std::vector<std::string>{"The score is 5."})) << run.transcript;
}

TEST_F(RunnerSavedGames, AGameSavedOnAPageWithAUidBeyondTheSignedRangeLoadsBack)
{
    const std::string project = Project(SavingNovel("3000000000"));
    DriverRun saving = Play(project, "1,1");
    EXPECT_EQ(saving.exitCode, 0) << saving.output;
    // The save is read back when the next run starts, and "Continue" resumes on its page.
    DriverRun loaded = Play(project, "2,2");
    EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
    EXPECT_TRUE(loaded.Events("error").empty()) << loaded.transcript;
    EXPECT_EQ(Lines(loaded), (std::vector<std::string>{"The score is 5."})) << loaded.transcript;
    EXPECT_EQ(loaded.End()["variables"]["score"].Str(), "9") << loaded.transcript;
}

TEST_F(RunnerSavedGames, ARunnerKilledWhileSavingLeavesTheLastWholeSave)
{
    const std::string project = Project(EndlessSaver());
    std::mt19937 random(2026);
    for (int run = 0; run < 6; ++run) {
        testsupport::ChildProgram runner;
        testsupport::ProgramOptions options;
        options.workingFolder = folder.string();
        ASSERT_TRUE(runner.Start({testsupport::RunnerProgramPath(), "--headless", "--max-seconds", "100000", project}, options));
        // Once a save exists, the runner is killed somewhere in its stream of saves.
        for (int wait = 0; wait < 600 && !fs::exists(SaveFile(2)); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(fs::exists(SaveFile(2))) << runner.OutputSoFar();
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 120)(random)));
        const auto killed = runner.Stop(SIGKILL);
        EXPECT_EQ(killed.exitCode, 128 + SIGKILL);

        std::map<int32_t, tesGameStateInfo> slots;
        savegame::ScanFolder(SaveFolder().string(), kProjectUid, [](int32_t page) { return page == 3001; }, slots);
        ASSERT_EQ(slots.count(2), 1u) << "after run " << run;
        EXPECT_EQ(slots[2].title, "Saved game #2");
    }
}

// The runner's own start-up in this process: which of the files in "Save" become slots.
class RunnerSaveFolder : public RunnerSavedGames
{
protected:
    void WithRunner(const std::string& project, const std::function<void(RunnerApplication&)>& work)
    {
        runnertest::PlayInProcess(project, (folder / "Runner").string(), work);
    }
    static void Rewrite(const fs::path& path, const std::function<void(std::string&)>& edit, const gfx::Image* picture)
    {
        savegame::Content content;
        ASSERT_TRUE(savegame::Read(path.string(), content));
        std::string index = savegame::IndexText(content.state);
        edit(index);
        hcXML state;
        ASSERT_TRUE(state.Parse(index));
        ASSERT_TRUE(savegame::Write(path.string(), state, picture, nullptr));
    }
};

TEST_F(RunnerSaveFolder, OnlyThisNovelsWholeSavesOfTheirOwnSlotBecomeSlots)
{
    const std::string project = Project(SavingNovel());
    WithRunner(project, [&](RunnerApplication& app) {
        ASSERT_TRUE(app.IsStoryPlaying());
        EXPECT_TRUE(app.GetGameStateManager().Save(3, "a]]>b"));
    });
    ASSERT_TRUE(fs::exists(SaveFile(3)));
    gfx::Image picture;
    picture.w = picture.h = 16;
    picture.rgba.assign(16 * 16 * 4, 0);
    for (size_t i = 0; i < picture.rgba.size(); i += 4) picture.rgba[i] = picture.rgba[i + 3] = 255;
    Rewrite(SaveFile(3), [](std::string&) {}, &picture);

    const auto replace = [](std::string from, std::string to) {
        return [from, to](std::string& index) { index.replace(index.find(from), from.size(), to); };
    };
    fs::copy_file(SaveFile(3), SaveFile(4));
    Rewrite(SaveFile(4), replace("uid=\"4242\"", "uid=\"4243\""), nullptr);
    fs::copy_file(SaveFile(3), SaveFile(6));
    Rewrite(SaveFile(6), replace("slot=\"3\"", "slot=\"2\""), nullptr);
    const std::vector<uint8_t> bytes = ReadBytes(SaveFile(3));
    std::ofstream(SaveFile(5), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size() / 2));
    // What a save cut off by a crash leaves beside the file it was to replace.
    fs::copy_file(SaveFile(3), SaveFolder() / "Save3.sav.x8Yz12");

    WithRunner(project, [&](RunnerApplication& app) {
        tesGameStateProvider* provider = app.GetGameStateManager().GetProvider();
        ASSERT_NE(provider, nullptr);
        for (int slot : {2, 4, 5, 6}) EXPECT_FALSE(provider->HasState(slot)) << slot;
        ASSERT_TRUE(provider->HasState(3));
        EXPECT_EQ(provider->GetStateInfo(3)->title, "a]]>b");
        hcTexture* thumbnail = hcAssetManager::Get()->FindNamedTexture("GameStateThumbnail#3");
        ASSERT_NE(thumbnail, nullptr);
        EXPECT_EQ(thumbnail->GetContentSize(), (hcPoint{16, 16}));
        // The title survives another round through the file.
        EXPECT_TRUE(app.GetGameStateManager().Save(3, provider->GetStateInfo(3)->title));
    });
    WithRunner(project, [&](RunnerApplication& app) {
        const tesGameStateInfo* info = app.GetGameStateManager().GetProvider()->GetStateInfo(3);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->title, "a]]>b");
    });
}

TEST_F(RunnerSaveFolder, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOldFile)
{
    const std::string project = Project(SavingNovel());
    WithRunner(project, [&](RunnerApplication& app) {
        ASSERT_TRUE(app.GetGameStateManager().Save(1, "kept"));
        const std::vector<uint8_t> before = ReadBytes(SaveFile(1));
        std::vector<std::string> shown;
        app.SetMessageBox([&](const std::string& text, const std::string& caption) { shown.push_back(caption + ": " + text); });
        LogCapture log;
        {
            FileSizeLimit full(64);
            EXPECT_FALSE(app.GetGameStateManager().Save(1, "replaced"));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"Error: Unable to save game"}));
        EXPECT_EQ(log.Count("Unable to save game"), 1);
        EXPECT_EQ(app.GetGameStateManager().GetProvider()->GetStateInfo(1)->title, "kept");
        EXPECT_EQ(ReadBytes(SaveFile(1)), before);
    });
}

} // namespace
