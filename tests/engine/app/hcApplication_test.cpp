/*
 * Exercises the application's timer, settings and frame loop without a window. The timer cases
 * replace the tick source with a settable number, while the tests that call Init run on a headless
 * host of 16 by 16. Small application subclasses count their updates and renders, or call Frame
 * from inside a frame, and the tests judge a frame by those counts. Each of these tests reopens
 * the log before Init and declares the host ahead of the application, so the host is destroyed
 * after it.
 */
#include "engine/app/hcApplication.h"
#include "engine/core/hcXML.h"
#include "platform/os/Tick.h"

#include <gtest/gtest.h>

namespace {
// Milliseconds returned by the replaced tick source. A test sets it before it creates or updates a
// timer.
uint32_t g_now = 0;

struct ManualClock : ::testing::Test
{
    void SetUp() override { platform::os::SetTickSourceForTests([] { return g_now; }); }
    // Hands back an empty source, so that tests run later do not go on reading g_now.
    void TearDown() override { platform::os::SetTickSourceForTests({}); }
};

struct TestApp : hcApplication
{
    void Update(float) override {}
    void Render() override {}
};
} // namespace

TEST_F(ManualClock, TickTimerClampsStallsAndWraps)
{
    struct Case
    {
        uint32_t start, next;
        float seconds;
    };
    // Differences are taken in unsigned 32-bit arithmetic: 0x10 minus 0xFFFFFFF0 is 0x20, or 32
    // ms. For the same reason 4000 minus 5000 becomes a huge number and falls under the stall
    // rule.
    const Case cases[] = {
        {5000, 6000, 1.0f},           // a gap of exactly a second is used
        {5000, 6001, 0.0f},           // longer stalls advance nothing
        {0xFFFFFFF0u, 0x10u, 0.032f}, // wrap-around keeps the small delta
        {5000, 4000, 0.0f},           // a clock that went backwards counts as a stall
    };
    for (const Case& c : cases) {
        g_now = c.start;
        // Created after g_now is set, because the timer takes its starting tick on construction.
        hcTickTimer timer;
        g_now = c.next;
        timer.Update();
        EXPECT_FLOAT_EQ(timer.GetSeconds(), c.seconds) << c.start << " -> " << c.next;
        // The reference tick moves on even after a stall; otherwise the gap would keep growing and
        // each later update would count as a stall too.
        EXPECT_EQ(timer.GetFirstTick(), c.next);
    }
}

TEST(hcApplicationFrame, PixelAlignmentFollowsViewportParity)
{
    TestApp app;
    struct Case
    {
        int w, h;
        Vector2 offset;
    };
    // Each axis is decided alone: an even size gives -0.5 and an odd one 0, so 800 by 601 mixes
    // the two.
    for (const Case& c : {Case{800, 600, {-0.5f, -0.5f}}, {801, 601, {0, 0}}, {800, 601, {-0.5f, 0}}}) {
        app.SetViewportSize(c.w, c.h);
        EXPECT_EQ(app.GetPixelAlignmentOffset(), c.offset) << c.w << "x" << c.h;
    }
    // The instance is already set by construction, as Init is not called in this test.
    EXPECT_EQ(hcApplication::GetInstance(), &app);
}

TEST(hcApplicationFrame, EngineSettingsRecord)
{
    hcXML xml;
    ASSERT_TRUE(xml.Parse("<Engine Fullscreen='true' VSync='false'/>"));
    EngineSettings settings;
    settings.width = 1024;
    ASSERT_TRUE(settings.LoadXML(&xml));
    EXPECT_EQ(settings.width, 1024); // no Resolution: unchanged
    EXPECT_TRUE(settings.fullscreen);
    EXPECT_FALSE(settings.verticalSync);

    ASSERT_TRUE(xml.Parse("<Engine Resolution='640.9,480'/>"));
    // Loads into the same settings object, so the true left in fullscreen by the first record
    // shows whether a missing attribute is really reset. The width 640.9 loses its fraction and is
    // not rounded up.
    ASSERT_TRUE(settings.LoadXML(&xml));
    EXPECT_EQ(settings.width, 640);
    EXPECT_EQ(settings.height, 480);
    EXPECT_FALSE(settings.fullscreen); // missing attributes take their defaults
    EXPECT_TRUE(settings.verticalSync);
    EXPECT_FALSE(settings.LoadXML(nullptr));
}

#include "engine/core/hcDebug.h"
#include "engine/input/hcInputManager.h"
#include "engine/scene/hcMouseCursor.h"
#include "platform/gfx/Device.h"

#include <filesystem>
#include <unistd.h>

namespace {
struct Counter : hcApplication
{
    int updates = 0, renders = 0;
    bool initializeResult = true;
    bool Initialize() override { return initializeResult; }
    void Update(float) override { ++updates; }
    void Render() override { ++renders; }
};
} // namespace

TEST(hcApplicationFrame, InitStartsTheEngineAndFramesRunUntilPaused)
{
    // The process id in the name keeps test programs running at the same time from writing to one
    // log.
    hcDebug::Reopen((std::filesystem::temp_directory_path() / ("tessivo-app-" + std::to_string(::getpid()) + ".log")).string());
    std::string error;
    auto host = gfx::CreateHeadlessHost({16, 16}, &error);
    ASSERT_TRUE(host) << error;
    {
        // The inner block ends the application while the host still exists, so that the checks
        // after it see the state following destruction.
        Counter app;
        EngineSettings settings;
        settings.width = settings.height = 16;
        ASSERT_TRUE(app.Init(host.get(), settings, false, false));
        ASSERT_NE(app.GetMouseCursor(), nullptr);
        EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "-------------------------------");

        // The cursor is a registered mouse listener: an unclaimed event passes through it.
        EXPECT_FALSE(hcInputManager::Get()->DispatchEvent(hcInputManager::kMouseMove, 3, 4));

        app.Frame();
        EXPECT_EQ(app.updates, 1);
        EXPECT_EQ(app.renders, 1);
        app.SetPaused(true);
        // A paused frame skips both the update and the render, so the two counts stay at 1.
        app.Frame();
        EXPECT_EQ(app.updates, 1);
        EXPECT_EQ(app.renders, 1);
    }
    // Destruction tore the singletons down, the log included.
    EXPECT_FALSE(hcInputManager::Exists());
    EXPECT_FALSE(hcDebug::Exists());
}

TEST(hcApplicationFrame, FailedSubclassInitialisationFailsInit)
{
    hcDebug::Reopen((std::filesystem::temp_directory_path() / ("tessivo-app2-" + std::to_string(::getpid()) + ".log")).string());
    std::string error;
    auto host = gfx::CreateHeadlessHost({16, 16}, &error);
    ASSERT_TRUE(host) << error;
    Counter app;
    app.initializeResult = false;
    EXPECT_FALSE(app.Init(host.get(), EngineSettings(), false, false));
}

#include "engine/graphics/tesUserInputNotifier.h"

namespace {
// Its frame asks for text; the listener, standing in for a modal dialog, pumps frames while it waits.
struct AskingApp : hcApplication, hcObserver<tesUserInputNotifier>
{
    int updates = 0;
    std::string answer;
    void Update(float) override
    {
        ++updates;
        UserInputRequest request;
        // The request carries a pointer to the member, which outlives the call; the listener
        // writes its answer through it.
        request.Answer = &answer;
        tesUserInputNotifier::RequestInput(request);
    }
    void Render() override {}
    void OnUserInputRequest(UserInputRequest request) override
    {
        // Without the guard in Frame, this call would run Update again, which asks again and lands
        // back here without end.
        Frame();
        Frame();
        *request.Answer = "typed";
    }
};
} // namespace

TEST(hcApplicationFrame, AFrameCalledInsideARunningFrameDoesNothing)
{
    hcDebug::Reopen((std::filesystem::temp_directory_path() / "tessivo-app-nested.log").string());
    std::string error;
    auto host = gfx::CreateHeadlessHost({16, 16}, &error);
    ASSERT_TRUE(host) << error;
    AskingApp app;
    EngineSettings settings;
    settings.width = settings.height = 16;
    ASSERT_TRUE(app.Init(host.get(), settings, false, false));
    tesUserInputNotifier::Get()->AddObserver(&app);
    app.Frame();
    // Three calls of Frame were made, one from outside and two from the listener, but only the
    // outer one updated.
    EXPECT_EQ(app.updates, 1);
    EXPECT_EQ(app.answer, "typed");
    // A further frame has to run normally, which shows that the guard is released when the outer
    // frame ends.
    app.Frame();
    EXPECT_EQ(app.updates, 2);
    // The application is a local, so it leaves the notifier before it is destroyed.
    tesUserInputNotifier::Get()->RemoveObserver(&app);
    tesUserInputNotifier::Destroy();
}
