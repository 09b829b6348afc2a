/*
 * Checks a single video player outside the channel set. Most playback tests go frame by frame: the
 * manual clock moves, Update takes the picture that is due, and DrawPlayer draws the texture so
 * that a pixel can be turned back into a colour number. The default clip is 64 by 48 and holds
 * colours 0 to 3 for 200 ms each, 800 ms in all, which is where the expected numbers come from.
 * The last test leaves the decoder on its default options and sleeps between frames instead.
 */
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/core/hcDebug.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoTestSupport.h"
#include "platform/media/TestSounds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>

using namespace video_test;
using testsupport::EngineDeviceScope;
using video_clips::ClipRecipe;
using video_clips::MakeClip;

namespace {

class VideoPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scope = std::make_unique<EngineDeviceScope>(kCanvas);
        if (!scope->Ok()) GTEST_SKIP() << "no off-screen drawing device";
        player.SetDecoderOptions(false, clock.Fn());
    }
    void TearDown() override
    {
        // The player is closed while the notifier and the device are still there, since closing
        // makes an announcement and gives up the texture.
        player.Close();
        hcVideoNotifier::Destroy();
        scope.reset();
    }

    // One frame of the application: time passes, the channel updates.
    void Frame(int ms)
    {
        clock.ms += ms;
        player.Update();
    }

    std::unique_ptr<EngineDeviceScope> scope;
    // Declared before the player because the function given to the decoder keeps a pointer to this
    // clock; members are destroyed in reverse, so the player goes first.
    ManualClock clock;
    hcVideoPlayer player;
};

} // namespace

TEST_F(VideoPlayerTest, PicturesReachTheTextureInOrder)
{
    const std::string clip = MakeClip({"colours.avi"});
    Recorder recorder({&player});
    ASSERT_TRUE(player.Open(clip, true));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"closed 0", "started 0"}));
    EXPECT_EQ(player.GetVideoSize(), (hcPoint{64, 48}));
    EXPECT_EQ(player.GetTextureSize(), (hcPoint{64, 48}));

    std::vector<int> seen;
    for (int step = 0; step < 8; ++step) {
        // Drawn before the clock moves, so the samples fall at 0, 100, ... 700 ms: two per colour,
        // with the eighth still before the end at 800 ms.
        const gfx::Image image = DrawPlayer(player);
        seen.push_back(ColourAt(image, 32, 24));
        EXPECT_EQ(ColourAt(image, 0, 0), seen.back());
        EXPECT_EQ(ColourAt(image, 63, 47), seen.back());
        Frame(100);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3}));
}

TEST_F(VideoPlayerTest, TheEndIsAnnouncedOnceOrLoops)
{
    const std::string clip = MakeClip({"colours.avi"});
    Recorder recorder({&player});
    player.SetLoop(false);
    ASSERT_TRUE(player.Open(clip, true));
    recorder.events.clear();
    // 2000 ms pass, far beyond the 800 ms clip, so the many updates after the end would expose a
    // repeated announcement.
    for (int step = 0; step < 20; ++step) Frame(100);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"stopped 0", "finished 0"}));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(player.IsOpened());
    EXPECT_EQ(ColourAt(DrawPlayer(player), 32, 24), 3) << "the last picture stays";

    // Looping: the end restarts the video without any announcement.
    player.SetLoop(true);
    ASSERT_TRUE(player.Open(clip, true));
    recorder.events.clear();
    for (int step = 0; step < 9; ++step) Frame(100);
    Frame(0); // the restart's first picture
    EXPECT_TRUE(recorder.events.empty());
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(ColourAt(DrawPlayer(player), 32, 24), 0);
    // Whether the second run counts from 800 or from 900 ms, it is now 350 or 250 ms old, and both
    // lie in colour 1 (200 to 400 ms).
    Frame(250);
    EXPECT_EQ(ColourAt(DrawPlayer(player), 32, 24), 1);
}

TEST_F(VideoPlayerTest, PauseStopAndSeekFollowThePlayingState)
{
    const std::string clip = MakeClip({"colours.avi"});
    Recorder recorder({&player});
    EXPECT_FALSE(player.Play()) << "nothing open";
    ASSERT_TRUE(player.Open(clip, false));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.Seek(0.5)) << "seeking while stopped";
    EXPECT_FALSE(player.Stop());
    EXPECT_FALSE(player.Pause());
    ASSERT_TRUE(player.Play());
    EXPECT_FALSE(player.Play());
    Frame(250);
    ASSERT_TRUE(player.Pause());
    EXPECT_FALSE(player.Seek(0.0)) << "seeking while paused";
    // A video that reaches its end while paused does not end: its clock stands still.
    for (int step = 0; step < 20; ++step) Frame(100);
    EXPECT_EQ(ColourAt(DrawPlayer(player), 32, 24), 1);
    ASSERT_TRUE(player.Play());
    // Seek takes seconds: 0.65 is 650 ms, inside colour 3 (600 to 800 ms), while a fraction of the
    // length would give 520 ms and colour 2. Frame(0) then fetches the picture without moving
    // time.
    EXPECT_TRUE(player.Seek(0.65));
    Frame(0);
    EXPECT_EQ(ColourAt(DrawPlayer(player), 32, 24), 3);
    ASSERT_TRUE(player.Stop());
    // Pause and Seek announce nothing, and neither do the calls that returned false; resuming with
    // Play counts as a second "started".
    EXPECT_EQ(recorder.events,
              (std::vector<std::string>{"closed 0", "started 0", "started 0", "stopped 0"}));
}

TEST_F(VideoPlayerTest, FilesThatCannotPlayAreLoggedAndLeaveTheChannelClosed)
{
    const std::string corrupt = video_clips::TempPath("junk.mpg");
    {
        // A fixed byte pattern rather than random data, so each run meets the same file. The block
        // closes the stream, which puts all of it on disk before the player opens it.
        std::ofstream out(corrupt, std::ios::binary);
        for (int i = 0; i < 2048; ++i) out.put(static_cast<char>((i * 31) ^ 0x5A));
    }
    struct Case
    {
        std::string path;
        const char* message;
    } cases[] = {
        {video_clips::TempPath("absent.avi"), "Could not add source filter to graph!"},
        {corrupt, "Could not add source filter to graph!"},
        {video_clips::MakeSoundOnly(), "Could not find output pin!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Recorder recorder({&player});
        // Emptied for each case, since the cases share messages and could otherwise pass on an
        // earlier one's output.
        scope->log.clear();
        EXPECT_FALSE(player.Open(c.path, true));
        EXPECT_TRUE(scope->Logged(c.message));
        EXPECT_TRUE(scope->Logged("Failed to load video: " + c.path));
        EXPECT_FALSE(scope->Logged("Failed to initialize D3D texture")) << "the texture was not the problem";
        EXPECT_FALSE(player.IsOpened());
        EXPECT_FALSE(player.IsPlaying());
        EXPECT_EQ(player.GetTexture(), nullptr);
        EXPECT_EQ(player.GetVideoSize(), (hcPoint{0, 0}));
        // The first "closed" comes from Open clearing the player, the second from giving up on the
        // file.
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"closed 0", "closed 0"}));
        player.Update();
        player.Lock();
        player.Unlock();
    }
}

TEST_F(VideoPlayerTest, OddWidthsAreCopiedWhole)
{
    ClipRecipe recipe{"odd.avi"};
    recipe.width = 62;
    recipe.height = 46;
    const std::string clip = MakeClip(recipe);
    ASSERT_TRUE(player.Open(clip, false));
    const gfx::Image image = DrawPlayer(player);
    // The last pixel of the 62 by 46 picture is (61, 45); its diagonal neighbour must still be the
    // cleared black, which matches no colour.
    EXPECT_EQ(ColourAt(image, 61, 45), 0);
    EXPECT_EQ(ColourAt(image, 62, 46), -1) << "nothing beyond the picture";
}

TEST_F(VideoPlayerTest, TheSoundPlaysOnTheEngineMixerAtTheChannelsVolume)
{
    auto output = std::make_unique<platform::media::NullAudioOutput>();
    platform::media::NullAudioOutput* out = output.get();
    out->SetCapture(true);
    ASSERT_TRUE(hcAudioDeviceRegistry::Get()->Register(new tesMixerDevice(std::move(output))));
    ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    ASSERT_TRUE(player.Open(MakeClip(recipe), true));
    EXPECT_FALSE(scope->Logged("Could not find DirectShow audio pin."));
    auto peak = [&] {
        float value = 0.0f;
        for (float sample : out->Captured()) value = std::max(value, std::fabs(sample));
        return value;
    };
    for (int step = 0; step < 4; ++step) {
        Frame(50);
        out->Advance(0.05);
    }
    EXPECT_GT(peak(), 0.05f);
    player.SetVolume(0.05f);
    // One more 50 ms is played and discarded, so that what was mixed around the volume change is
    // not measured.
    out->Advance(0.05);
    out->ClearCaptured();
    for (int step = 0; step < 2; ++step) {
        Frame(50);
        out->Advance(0.05);
    }
    EXPECT_EQ(peak(), 0.0f);
    // The player goes first because its sound plays on the mixer that was registered above.
    player.Close();
    hcAudioDeviceRegistry::Destroy();
}

TEST_F(VideoPlayerTest, ASoundThatCannotBePlayedIsLoggedAndThePicturesGoOn)
{
    ASSERT_TRUE(hcAudioDeviceRegistry::Get()->Register(
        new tesMixerDevice(std::make_unique<platform::media::NullAudioOutput>())));
    const int channels = 40, rate = 44100;
    const std::string sound = video_clips::TempPath("forty-channels.wav");
    // rate / 2 is 22050 frames, half a second at 44100, the same length as the 0.5 given for the
    // pictures.
    testsounds::WriteFile(sound, testsounds::WavBytes(testsounds::Tone(rate / 2, rate, channels), rate, channels));
    const std::string clip = video_clips::MuxWithPictures("forty-channels.avi", sound, 0.5);
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(player.Open(clip, true));
    for (int step = 0; step < 3; ++step) Frame(50);
    EXPECT_TRUE(scope->Logged("The video plays without its sound: 40 channels (at most 24 can be played)"));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_NE(player.GetTexture(), nullptr);
    player.Close();
    hcAudioDeviceRegistry::Destroy();
}

TEST(VideoPlayerVolume, LevelsFollowTheVolumeCurve)
{
    struct Case
    {
        float volume;
        int level;
    } cases[] = {{0.05f, -10000}, {0.0f, -10000}, {0.1f, -3600}, {0.5f, -2000}, {1.0f, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(hcVideoPlayer::VolumeToLevel(c.volume), c.level) << c.volume;
    }
    EXPECT_EQ(hcVideoPlayer::VolumeToGain(0.05f), 0.0f);
    EXPECT_FLOAT_EQ(hcVideoPlayer::VolumeToGain(1.0f), 1.0f);
    // Levels are hundredths of a decibel: -2000 is -20 dB, and 10^(-20/20) is 0.1.
    EXPECT_NEAR(hcVideoPlayer::VolumeToGain(0.5f), 0.1f, 1e-6);
    // Above 1 the level is positive; the gain stays at unity rather than amplifying.
    EXPECT_GT(hcVideoPlayer::VolumeToLevel(2.0f), 0);
    EXPECT_FLOAT_EQ(hcVideoPlayer::VolumeToGain(2.0f), 1.0f);
}

TEST(VideoPlayerTexture, PowerOfTwoDevicesGetALargerTexture)
{
    gfx::DeviceOptions options;
    options.pow2Only = true;
    EngineDeviceScope scope(kCanvas, options);
    if (!scope.Ok()) GTEST_SKIP() << "no off-screen drawing device";
    ClipRecipe recipe{"vga.avi"};
    recipe.width = 640;
    recipe.height = 480;
    recipe.framesPerColour = 1;
    const std::string clip = MakeClip(recipe);
    {
        hcVideoPlayer player;
        player.SetDecoderOptions(false, [] { return uint64_t{0}; });
        ASSERT_TRUE(player.Open(clip, false));
        EXPECT_EQ(player.GetVideoSize(), (hcPoint{640, 480}));
        // Each side is rounded up by itself, 640 to 1024 and 480 to 512. GetVideoSize keeps the
        // real picture size, so the used part of the texture can be told from the rest.
        EXPECT_EQ(player.GetTextureSize(), (hcPoint{1024, 512}));
    }
    hcVideoNotifier::Destroy();
}

TEST(VideoPlayerTexture, AVideoLargerThanTheDeviceAllowsIsRefusedWithTheTextureMessages)
{
    gfx::DeviceOptions options;
    options.maxTextureSize = 32;
    EngineDeviceScope scope(kCanvas, options);
    if (!scope.Ok()) GTEST_SKIP() << "no off-screen drawing device";
    const std::string clip = MakeClip({"colours.avi"});
    {
        hcVideoPlayer player;
        player.SetDecoderOptions(false, [] { return uint64_t{0}; });
        EXPECT_FALSE(player.Open(clip, true));
        EXPECT_TRUE(scope.Logged("Could not create D3D texture"));
        EXPECT_TRUE(scope.Logged("Failed to initialize D3D texture"));
        EXPECT_TRUE(scope.Logged("Failed to load video: " + clip));
        EXPECT_FALSE(player.IsOpened());
        EXPECT_EQ(player.GetTexture(), nullptr);
    }
    hcVideoNotifier::Destroy();
}

TEST(VideoPlayerThread, ClosingWhileTheDecoderRunsIsClean)
{
    EngineDeviceScope scope(kCanvas);
    if (!scope.Ok()) GTEST_SKIP() << "no off-screen drawing device";
    ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    const std::string clip = MakeClip(recipe);
    {
        hcVideoPlayer player;
        // Even rounds close explicitly; after an odd round the next Open has to replace a running
        // video, and round 9 is left to the destructor. Round n makes n updates, so round 0 closes
        // straight after opening.
        for (int round = 0; round < 10; ++round) {
            ASSERT_TRUE(player.Open(clip, true));
            for (int frame = 0; frame < round; ++frame) {
                player.Update();
                player.Lock();
                player.Unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (round % 2 == 0) player.Close();
        }
    }
    hcVideoNotifier::Destroy();
}
