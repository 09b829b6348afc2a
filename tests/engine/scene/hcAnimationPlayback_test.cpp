// Animation playback: stepping frames by elapsed time in each kind of sequence, stopping, and the state an
// image saves for a saved game.
#include "ImageSceneFixture.h"
#include "engine/assets/hcAnimation.h"
#include "engine/scene/hcImage.h"

#include <gtest/gtest.h>

namespace {

// The first sequence, cycle, is the one taken by default, and only its frames carry rects, each
// with its own x, so a rect tells which frame is shown. The timed frames last 0.1 s, the step used
// by Steps. The last two sequences have frame times of zero and below.
const char* const kSequences = R"(<Animation>
    <Sequence name="cycle" loop="true"><Frame rect="0,0,1,1" time="0.1"/><Frame rect="1,0,1,1" time="0.1"/>
        <Frame rect="2,0,1,1" time="0.1"/><Frame rect="3,0,1,1" time="0.1"/></Sequence>
    <Sequence name="once" loop="false"><Frame time="0.1"/><Frame time="0.1"/><Frame time="0.1"/><Frame time="0.1"/></Sequence>
    <Sequence name="bounce" loop="reverse"><Frame time="0.1"/><Frame time="0.1"/><Frame time="0.1"/><Frame time="0.1"/></Sequence>
    <Sequence name="single"><Frame time="0.1"/></Sequence>
    <Sequence name="still"><Frame time="0"/><Frame time="0"/></Sequence>
    <Sequence name="backwards"><Frame time="-0.1"/><Frame time="-0.1"/></Sequence>
</Animation>)";

// Holds one loaded animation and one playback on it. The playback keeps a pointer to the
// animation, so animation is declared first and outlives it.
struct Playback : ::testing::Test
{
    void SetUp() override
    {
        // The parsed tree ends with this function, while the animation is used through the whole
        // test.
        auto xml = scenetest::ParseMarkup(kSequences);
        ASSERT_TRUE(animation.Load(xml.get()));
        playback.SetAnimation(&animation);
    }
    void TearDown() override { playback.Reset(); }
    void Start(const char* sequence)
    {
        // Passing true starts the sequence as well as selecting it, unlike SelectSequenceByName,
        // which leaves the playback stopped. A failed assert here returns only from this helper,
        // and the test goes on.
        playback.SelectSequence(animation.FindSequence(sequence), true);
        ASSERT_TRUE(playback.IsAnimating()) << sequence;
    }
    // The frames shown after each of `count` steps of exactly one frame time.
    std::vector<int> Steps(int count)
    {
        // The result starts with the frame shown before any step, so it has count + 1 entries.
        std::vector<int> frames{playback.GetFrame()};
        for (int i = 0; i < count; ++i) {
            playback.Advance(0.1f);
            frames.push_back(playback.GetFrame());
        }
        return frames;
    }

    hcAnimation animation;
    hcAnimationPlayback playback;
};

} // namespace

TEST_F(Playback, SelectingDoesNotPlayAndUnknownNamesTakeTheDefault)
{
    EXPECT_EQ(playback.GetSequence(), animation.FindSequence("cycle"));
    EXPECT_FALSE(playback.IsAnimating());
    // A running cycle would pass ten frames in one second. A selected but stopped one ignores the
    // time.
    playback.Advance(1);
    EXPECT_EQ(playback.GetFrame(), 0);
    playback.SelectSequenceByName("once");
    EXPECT_EQ(playback.GetSequence(), animation.FindSequence("once"));
    // An unknown name does not keep the current "once" but goes back to the first sequence.
    playback.SelectSequenceByName("nothing");
    EXPECT_EQ(playback.GetSequence(), animation.FindSequence("cycle"));
    EXPECT_FALSE(playback.IsAnimating());
    // Reading the changed flag also clears it, so the second call returns false.
    EXPECT_TRUE(playback.TakeFrameChanged());
    EXPECT_FALSE(playback.TakeFrameChanged());
    hcRect rect;
    ASSERT_TRUE(playback.GetFrameRect(rect));
    EXPECT_EQ(rect, (hcRect{0, 0, 1, 1}));
}

TEST_F(Playback, SeveralFramesInOneAdvanceDropTheRemainder)
{
    Start("cycle");
    // 0.35 s holds three whole frames of 0.1 s. The 0.05 s left over is not carried, so the
    // counter is back at 0.
    playback.Advance(0.35f);
    EXPECT_EQ(playback.GetFrame(), 3);
    EXPECT_EQ(playback.GetCounter(), 0.0f);
    EXPECT_TRUE(playback.TakeFrameChanged());
    // Frame 5 is past the end of the four frames, and 5 - 4 gives frame 1.
    playback.Advance(0.2f); // 3 + 2 of 4 frames
    EXPECT_EQ(playback.GetFrame(), 1);
    // Two more frames, from 1 to 3, set up the large step that follows.
    playback.Advance(0.2f);
    // 9 - 4 is 5, still past the end, so the result is the last frame, 3, and not the 1 a full
    // modulo would give.
    playback.Advance(0.6f); // 3 + 6: the count is taken off once, then clamped
    EXPECT_EQ(playback.GetFrame(), 3);
}

TEST_F(Playback, ANonLoopingSequenceStopsOnItsLastFrame)
{
    Start("once");
    // Three steps reach frame 3. The fourth has no next frame, so it keeps 3, stops the playback
    // and sets the end flag.
    EXPECT_EQ(Steps(4), (std::vector<int>{0, 1, 2, 3, 3}));
    EXPECT_TRUE(playback.IsAtEnd());
    EXPECT_FALSE(playback.IsAnimating());
    // Play does not rewind a finished sequence. It runs again on frame 3, and the next whole frame
    // time ends it once more.
    playback.Play();
    EXPECT_TRUE(playback.IsAnimating());
    EXPECT_EQ(playback.GetFrame(), 3);
    playback.Advance(0.1f);
    EXPECT_FALSE(playback.IsAnimating());
    EXPECT_TRUE(playback.IsAtEnd());
    EXPECT_EQ(playback.GetFrame(), 3);
}

TEST_F(Playback, PingPongShowsTheLastFrameTwiceAndTheFirstOnlyAtTheStart)
{
    Start("bounce");
    // Step 4 only turns the direction and shows 3 again, and steps 5 and 6 give 2 and 1. Step 7
    // turns at 1 in place of going to 0, and step 8 gives 2.
    EXPECT_EQ(Steps(8), (std::vector<int>{0, 1, 2, 3, 3, 2, 1, 1, 2}));
    EXPECT_FALSE(playback.IsAtEnd());
}

TEST_F(Playback, ShortOrTimelessSequencesStopAtFrameZero)
{
    for (const char* name : {"single", "still"}) {
        Start(name);
        // 0.05 s is half of the single frame's time, so the stop comes from the sequence having
        // one frame and not from time running out.
        playback.Advance(0.05f);
        EXPECT_FALSE(playback.IsAnimating()) << name;
        EXPECT_EQ(playback.GetFrame(), 0) << name;
    }
    // A negative frame time neither steps nor overflows the step count.
    Start("backwards");
    playback.Advance(1e30f);
    // Only the range of the two frames is required here. Which frame is shown, and whether the
    // playback still runs, is left open.
    EXPECT_GE(playback.GetFrame(), 0);
    EXPECT_LT(playback.GetFrame(), 2);
}

TEST_F(Playback, StopKeepsTheFrameStopAndRewindGoesBackToTheStart)
{
    Start("cycle");
    playback.Advance(0.2f);
    playback.Stop();
    EXPECT_FALSE(playback.IsAnimating());
    EXPECT_EQ(playback.GetFrame(), 2);
    // Playing again first makes StopAndRewind do both of its jobs: end a running playback and
    // leave frame 2 for frame 0.
    playback.Play();
    playback.StopAndRewind();
    EXPECT_FALSE(playback.IsAnimating());
    EXPECT_EQ(playback.GetFrame(), 0);
    playback.Reset();
    EXPECT_EQ(playback.GetAnimation(), nullptr);
    EXPECT_EQ(playback.GetSequence(), nullptr);
    // With no animation there is no rect to give. The temporary hcRect lives until the whole
    // expression ends, so the reference passed in stays valid during the call.
    EXPECT_FALSE(playback.GetFrameRect(*std::make_unique<hcRect>()));
}

TEST_F(Playback, SavedFramesOutOfRangeRestartAtTheNextAdvance)
{
    // One frame lies past the four of cycle and one before the first. The first state has no
    // animating attribute, so the playback started by Start keeps running, which the Advance below
    // needs.
    for (const char* state : {R"(<Image frame="9"/>)", R"(<Image frame="-2" animating="true"/>)"}) {
        Start("cycle");
        auto xml = scenetest::ParseMarkup(state);
        playback.LoadState(xml.get());
        hcRect rect;
        // Loading keeps the bad frame number as it is, and until the next Advance there is no rect
        // for it.
        EXPECT_FALSE(playback.GetFrameRect(rect)) << state;
        // Half a frame time is too short for a step, so frame 0 comes from the range check and not
        // from stepping.
        playback.Advance(0.05f);
        EXPECT_EQ(playback.GetFrame(), 0) << state;
        EXPECT_TRUE(playback.GetFrameRect(rect));
    }
    // Only the attributes present change.
    Start("cycle");
    playback.Advance(0.25f);
    auto partial = scenetest::ParseMarkup(R"(<Image at-end="true"/>)");
    playback.LoadState(partial.get());
    EXPECT_EQ(playback.GetFrame(), 2);
    // The end flag and the animating flag are separate: loading at-end="true" does not stop a
    // running sequence.
    EXPECT_TRUE(playback.IsAnimating());
    EXPECT_TRUE(playback.IsAtEnd());
}

using PlaybackImage = scenetest::ImageScene;

TEST_F(PlaybackImage, ASavedGameKeepsThePlaybackStateAndMarkupDoesNot)
{
    auto image = scenetest::LoadObject(R"(<Image animation="Blink"/>)");
    ASSERT_TRUE(image);
    auto* pic = static_cast<hcImage*>(image.get());
    // 0.3 s passes one frame, and the 0.05 s beyond it is dropped. The next 0.2 s is less than a
    // frame, so the counter stands at 0.2 on frame 1, the values expected in the saved text.
    pic->Update(0.3f); // Blink shows each of its two frames for 0.25 s
    pic->Update(0.2f);
    EXPECT_EQ(pic->GetPlayback().GetFrame(), 1);

    // The second argument picks the form: 1 writes the playback state for a saved game, 0 writes
    // plain markup without it.
    const std::string saved = scenetest::SaveObject(*pic, 1);
    EXPECT_NE(saved.find(R"(animating="true" counter="0.2" frame="1" reverse="false" at-end="false")"), std::string::npos)
        << saved;
    auto reloaded = scenetest::LoadObject(saved);
    ASSERT_TRUE(reloaded);
    hcAnimationPlayback& back = static_cast<hcImage*>(reloaded.get())->GetPlayback();
    EXPECT_EQ(back.GetFrame(), 1);
    EXPECT_FLOAT_EQ(back.GetCounter(), 0.2f);
    EXPECT_TRUE(back.IsAnimating());
    // Saving the reloaded image must give the same text, so a load and save cycle neither loses
    // nor shifts the state.
    EXPECT_EQ(scenetest::SaveObject(*reloaded, 1), saved);

    const std::string markup = scenetest::SaveObject(*pic, 0);
    EXPECT_EQ(markup.find("frame="), std::string::npos);
    auto fresh = scenetest::LoadObject(markup);
    EXPECT_EQ(static_cast<hcImage*>(fresh.get())->GetPlayback().GetFrame(), 0);
}
