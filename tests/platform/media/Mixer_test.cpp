// The mixer driven by the null output: lengths, loops, gains, pan, pause, groups, batches and voice stealing.
#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"
#include "platform/media/TestSounds.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace platform::media;
using testsounds::ConstantSource;

namespace {

// Renders a mixer into an output without a sound device and examines the captured frames. Time
// passes just when a test advances the output or calls Render itself, so results depend on frame
// counts and not on the clock. The usual path is to start voices, advance, then read the capture
// by frame number and collect the ended voices. Sources with a constant value make the expected
// sample a plain product of value, volume, group volume and pan, summed over the voices.
class MixerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The output must know its mixer before it can advance. Capture is turned on before the
        // first advance, so frame 0 of the capture is the first one rendered.
        output.Open(mixer, nullptr);
        output.SetCapture(true);
    }

    // The defaults are full-scale stereo, so a captured sample equals the gain applied to it.
    std::unique_ptr<AudioSource> Constant(long long frames, float l = 1.0f, float r = 1.0f, bool mono = false)
    {
        return std::make_unique<ConstantSource>(frames, l, r, mono);
    }

    // Draining empties the mixer's list, so a second call reports just the voices that ended since
    // the first.
    std::vector<VoiceId> Ended()
    {
        std::vector<VoiceId> ended;
        mixer.DrainEnded(ended);
        return ended;
    }

    // Left and right of one captured frame.
    std::pair<float, float> At(long long frame) const
    {
        const auto& c = output.Captured();
        // The frame must already be captured; it counts from the last ClearCaptured, not from the
        // start of the test.
        return {c[size_t(frame) * 2], c[size_t(frame) * 2 + 1]};
    }

    // Frames from `from` on (to the end of the capture) that are not silent.
    long long Audible(long long from = 0) const
    {
        // Counts a frame once if either side is non-zero, however many voices sound in it. Gaps do
        // not matter, so the total is the time heard, not the position of the last sound.
        long long n = 0;
        const auto& c = output.Captured();
        for (size_t i = size_t(from) * 2; i < c.size(); i += 2)
            n += (c[i] != 0.0f || c[i + 1] != 0.0f) ? 1 : 0;
        return n;
    }

    // Declared before the output so that it is destroyed after it: the output was opened on this
    // mixer.
    Mixer mixer;
    NullAudioOutput output;
};

} // namespace

TEST_F(MixerTest, AVoicePlaysForItsLengthAndEndsOnce)
{
    const VoiceId id = mixer.Start(Constant(10000), 1.0f, 0.0f, 0, kMasterGroup);
    output.AdvanceFrames(9000);
    EXPECT_TRUE(Ended().empty());
    output.AdvanceFrames(3000);
    // The voice ends at frame 10000, inside the advance from 9000 to 12000, and is reported once.
    // After that its id is dead, and Stop answers false.
    EXPECT_EQ(Ended(), std::vector<VoiceId>{id});
    EXPECT_EQ(Audible(), 10000);
    output.AdvanceFrames(5000);
    EXPECT_TRUE(Ended().empty());
    EXPECT_FALSE(mixer.IsLive(id));
    EXPECT_FALSE(mixer.Stop(id));
}

TEST_F(MixerTest, LoopsPlayCountedOrForever)
{
    int rewinds = 0;
    const VoiceId twice = mixer.Start(std::make_unique<ConstantSource>(1000, 0.5f, 0.5f, false, &rewinds), 1.0f, 0.0f,
                                      2, kMasterGroup);
    const VoiceId forever = mixer.Start(Constant(700, 0.25f, 0.25f), 1.0f, 0.0f, -1, kMasterGroup);
    output.AdvanceFrames(48000);
    // The loop count is the number of repeats after the first play: 2 gives two rewinds and 3 *
    // 1000 frames. Hence frame 2999 still holds 0.5 + 0.25 and frame 3000 just the endless voice.
    EXPECT_EQ(rewinds, 2);
    EXPECT_EQ(Ended(), std::vector<VoiceId>{twice});
    EXPECT_TRUE(mixer.IsLive(forever));
    EXPECT_FLOAT_EQ(At(47999).first, 0.25f);
    EXPECT_FLOAT_EQ(At(2999).first, 0.75f);
    EXPECT_FLOAT_EQ(At(3000).first, 0.25f);
}

TEST_F(MixerTest, AnEmptySoundNeverLoopsForever)
{
    // Rewinding a sound without frames yields nothing to play, so even an endless loop has to end
    // here instead of rewinding without stop.
    mixer.Start(Constant(0), 1.0f, 0.0f, -1, kMasterGroup);
    output.AdvanceFrames(2048);
    EXPECT_EQ(Ended().size(), 1u);
}

TEST_F(MixerTest, GainIsVoiceTimesGroupClamped)
{
    const GroupId group = mixer.CreateGroup("sfx");
    mixer.SetGroupVolume(group, 0.5f);
    mixer.Start(Constant(48000), 0.5f, 0.0f, 0, group);
    mixer.Start(Constant(48000, 0.1f, 0.1f), 3.0f, 0.0f, 0, kMasterGroup); // clamped to 1
    output.AdvanceFrames(100);
    // 1 * 0.5 * 0.5 from the first voice plus 0.1 * 1 from the second is 0.35. Without the clamp
    // the second would add 0.3 and the sum would be 0.55.
    EXPECT_FLOAT_EQ(At(50).first, 0.35f);
    EXPECT_FLOAT_EQ(At(50).second, 0.35f);
}

TEST_F(MixerTest, PanUsesEqualPowerForMonoAndBalanceForStereo)
{
    struct Case { bool mono; float pan; float left, right; };
    // A mono sound in the centre gets the square root of one half on both sides, so the squares
    // add up to 1. Stereo balance lowers just the side turned away from: at -0.5 the left stays at
    // 1 and the right falls to 0.5.
    const Case cases[] = {
        {true, 0.0f, 0.70710677f, 0.70710677f}, {true, -1.0f, 1.0f, 0.0f}, {true, 1.0f, 0.0f, 1.0f},
        {false, 0.0f, 1.0f, 1.0f}, {false, -0.5f, 1.0f, 0.5f}, {false, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        output.ClearCaptured();
        const VoiceId id = mixer.Start(Constant(48000, 1.f, 1.f, c.mono), 1.0f, c.pan, 0, kMasterGroup);
        output.AdvanceFrames(16);
        EXPECT_NEAR(At(8).first, c.left, 1e-5) << c.mono << " " << c.pan;
        EXPECT_NEAR(At(8).second, c.right, 1e-5) << c.mono << " " << c.pan;
        // Without the stop this voice would still sound and add to the samples of the next case.
        mixer.Stop(id);
    }
}

TEST_F(MixerTest, VolumeChangesRampOverOneBlock)
{
    const VoiceId id = mixer.Start(Constant(48000), 1.0f, 0.0f, 0, kMasterGroup);
    // One block at full volume comes first, so that the change has a level to ramp down from.
    output.AdvanceFrames(kBlockFrames);
    mixer.SetVolume(id, 0.0f);
    output.AdvanceFrames(kBlockFrames * 2);
    EXPECT_FLOAT_EQ(At(kBlockFrames - 1).first, 1.0f);
    // Halfway through the second block the gain is near 0.5, which rules out a jump at either
    // edge; the third block starts at exactly 0.
    const float middle = At(kBlockFrames + kBlockFrames / 2).first;
    EXPECT_GT(middle, 0.4f);
    EXPECT_LT(middle, 0.6f);
    EXPECT_FLOAT_EQ(At(2 * kBlockFrames).first, 0.0f);
}

TEST_F(MixerTest, PausedVoicesAndGroupsKeepTheirPlace)
{
    const GroupId group = mixer.CreateGroup("bgm");
    const VoiceId a = mixer.Start(Constant(4000, 0.5f, 0.5f), 1.0f, 0.0f, 0, group);
    const VoiceId b = mixer.Start(Constant(4000, 0.25f, 0.25f), 1.0f, 0.0f, 0, kMasterGroup);
    output.AdvanceFrames(1000);
    mixer.SetGroupPaused(group, true);
    mixer.SetPaused(b, true);
    output.AdvanceFrames(10000);
    EXPECT_TRUE(Ended().empty());
    // 11000 frames are captured by now, but just the 1000 before the pause have sound.
    EXPECT_EQ(Audible(), 1000);
    mixer.SetGroupPaused(group, false);
    mixer.SetPaused(b, false);
    output.AdvanceFrames(10000);
    EXPECT_EQ(Ended().size(), 2u);
    // 1000 frames before the pause and 3000 after it. The two voices overlap, so their frames
    // count once; a skipped or repeated stretch would change the total.
    EXPECT_EQ(Audible(), 4000);
    EXPECT_FALSE(mixer.IsLive(a));
}

TEST_F(MixerTest, StoppingAGroupStopsOnlyItsVoices)
{
    const GroupId music = mixer.CreateGroup("bgm");
    const GroupId effects = mixer.CreateGroup("sfx");
    const VoiceId a = mixer.Start(Constant(48000), 0.5f, 0.0f, 0, kMasterGroup);
    const VoiceId b = mixer.Start(Constant(48000), 0.5f, 0.0f, 0, kMasterGroup);
    // Both voices start in the master group and are moved, so StopGroup must go by the group a
    // voice is in now.
    EXPECT_TRUE(mixer.MoveToGroup(a, music));
    EXPECT_TRUE(mixer.MoveToGroup(b, effects));
    output.AdvanceFrames(100);
    EXPECT_EQ(mixer.StopGroup(music), std::vector<VoiceId>{a});
    output.AdvanceFrames(100);
    // Both voices together gave 1.0; with one stopped, 0.5 remains.
    EXPECT_FLOAT_EQ(At(150).first, 0.5f);
    EXPECT_TRUE(mixer.IsLive(b));
    EXPECT_FALSE(mixer.SetVolume(a, 1.0f));
    output.AdvanceFrames(48000);
    EXPECT_EQ(Ended(), std::vector<VoiceId>{b}) << "a stopped voice is not reported as ended";
}

TEST_F(MixerTest, ABatchReachesTheOutputInOneBlock)
{
    mixer.BeginBatch();
    const VoiceId id = mixer.Start(Constant(48000), 1.0f, 0.0f, 0, kMasterGroup);
    // Renders a block in the middle of the batch. If the start got through early, this block would
    // hold full-volume sound. Once the batch ends, start and volume take effect together, so there
    // is no ramp down from 1 either.
    output.AdvanceFrames(kBlockFrames);
    mixer.SetVolume(id, 0.0f);
    mixer.EndBatch();
    output.AdvanceFrames(kBlockFrames);
    EXPECT_EQ(Audible(), 0) << "no full-volume start before the volume of the same batch";
}

TEST_F(MixerTest, TheVoiceLimitStealsTheOldestStealableVoice)
{
    const GroupId music = mixer.CreateGroup("bgm");
    const GroupId effects = mixer.CreateGroup("sfx");
    mixer.SetStealable(effects, true);
    mixer.SetVoiceLimit(3);
    // A value that is not expected back, so that finding kNoVoice below shows that Start wrote it.
    VoiceId stolen = 99;
    const VoiceId song = mixer.Start(Constant(48000), 1.0f, 0.0f, -1, music, false, &stolen);
    const VoiceId first = mixer.Start(Constant(48000), 1.0f, 0.0f, 0, effects, false, &stolen);
    const VoiceId second = mixer.Start(Constant(48000), 1.0f, 0.0f, 0, effects, false, &stolen);
    EXPECT_EQ(stolen, kNoVoice);
    // The fourth voice exceeds the limit of 3. The song is the oldest, but its group is not
    // stealable, so the oldest effect has to go.
    const VoiceId third = mixer.Start(Constant(48000), 1.0f, 0.0f, 0, effects, false, &stolen);
    EXPECT_EQ(stolen, first);
    EXPECT_TRUE(mixer.IsLive(song));
    EXPECT_TRUE(mixer.IsLive(second));
    EXPECT_TRUE(mixer.IsLive(third));
    EXPECT_FALSE(mixer.IsLive(first));
}

TEST_F(MixerTest, AdvanceCarriesFractionsOfAFrame)
{
    for (int i = 0; i < 1000; ++i)
        output.Advance(1.0 / 60.0);
    // A step is 48000 / 60 = 800 frames, but 1.0 / 60.0 is not exact in binary. Dropping a part of
    // a frame at each step could add up over 1000 steps; the total has to stay within one frame of
    // 800000.
    EXPECT_NEAR(double(output.FramesRendered()), 1000.0 * 48000.0 / 60.0, 1.0);
}

TEST_F(MixerTest, DecodedFilesPlayThroughTheMixer)
{
    testsounds::TempDir dir;
    std::string err;
    auto source = OpenAudio(testsounds::WriteToneWav(dir, "a.wav", 0.25), &err);
    ASSERT_TRUE(source) << err;
    const VoiceId id = mixer.Start(std::move(source), 1.0f, -1.0f, 0, kMasterGroup);
    // 0.3 seconds are 14400 frames, enough for the 12000 of the sound to finish.
    output.Advance(0.3);
    EXPECT_EQ(Ended(), std::vector<VoiceId>{id});
    float peak = 0.0f;
    for (long long f = 0; f < 12000; ++f) {
        peak = std::max(peak, std::fabs(At(f).first));
        EXPECT_EQ(At(f).second, 0.0f);
    }
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

// A feeder can sleep until the mixer asks for it: a started voice asks at once, a ring asks again once a
// quarter of it has been played, one request stands until the next fill, and a sound that has been read to
// its end asks for nothing more.
TEST_F(MixerTest, FeedingIsRequestedWhenAVoiceStartsAndWhenItsRingRunsDown)
{
    int requests = 0;
    mixer.SetFeedRequest([&requests] { ++requests; });
    // Room for 2048 stereo frames. This test calls Render itself rather than advancing the output,
    // to control when the ring is filled and when it is played.
    std::vector<float> block(2 * 2048);
    mixer.Start(Constant(20000), 1.0f, 0.0f, 0, kMasterGroup);
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(mixer.NeedsFeeding());
    mixer.FillBuffers();
    EXPECT_FALSE(mixer.NeedsFeeding());
    mixer.Render(block.data(), 2048);
    EXPECT_EQ(requests, 1);
    mixer.Render(block.data(), 2048);
    // 2048 frames played were not yet a quarter of the ring, 4096 are. The third block brings no
    // new request because this one is still unanswered.
    EXPECT_EQ(requests, 2);
    mixer.Render(block.data(), 2048);
    EXPECT_EQ(requests, 2);
    EXPECT_TRUE(mixer.NeedsFeeding());
    mixer.FillBuffers();
    EXPECT_FALSE(mixer.NeedsFeeding());
    // The rest of the sound fitted in the ring: it was read to its end and plays without further requests.
    for (int i = 0; i < 8; ++i) mixer.Render(block.data(), 2048);
    EXPECT_EQ(requests, 2);
    EXPECT_FALSE(mixer.NeedsFeeding());
    // The callback refers to a local variable, and the mixer outlives this test body, so it is
    // taken out before the variable goes.
    mixer.SetFeedRequest(nullptr);
}

// A sound opened on a worker sounds exactly as one opened directly, from its first sample on: mono sounds are
// panned as mono although that is known only once the worker has opened them; a sound that cannot be opened
// ends silently and its reason reaches the caller.
TEST_F(MixerTest, ASoundOpenedAsideSoundsAsOneOpenedDirectly)
{
    struct Case { bool mono; float pan; };
    const Case cases[] = {{true, -1.0f}, {true, 0.5f}, {false, -0.5f}, {false, 0.0f}};
    for (const Case& c : cases) {
        std::vector<float> captured[2];
        for (int aside = 0; aside < 2; ++aside) {
            output.ClearCaptured();
            std::unique_ptr<AudioSource> source = Constant(3000, 0.8f, 0.4f, c.mono);
            if (aside == 1) {
                // The shared pointer keeps the lambda copyable, which a std::function needs and a
                // captured unique_ptr would prevent.
                auto open = std::make_shared<std::unique_ptr<AudioSource>>(std::move(source));
                source = OpenAudioAside([open](std::string*) { return std::move(*open); }, nullptr);
            }
            mixer.Start(std::move(source), 0.9f, c.pan, 1, kMasterGroup);
            // 3000 frames with one repeat are 6000, so 7000 runs past the end and the voice is
            // reported.
            output.AdvanceFrames(7000);
            captured[aside] = output.Captured();
            EXPECT_EQ(Ended().size(), 1u);
        }
        EXPECT_EQ(captured[1], captured[0]) << c.mono << " " << c.pan;
        EXPECT_EQ(Audible(), 6000);
    }

    output.ClearCaptured();
    std::string reason;
    mixer.Start(OpenAudioAside([](std::string* err) { *err = "no decoder"; return std::unique_ptr<AudioSource>(); },
                               [&reason](const std::string& why) { reason = why; }),
                1.0f, 0.0f, -1, kMasterGroup);
    // The endless loop count must not keep a voice alive that has no source to rewind.
    output.AdvanceFrames(2048);
    EXPECT_EQ(Ended().size(), 1u) << "a sound that failed to open does not loop without end";
    EXPECT_EQ(reason, "no decoder");
    EXPECT_EQ(Audible(), 0);
}
