/*
 * Drives a do-nothing application through pause, resume and destruction, with one channel opened
 * playing and one opened stopped, and reads the outcome from the shared channel set rather than
 * from the application.
 */
#include "engine/app/hcApplication.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoChannelSet.h"
#include "engine/video/VideoTestSupport.h"

#include <gtest/gtest.h>

using namespace video_test;

namespace {

class FrameApp : public hcApplication
{
protected:
    void Update(float) override {}
    void Render() override {}
};

} // namespace

// The application frame pauses the channels with itself, resumes only those it paused, and tears them down.
TEST(VideoApplication, PausingTheApplicationPausesThePlayingChannels)
{
    testsupport::EngineDeviceScope scope(kCanvas);
    if (!scope.Ok()) GTEST_SKIP() << "no off-screen drawing device";
    ManualClock clock;
    const std::string clip = video_clips::MakeClip({"colours.avi"});
    {
        // The inner block ends the application while the drawing device is still there, and lets
        // the last check look at what its destructor left.
        FrameApp app;
        VideoChannelSet* set = VideoChannelSet::Get();
        // The clock never moves in this test, so channel 0 cannot reach the end of its clip and
        // stop by itself.
        for (int i = 0; i < VideoChannelSet::kChannels; ++i) set->GetChannel(i)->SetDecoderOptions(false, clock.Fn());
        ASSERT_TRUE(set->GetChannel(0)->Open(clip, true));
        ASSERT_TRUE(set->GetChannel(1)->Open(clip, false));
        app.SetPaused(true);
        EXPECT_FALSE(set->IsAnyPlaying());
        app.SetPaused(false);
        EXPECT_TRUE(set->GetChannel(0)->IsPlaying());
        EXPECT_FALSE(set->GetChannel(1)->IsPlaying());
    }
    EXPECT_FALSE(VideoChannelSet::Exists()) << "the application's destructor destroys the channels";
}
