/*
 * Exercises the shared set of three video channels on an off-screen device, with time moved by
 * hand. The fixture fetches the set, gives each channel the manual clock and keeps the channel
 * pointers; a Recorder turns those pointers into indices, so that announcements read like "started
 * 0". Frame advances the clock and then updates the set, which brings the picture that is due to
 * the texture.
 */
#include "engine/assets/hcTexture.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoChannelSet.h"
#include "engine/video/VideoTestSupport.h"

#include <gtest/gtest.h>

using namespace video_test;
using testsupport::EngineDeviceScope;
using video_clips::MakeClip;

namespace {

class VideoChannelSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope = std::make_unique<EngineDeviceScope>(kCanvas);
        if (!scope->Ok()) GTEST_SKIP() << "no off-screen drawing device";
        set = VideoChannelSet::Get();
        for (int i = 0; i < VideoChannelSet::kChannels; ++i) {
            set->GetChannel(i)->SetDecoderOptions(false, clock.Fn());
            channels.push_back(set->GetChannel(i));
        }
        clip = MakeClip({"colours.avi"});
    }
    void TearDown() override
    {
        // gtest runs TearDown even after SetUp has skipped, when `set` is still null, so the
        // channels are destroyed through the static call. They go before the notifier they
        // announce to and the device their textures come from.
        VideoChannelSet::Destroy();
        hcVideoNotifier::Destroy();
        scope.reset();
    }

    void Frame(int ms)
    {
        clock.ms += ms;
        set->Update();
    }

    std::unique_ptr<EngineDeviceScope> scope;
    ManualClock clock;
    VideoChannelSet* set = nullptr;
    std::vector<hcVideoPlayer*> channels;
    std::string clip;
};

} // namespace

TEST_F(VideoChannelSetTest, ThreeChannelsAndNoOthers)
{
    EXPECT_EQ(VideoChannelSet::Get(), set);
    EXPECT_NE(set->GetChannel(0), set->GetChannel(2));
    EXPECT_EQ(set->GetChannel(3), nullptr);
    EXPECT_EQ(set->GetChannel(-1), nullptr);
    EXPECT_FALSE(set->IsAnyPlaying());
}

TEST_F(VideoChannelSetTest, ResumeRestartsOnlyWhatWasPlaying)
{
    ASSERT_TRUE(channels[0]->Open(clip, true));
    ASSERT_TRUE(channels[1]->Open(clip, true));
    ASSERT_TRUE(channels[1]->Stop());
    EXPECT_TRUE(set->IsAnyPlaying());
    // Attached only now, so the openings and the stop above are not in its list.
    Recorder recorder(channels);
    set->PauseAll();
    EXPECT_FALSE(set->IsAnyPlaying());
    EXPECT_TRUE(recorder.events.empty()) << "pausing announces nothing";
    set->ResumeAll();
    EXPECT_TRUE(channels[0]->IsPlaying());
    EXPECT_FALSE(channels[1]->IsPlaying());
    // Channel 1 was stopped before the pause and channel 2 was never opened, so neither is
    // restarted.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"started 0"}));
    // A second resume has nothing left to restart.
    set->ResumeAll();
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(VideoChannelSetTest, StopAllStopsAndClosesOnRequest)
{
    ASSERT_TRUE(channels[0]->Open(clip, true));
    ASSERT_TRUE(channels[2]->Open(clip, true));
    set->StopAll(false);
    EXPECT_FALSE(set->IsAnyPlaying());
    EXPECT_TRUE(channels[0]->IsOpened());
    Recorder recorder(channels);
    set->StopAll(true);
    EXPECT_FALSE(channels[0]->IsOpened());
    EXPECT_FALSE(channels[2]->IsOpened());
    // Closing is announced for channel 1 too, although it was never opened. No stop is reported,
    // because the first StopAll had already stopped both videos.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"closed 0", "closed 1", "closed 2"}));
}

TEST_F(VideoChannelSetTest, ADeviceResetRebuildsTexturesAndPlaybackGoesOn)
{
    ASSERT_TRUE(channels[0]->Open(clip, true));
    ASSERT_TRUE(channels[1]->Open(clip, true));
    ASSERT_TRUE(channels[1]->Stop());
    Frame(250);
    EXPECT_EQ(ColourAt(DrawPlayer(*channels[0]), 32, 24), 1);

    Recorder recorder(channels);
    ASSERT_TRUE(hcDirectXDevice::Get()->Reset(false, 0, 0));
    set->RestoreAll();
    // Channels are restored in index order, and a playing one reports its new texture before it
    // restarts. Channel 2 reports a texture change even with no video open.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"texture 0", "started 0", "texture 1", "texture 2"}));
    EXPECT_TRUE(channels[0]->IsPlaying());
    EXPECT_FALSE(channels[1]->IsPlaying()) << "a stopped channel stays stopped through a reset";
    ASSERT_NE(channels[0]->GetTexture(), nullptr);
    // The new texture shows the current picture at once, and later pictures keep arriving.
    EXPECT_EQ(ColourAt(DrawPlayer(*channels[0]), 32, 24), 1);
    Frame(200);
    // Each colour lasts 200 ms, so 250 ms showed colour 1 and 250 + 200 = 450 ms shows colour 2;
    // the reset itself used up no playing time.
    EXPECT_EQ(ColourAt(DrawPlayer(*channels[0]), 32, 24), 2);
    EXPECT_EQ(ColourAt(DrawPlayer(*channels[1]), 32, 24), 0) << "stopped at its first picture";
}

TEST_F(VideoChannelSetTest, AChannelWithoutVideoShowsThePlaceholder)
{
    hcDXTexture* hardware =
        hcDirectXDevice::Get()->CreateTexture(16, 8, 0, gfx::Format::X8R8G8B8, gfx::Pool::Managed);
    ASSERT_NE(hardware, nullptr);
    auto* placeholder = new hcTexture("novideo");
    placeholder->SetHardwareTexture(hardware, true);
    VideoChannelSet::SetPlaceholder(placeholder);
    EXPECT_EQ(channels[0]->GetTexture(), hardware);
    EXPECT_EQ(channels[0]->GetTextureSize(), (hcPoint{16, 8}));
    ASSERT_TRUE(channels[0]->Open(clip, false));
    // An opened channel shows its own texture even while stopped; the placeholder returns on
    // Close.
    EXPECT_NE(channels[0]->GetTexture(), hardware);
    EXPECT_EQ(channels[0]->GetVideoSize(), (hcPoint{64, 48}));
    set->RestoreAll();
    EXPECT_EQ(VideoChannelSet::GetPlaceholder(), placeholder) << "the placeholder survives a reset";
    channels[0]->Close();
    EXPECT_EQ(channels[0]->GetTexture(), hardware);
}
