#include "platform/media/AudioOutput.h"
#include "platform/media/Mixer.h"
#include "platform/media/video/MixerVideoSound.h"
#include "platform/media/video/VideoDecoder.h"
#include "platform/video/VideoClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace platform::media;

namespace {

float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

} // namespace

TEST(MixerVideoSound, TheVideoSoundPlaysThroughTheMixerAndHoldsWhenPaused)
{
    video_clips::ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    const std::string clip = video_clips::MakeClip(recipe);
    ASSERT_FALSE(clip.empty());

    Mixer mixer;
    NullAudioOutput output;
    ASSERT_TRUE(output.Open(mixer, nullptr));
    output.SetCapture(true);
    const GroupId group = mixer.CreateGroup("video");
    MixerVideoSound sound(mixer, group, 1.0f);

    std::atomic<uint64_t> now{0};
    VideoDecoder decoder({false, [&] { return now.load(); }, &sound});
    ASSERT_TRUE(decoder.Open(clip, nullptr));

    auto frame = [&](int ms) {
        now += ms;
        decoder.Pump();
        sound.Sync(decoder.Position());
        output.Advance(ms / 1000.0);
    };

    // Opened but not started: nothing is heard, and no voice runs ahead on silence.
    frame(100);
    EXPECT_EQ(sound.Voice(), kNoVoice);
    EXPECT_EQ(Peak(output.Captured()), 0.0f);

    decoder.Run();
    frame(0);
    ASSERT_NE(sound.Voice(), kNoVoice) << "half a second of sound is decoded ahead, so the voice starts at once";
    output.ClearCaptured();
    for (int step = 0; step < 4; ++step) frame(50);
    EXPECT_GT(Peak(output.Captured()), 0.05f);

    decoder.Pause();
    output.Advance(0.05); // the pause reaches the output at the next block
    output.ClearCaptured();
    output.Advance(0.2);
    EXPECT_EQ(Peak(output.Captured()), 0.0f);

    decoder.Run();
    sound.SetGain(0.0f);
    output.Advance(0.05);
    output.ClearCaptured();
    output.Advance(0.1);
    EXPECT_EQ(Peak(output.Captured()), 0.0f);

    // A seek starts a new voice for the new position.
    sound.SetGain(1.0f);
    const VoiceId before = sound.Voice();
    decoder.Seek(0.0);
    frame(0);
    frame(0);
    EXPECT_NE(sound.Voice(), kNoVoice);
    EXPECT_NE(sound.Voice(), before);
    EXPECT_FALSE(mixer.IsLive(before));

    // Closing the video empties what is still buffered, and the next sync lets the voice go.
    decoder.Close();
    EXPECT_EQ(sound.Buffered(), 0u);
    sound.Sync(0.0);
    EXPECT_EQ(sound.Voice(), kNoVoice);
}

TEST(MixerVideoSound, DestroyingTheSinkStopsItsVoice)
{
    Mixer mixer;
    VoiceId voice = kNoVoice;
    {
        MixerVideoSound sound(mixer, kMasterGroup, 1.0f);
        // More than the buffer holds is dropped, not queued without bound.
        std::vector<float> second(kVideoSoundRate * 2, 0.5f);
        for (int i = 0; i < 4; ++i) sound.Write(second.data(), kVideoSoundRate, i);
        EXPECT_EQ(sound.Buffered(), static_cast<size_t>(2 * kVideoSoundRate));
        // The voice starts cut to the media time: a second in, one second of the two is left.
        sound.SetPaused(false);
        sound.Sync(1.0);
        voice = sound.Voice();
        EXPECT_TRUE(mixer.IsLive(voice));
        EXPECT_EQ(sound.Buffered(), static_cast<size_t>(kVideoSoundRate));
    }
    EXPECT_FALSE(mixer.IsLive(voice));
}
