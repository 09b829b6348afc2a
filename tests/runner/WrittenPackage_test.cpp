// A package written from the sample novel plays as the author's test play and the export expect: the two
// splash pages first, then the author's first page, in the runner's own application and in the real program.
#include "InProcessRunner.h"
#include "support/RunnerDriver.h"

#include "packaging/PackageWriter.h"
#include "packaging/ProjectLoading.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/core/hcXML.h"
#include "story/app/tesApplication.h"
#include "story/model/tesChapter.h"
#include "story/model/tesPage.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Collects page names in the order of entry. It hears of a page only while it is set as the
// application's listener.
struct PageLog : RunnerApplication::Listener
{
    void OnPageEntered(tesPage* page) override { pages.push_back(page->GetName()); }
    std::vector<std::string> pages;
};

// Writes a fresh package for each test and remembers the name of the sample's first page. The
// tests then play the package with a working folder inside the temporary one, and compare against
// that name rather than a fixed one.
class WrittenPackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-written-package-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Temp");
        package = (folder / "Temp" / "preview.tsz").string();
        // The sample novel with its library, as the editor holds it after opening it in the staged root.
        const fs::path root = TESSIVO_ROOT_DIR;
        tesApplication app;
        hcAssetManager::Get()->SetRootFolder(root.string());
        tesProjectLoading::LoadAssetFolder((root / "Assets").string());
        hcXML sample;
        ASSERT_TRUE(sample.Load((root / "Projects" / "Sample" / "Sample.tes").string()));
        ASSERT_TRUE(tesProjectLoading::ReadProject(app, &sample));
        // The application is local to SetUp and gone before a test runs, so the name is copied
        // into the fixture while the story is still loaded.
        firstPage = app.GetStoryManager().GetChapter(0)->GetPage(0)->GetName();
        tesPackageWriter::Options options;
        options.rootFolder = root.string();
        tesPackageWriter::Report report;
        ASSERT_TRUE(tesPackageWriter::WritePackage(app.GetStoryManager(), package, options, report))
            << report.error << " " << (report.missing.empty() ? "" : report.missing.front());
        // The asset manager is shared by the whole process; the sample's root is taken out again
        // so that it is not still set when a test plays the package.
        hcAssetManager::Get()->SetRootFolder("");
    }
    // GoogleTest calls this even after a failed assertion in SetUp, so the folder is removed in
    // that case too.
    void TearDown() override { fs::remove_all(folder); }

    fs::path folder;
    std::string package;
    std::string firstPage;
};

TEST_F(WrittenPackage, TheRunnersApplicationPlaysTheSplashPagesThenTheFirstPage)
{
    PageLog log;
    runnertest::PlayInProcess(package, (folder / "Runner").string(), [&](RunnerApplication& app) {
        // Play started on the first page before the listener could hear of it.
        log.pages.push_back(app.GetStoryManager().GetCurrentPage()->GetName());
        app.SetListener(&log);
        // Stops at the third page, or after 600 frames, which is ten seconds of story time; a
        // story that hangs fails the size check below instead of blocking.
        for (int frame = 0; frame < 60 * 10 && log.pages.size() < 3; ++frame) app.FixedFrame(1.0f / 60.0f);
        app.SetListener(nullptr);
    });
    ASSERT_GE(log.pages.size(), 3u);
    EXPECT_EQ(log.pages[0], "__SPLASH0__");
    EXPECT_EQ(log.pages[1], "__SPLASH1__");
    EXPECT_EQ(log.pages[2], firstPage);
}

TEST_F(WrittenPackage, TheRunnerProgramShowsTheFirstLineOfTheFirstPage)
{
    testsupport::DriverOptions options;
    options.choices = "1";
    options.maxSeconds = 600;
    options.program.workingFolder = folder.string();
    const testsupport::DriverRun run = testsupport::RunHeadlessDriver(package, options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    // The transcript reports the first splash page itself, so no page is added by hand as in the
    // test above.
    const auto pages = run.Events("page");
    ASSERT_GE(pages.size(), 3u) << run.transcript;
    EXPECT_EQ(pages[0]["page"].Str(), "__SPLASH0__");
    EXPECT_EQ(pages[0]["uid"].number, 8);
    EXPECT_EQ(pages[1]["page"].Str(), "__SPLASH1__");
    EXPECT_EQ(pages[2]["page"].Str(), firstPage);
    const auto lines = run.Events("say");
    ASSERT_FALSE(lines.empty()) << run.transcript;
    // This is the text of the sample novel; rewording its first line means changing it here.
    EXPECT_EQ(lines[0]["text"].Str(), "Another ship, another evening. The lamp will need oil before the fog rolls in.");
    EXPECT_EQ(run.End()["reason"].Str(), "finished") << run.transcript;
}

} // namespace
