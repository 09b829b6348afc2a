// The runner's window draws a frame only when its picture may have changed: a reader resting on a shown
// line costs no drawing, while anything that moves, changes or animates is drawn every frame.
#include "InProcessRunner.h"

#include "engine/scene/hcContainer.h"
#include "engine/scene/hcObjectModRotate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Writes a project with one page and one line, so that once the line is shown nothing in the story
// itself moves any more.
class RunnerRedraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("tessivo-runner-redraw-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "Assets");
        project = (folder / "Resting.tes").string();
        std::ofstream(project, std::ios::binary)
            << "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Resting\"><Settings canvas-size=\"160,120\"/>"
               "<Story><Chapter name=\"One\"><Page name=\"Only\" uid=\"2001\"><Scene><Layer name=\"Stage\">"
               "<SystemText name=\"Line\" font=\"DejaVu Sans\" size=\"160,40\"><Traits><ShowDialogue/></Traits></SystemText>"
               "</Layer></Scene><Action type=\"say\" phrase=\"Rest here.\"/></Page></Chapter></Story></Project>";
    }
    void TearDown() override { fs::remove_all(folder); }

    // Paced frames a little apart, so that the wall clock moves between them; how many were drawn.
    static int DrawnOf(RunnerApplication& app, int frames)
    {
        // PacedFrame() tells whether it drew, and a true adds 1. A result of 1 from three frames
        // therefore means one was drawn and two were skipped.
        int drawn = 0;
        for (int i = 0; i < frames; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            drawn += app.PacedFrame();
        }
        return drawn;
    }

    fs::path folder;
    std::string project;
};

TEST_F(RunnerRedraw, AShownLineIsDrawnOnceThenOnlyChangesAreDrawn)
{
    runnertest::PlayInProcess(project, (folder / "Runner").string(), [](RunnerApplication& app) {
        // Fixed steps bring the story to the resting line without depending on the wall clock. The
        // bound of 600 steps, ten seconds of play at 1/60 each, makes a story that never gets
        // there fail the next check instead of looping for ever.
        for (int frame = 0; frame < 600 && !app.IsWaitingForReader(); ++frame) app.FixedFrame(1.0f / 60.0f);
        ASSERT_TRUE(app.IsWaitingForReader());
        EXPECT_TRUE(app.PacedFrame()) << "the first paced frame is drawn";
        EXPECT_EQ(DrawnOf(app, 5), 0) << "nothing changes while the reader rests";

        app.ForceRedraw();
        // The request must be used up by the first frame; if it stayed set, all three would be
        // drawn.
        EXPECT_EQ(DrawnOf(app, 3), 1) << "a redraw asked for (window exposed) is one frame";

        hcContainer* camera = app.GetCamera();
        ASSERT_NE(camera, nullptr);
        auto* turning = new hcContainer(nullptr, "turning");
        turning->SetSize({10, 10});
        camera->AddChild(turning);
        turning->AddModifier(new hcObjectModRotate(0, 6, 60, false), false, false);
        EXPECT_EQ(DrawnOf(app, 4), 4) << "a turning object is drawn every frame";
        turning->ClearModifiers(true);
        // The object stopped at an angle that has not been drawn yet, so one more frame is due.
        // Zero would leave an old picture in the window, and four would mean the scene never comes
        // to rest.
        EXPECT_EQ(DrawnOf(app, 4), 1) << "the last change is drawn, then the scene rests again";

        turning->SetPosition({20, 30});
        EXPECT_EQ(DrawnOf(app, 3), 1) << "a moved object is drawn once";
        // The offset changes neither place nor size, so this checks that a change in the geometry
        // alone is noticed too.
        turning->GetGeometry().SetTextureOffsetU(0.25f);
        EXPECT_EQ(DrawnOf(app, 3), 1) << "a scrolled texture is drawn once";
    });
}

} // namespace
