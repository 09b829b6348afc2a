// The wait action: its markup in both forms, summaries and rows, timed waits at both play speeds, waits the
// reader ends, and waits on a real video that finishes, is stopped or is closed, also after a saved game.
#include "ActionFixtures.h"
#include "engine/video/VideoTestSupport.h"

#include "engine/core/hcXML.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoChannelSet.h"
#include "engine/input/hcInputManager.h"
#include "story/actions/tesActWait.h"
#include "story/model/tesChapter.h"
#include "story/model/tesProjectManager.h"
#include "story/model/tesStoryManager.h"
#include "story/player/tesStoryPlayer.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The type is fixed to "wait" here, which is what makes the unchecked static_cast valid. Ownership
// moves from one pointer to the other through release, and a null result stays null for the caller
// to check.
std::unique_ptr<tesActWait> ReadWait(const std::string& attributes)
{
    std::unique_ptr<tesAction> action = ReadAction("<Action type=\"wait\" " + attributes + "/>");
    return std::unique_ptr<tesActWait>(static_cast<tesActWait*>(action.release()));
}

// Updates the action as the runner does after Execute (Update, then IsDone) until it is done; the number of
// updates, or -1 when it is still waiting after the limit.
int UpdatesUntilDone(tesAction& action, float seconds, int limit = 100)
{
    // Update comes before IsDone, so the smallest possible result is 1, even for an action that
    // has nothing left to wait for.
    for (int update = 1; update <= limit; ++update) {
        action.Update(seconds);
        if (action.IsDone()) return update;
    }
    return -1;
}

// A story manager with its player, as the running application has one.
class WaitTest : public ::testing::Test
{
protected:
    // Reads the flag from the player itself, so the tests see the same state that an action
    // switches on and off during play.
    bool Waiting() const { return story.GetStoryPlayer()->IsWaitingForReader(); }

    // Actions are executed without being handed a player, so a story manager has to exist for as
    // long as they run. As a member it is built anew for each test.
    tesStoryManager story;
};

} // namespace

TEST(WaitMarkup, BothFormsReadAndTheCurrentOneIsWritten)
{
    // When "timed" is present, its form decides and the other is ignored: the third case has
    // mode="video" and skip="true" but reads as a user wait that cannot be skipped. "infinite" in
    // turn outranks "timed", though the time of 3 is kept. An unknown mode means forever, and a
    // time that is not a number becomes 0.
    const struct
    {
        const char* attributes;
        int32_t mode;
        float time;
        bool skip;
        const char* written;
    } cases[] = {
        {R"(timed="true" can-skip="true")", 1, 0, true, R"(mode="time" time="0" skip="true")"},
        {R"(infinite="true" timed="true" time="3")", 0, 3, false, R"(mode="forever" time="3" skip="false")"},
        {R"(timed="false" mode="video" skip="true")", 2, 0, false, R"(mode="user" time="0" skip="false")"},
        {"", 0, 0, false, R"(mode="forever" time="0" skip="false")"},
        {R"(mode="time" time="1.5" skip="true")", 1, 1.5f, true, R"(mode="time" time="1.5" skip="true")"},
        {R"(mode="video")", 3, 0, false, R"(mode="video" time="0" skip="false")"},
        {R"(mode="sometimes" time="nan")", 0, 0, false, R"(mode="forever" time="0" skip="false")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        auto wait = ReadWait(c.attributes);
        ASSERT_NE(wait, nullptr);
        EXPECT_EQ(wait->m_mode, c.mode);
        EXPECT_EQ(wait->m_time, c.time);
        EXPECT_EQ(wait->m_canSkip, c.skip);
        // This holds for mode "user" too, although picking that mode in the inspector gives 2, as
        // the next test shows.
        EXPECT_EQ(wait->GetWaitKind(), 1) << "loading never changes how the runner treats it";
        EXPECT_EQ(WriteAction(*wait), std::string(R"(<Action type="wait" )") + c.written + " />");
    }
    // A newly created wait differs from one read from empty markup: it is timed, lasts one second
    // and can be skipped, where empty markup waits forever and cannot.
    tesActWait fresh;
    EXPECT_EQ(fresh.m_mode, tesActWait::Timed);
    EXPECT_EQ(fresh.m_time, 1.0f);
    EXPECT_TRUE(fresh.m_canSkip);
    EXPECT_TRUE(fresh.IsAllowedOnScreens());
}

TEST(WaitMarkup, SummariesAndRowsFollowTheMode)
{
    const struct
    {
        const char* mode;
        const char* summary;
        const char* rows;
        int32_t waitKind; // after the "Wait" row picked this mode
    } cases[] = {
        {"forever", "Wait forever", "Wait", 1},
        {"time", "Wait #LINE[1.5 second(s)]#END", "Wait|Time (sec)|Allow skipping", 1},
        {"user", "Wait until mouse button is clicked", "Wait", 2},
        {"video", "Wait until video ends", "Wait|Allow skipping", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        auto wait = ReadWait(std::string("mode=\"") + c.mode + "\" time=\"1.5\"");
        EXPECT_EQ(wait->GetSummary(), c.summary);
        hcPropertySet set;
        wait->FillPropertySet(&set);
        std::string rows;
        // Row 0 is skipped because the "Wait" row to compare starts at index 1; the same index is
        // used for the edit below.
        for (uint32_t i = 1; i < set.GetCount(); ++i) rows += (i > 1 ? "|" : "") + set.GetAt(i)->GetName();
        EXPECT_EQ(rows, c.rows);

        tesActWait edited;
        hcPropertySet editing;
        edited.FillPropertySet(&editing);
        // Setting the row writes the mode into the action immediately. The edit starts from a
        // fresh wait, not the loaded one, because only a change made through the row may alter the
        // wait kind.
        editing.GetAt(1)->SetInt(wait->m_mode);
        EXPECT_EQ(edited.m_mode, wait->m_mode);
        EXPECT_EQ(edited.GetWaitKind(), c.waitKind);
    }
}

TEST_F(WaitTest, ATimedWaitCountsPlayTimeAndASkippableOneShowsTheIndicator)
{
    const struct
    {
        const char* attributes;
        float frame; // 0.125 s at speed 1 or 10
        int updates;
    } cases[] = {
        {R"(mode="time" time="1.5")", 0.125f, 12},
        {R"(mode="time" time="1.5")", 1.25f, 2},
        {R"(mode="time" time="0")", 0.125f, 1},
        {R"(mode="time" time="-2" skip="true")", 0.125f, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.attributes) + " " + std::to_string(c.frame));
        auto wait = ReadWait(c.attributes);
        wait->Execute();
        // Even a wait of no time is still pending here, since the time is only checked in Update.
        EXPECT_FALSE(wait->IsDone());
        EXPECT_EQ(Waiting(), wait->m_canSkip);
        EXPECT_EQ(UpdatesUntilDone(*wait, c.frame), c.updates);
        EXPECT_FALSE(Waiting());
    }
    // Run again, the same wait counts from 0.
    auto again = ReadWait(R"(mode="time" time="1")");
    again->Execute();
    EXPECT_EQ(UpdatesUntilDone(*again, 0.5f), 2);
    // Execute has to clear the time counted by the first run. If it did not, the second run would
    // end after one update instead of 1 / 0.25 = 4.
    again->Execute();
    EXPECT_EQ(UpdatesUntilDone(*again, 0.25f), 4);
}

// The indicator follows the skip option alone, but whether a click ends the wait depends on the
// mode as well. A user wait ends without the option, and a forever wait does not end even with it.
TEST_F(WaitTest, TheReaderEndsWhatTheModeAndTheSkipOptionAllow)
{
    const struct
    {
        const char* attributes;
        bool indicator;
        bool endsOnClick;
    } cases[] = {
        {R"(mode="time" time="5")", false, false},
        {R"(mode="time" time="5" skip="true")", true, true},
        {R"(mode="user")", false, true},
        {R"(mode="user" skip="true")", true, true},
        {R"(mode="forever")", false, false},
        {R"(mode="forever" skip="true")", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // All cases share one player, and a wait that a click does not end can leave the indicator
        // on, so it is cleared before each of them.
        story.GetStoryPlayer()->SetWaitingForReader(false);
        auto wait = ReadWait(c.attributes);
        wait->Execute();
        EXPECT_EQ(Waiting(), c.indicator);
        // Four updates make 2 s, well short of the 5 s of the timed cases, so the wait cannot have
        // run out by itself before the click.
        EXPECT_EQ(UpdatesUntilDone(*wait, 0.5f, 4), -1);
        wait->OnContinue();
        EXPECT_EQ(wait->IsDone(), c.endsOnClick);
        if (c.endsOnClick) {
            EXPECT_FALSE(Waiting());
        }
    }
}

namespace {

class VideoWaitTest : public WaitTest
{
protected:
    void SetUp() override
    {
        scope = std::make_unique<testsupport::EngineDeviceScope>(video_test::kCanvas);
        // Skipping here leaves out the test body but still runs TearDown, which therefore has to
        // cope with a clip and channel that were never set up.
        if (!scope->Ok()) GTEST_SKIP() << "no off-screen drawing device";
        clip = video_clips::MakeClip({"wait.avi"});
        ASSERT_FALSE(clip.empty());
        // The channels take their time from the manual clock, so playback advances only when a
        // test moves it and does not depend on the speed of the machine.
        for (int i = 0; i < VideoChannelSet::kChannels; ++i)
            VideoChannelSet::Get()->GetChannel(i)->SetDecoderOptions(false, clock.Fn());
        channel = VideoChannelSet::Get()->GetChannel(1);
        // A looping video would never come to its end, and the waits below would not finish.
        channel->SetLoop(false);
    }
    void TearDown() override
    {
        // The channels and the notifier are destroyed while the drawing device still exists, and
        // before the clock whose function the channels were given.
        VideoChannelSet::Destroy();
        hcVideoNotifier::Destroy();
        scope.reset();
    }

    // Game frames of 100 ms until the action is done; false when the video ran out first.
    bool PlayUntilDone(tesAction& action)
    {
        // The order matters: the clock moves, the channels then notice the new time, and only
        // after that does the action look at its state. The limit of 100 frames, or 10 s, keeps a
        // wait that never ends from hanging the test.
        for (int frame = 0; frame < 100 && !action.IsDone(); ++frame) {
            clock.ms += 100;
            VideoChannelSet::Get()->Update();
            action.Update(0.1f);
        }
        return action.IsDone();
    }

    std::unique_ptr<testsupport::EngineDeviceScope> scope;
    video_test::ManualClock clock;
    std::string clip;
    hcVideoPlayer* channel = nullptr;
};

} // namespace

TEST_F(VideoWaitTest, AVideoWaitEndsWhenTheVideoFinishesIsStoppedOrClosed)
{
    const struct
    {
        const char* how;
        std::function<void(hcVideoPlayer&)> end;
    } endings[] = {
        {"finishes", [](hcVideoPlayer&) {}},
        {"stopped", [](hcVideoPlayer& player) { player.Stop(); }},
        {"closed", [](hcVideoPlayer& player) { player.Close(); }},
    };
    for (const auto& ending : endings) {
        for (bool skip : {false, true}) {
            SCOPED_TRACE(std::string(ending.how) + (skip ? " skippable" : ""));
            ASSERT_TRUE(channel->Open(clip, true));
            auto wait = ReadWait(std::string(R"(mode="video" skip=")") + (skip ? "true" : "false") + "\"");
            wait->Execute();
            EXPECT_FALSE(wait->IsDone());
            EXPECT_EQ(Waiting(), skip);
            // One frame of playback shows that the wait holds while the video runs, before the
            // ending under test is brought about.
            clock.ms += 100;
            VideoChannelSet::Get()->Update();
            wait->Update(0.1f);
            EXPECT_FALSE(wait->IsDone());
            ending.end(*channel);
            EXPECT_TRUE(PlayUntilDone(*wait));
            EXPECT_FALSE(Waiting()) << "the indicator goes with the wait";
            // Leaves no video behind, which both the next round and the check after the loops
            // depend on.
            channel->Close();
        }
    }

    // No video playing: done at once.
    auto idle = ReadWait(R"(mode="video" skip="true")");
    idle->Execute();
    EXPECT_TRUE(idle->IsDone());
    EXPECT_FALSE(Waiting());
}

TEST_F(VideoWaitTest, AVideoWaitRestoredFromASavedGameWatchesTheVideoAgain)
{
    ASSERT_TRUE(channel->Open(clip, true));
    auto restored = ReadWait(R"(mode="video" skip="false")");
    hcXML state("CurrentAction");
    ASSERT_TRUE(restored->LoadState(&state));
    // Stands in for Execute after loading a state. It must not end the wait while the video is
    // still playing, but take up watching it again.
    restored->Skip();
    EXPECT_FALSE(restored->IsDone());
    restored->OnContinue();
    EXPECT_FALSE(restored->IsDone()) << "not skippable";
    EXPECT_TRUE(PlayUntilDone(*restored));

    // Restored while no video plays any more: nothing to wait for.
    auto late = ReadWait(R"(mode="video")");
    // The clip ran out in the step before and does not loop, so no channel is playing now and the
    // wait is over at once.
    late->Skip();
    EXPECT_TRUE(late->IsDone());
}

namespace {

// The real player playing one page: a wait, then nothing, so play stops in the frame the wait ends.
class WaitInPlay : public ::testing::Test
{
protected:
    void TearDown() override
    {
        story.reset();
        tesProjectManager::Destroy();
        hcInputManager::Destroy();
    }

    // The frames of 1/8 s (before the play speed) that play lasts.
    int FramesOfPlay(const std::string& waitAttributes, bool ctrl)
    {
        // A new story with its own player for every call, so a Ctrl key held down in one run does
        // not carry over into the next.
        story = std::make_unique<tesStoryManager>();
        hcXML xml;
        EXPECT_TRUE(xml.ParseBody("Story", R"(<Chapter name="C"><Page name="P" uid="10"><Action type="wait" )" +
                                               waitAttributes + "/></Page></Chapter>"));
        story->Read(&xml);
        tesStoryPlayer* player = story->GetStoryPlayer();
        player->PlayFromPage(story->GetChapter(0)->GetPage(0));
        // Sent after play has begun, and no release follows, so the key counts as held for the
        // whole run.
        if (ctrl) hcInputManager::Get()->DispatchEvent(hcInputManager::kKeyDown, tesStoryPlayer::kKeyControl, 0);
        for (int frame = 1; frame <= 100; ++frame) {
            player->Update(0.125f);
            if (!player->IsPlaying()) return frame;
        }
        return -1;
    }

    std::unique_ptr<tesStoryManager> story;
};

} // namespace

TEST_F(WaitInPlay, ATimedWaitEndsByPlayTimeOrAtOnceWhenSkippedWithCtrl)
{
    // Executed in the first frame, updated from the second on.
    EXPECT_EQ(FramesOfPlay(R"(mode="time" time="1.5" skip="false")", false), 13);
    EXPECT_EQ(FramesOfPlay(R"(mode="time" time="1.5" skip="false")", true), 3);
    EXPECT_EQ(FramesOfPlay(R"(mode="time" time="1.5" skip="true")", true), 2);
    EXPECT_EQ(FramesOfPlay(R"(mode="time" time="1.5" skip="true")", false), 13);
}
