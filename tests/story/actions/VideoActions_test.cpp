// The video actions: markup with the defaults that differ between files and new actions, summaries, rows,
// and, on the engine's channels with a hand-driven clock, playing, seeking and stopping a generated clip:
// what a video image shows, where a seek lands, which channels a stop reaches, the volume through the null
// audio output, and the refusals (bad channels, missing files, paths that leave the root folder).
#include "ActionFixtures.h"
#include "engine/video/VideoTestSupport.h"
#include "support/LogCapture.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/core/properties/hcPropEnum.h"
#include "engine/core/properties/hcPropertySet.h"
#include "engine/graphics/hcVideoNotifier.h"
#include "engine/video/VideoChannelSet.h"
#include "platform/media/AudioOutput.h"
#include "story/actions/tesActVideo.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Joins the row labels with ";" so that one comparison checks their number, order and wording
// together.
std::string RowNames(tesAction& action)
{
    hcPropertySet set;
    action.FillPropertySet(&set);
    std::string names;
    for (uint32_t i = 0; i < set.GetCount(); ++i) names += set.GetAt(i)->GetName() + ";";
    return names;
}

// Takes the choices of the first enum row labelled "Channel", or an empty list if there is none.
// They are returned by value, so they outlive the local property set.
std::vector<std::string> ChannelChoices(tesAction& action)
{
    hcPropertySet set;
    action.FillPropertySet(&set);
    for (uint32_t i = 0; i < set.GetCount(); ++i)
        if (auto* row = dynamic_cast<hcPropEnum*>(set.GetAt(i)); row != nullptr && row->GetName() == "Channel")
            return row->GetChoices();
    return {};
}

} // namespace

TEST(VideoActions, MarkupReadsFileDefaultsAndWritesEveryAttributeInOrder)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Several inputs list their attributes in another order than the output, which shows that the
    // order comes from the action and not from the file.
    const Case cases[] = {
        // A file without "volume" plays silent; without "loop" it loops.
        {R"(<Action type="playvideo" filename="intro.avi"/>)",
         R"(<Action type="playvideo" filename="intro.avi" channel="0" volume="0" loop="true" />)"},
        {R"(<Action type="playvideo" loop="false" volume="0.25" channel="2" filename="Movies\a b.avi"/>)",
         R"(<Action type="playvideo" filename="Movies\a b.avi" channel="2" volume="0.25" loop="false" />)"},
        // A file without "channel" stops channel 0 only.
        {R"(<Action type="stopvideo"/>)", R"(<Action type="stopvideo" channel="0" />)"},
        {R"(<Action type="stopvideo" channel="-1"/>)", R"(<Action type="stopvideo" channel="-1" />)"},
        {R"(<Action type="seekvideo" ms="500" sec="2" min="1" channel="1"/>)",
         R"(<Action type="seekvideo" channel="1" min="1" sec="2" ms="500" />)"},
        {R"(<Action type="seekvideo"/>)", R"(<Action type="seekvideo" channel="0" min="0" sec="0" ms="0" />)"},
    };
    for (const Case& c : cases) {
        auto action = ReadAction(c.in);
        ASSERT_NE(action, nullptr) << c.in;
        EXPECT_EQ(WriteAction(*action), c.out);
        // Writing, reading and writing again must give the same text. Otherwise a story would
        // change each time it is saved.
        EXPECT_EQ(WriteAction(*ReadAction(WriteAction(*action))), c.out) << "reloads identically";
        EXPECT_EQ(action->GetWaitKind(), 0) << c.in;
        EXPECT_TRUE(action->IsAllowedOnScreens()) << c.in;
    }
    // New actions play at full volume and stop every channel.
    tesActPlayVideo play;
    EXPECT_EQ(WriteAction(play), R"(<Action type="playvideo" filename="" channel="0" volume="1" loop="true" />)");
    // Channels run from 0 to 2, so 3 is one past the last and stands for all of them.
    tesActStopVideo stop;
    EXPECT_EQ(WriteAction(stop), R"(<Action type="stopvideo" channel="3" />)");
}

TEST(VideoActions, Summaries)
{
    struct Case
    {
        const char* markup;
        const char* summary;
    };
    // The seek summary prints its numbers as stored: 1 min, 2 s, 500 ms appear as "1:2:500"
    // without padding, and a negative channel or minute is shown unchanged. Limits apply only when
    // the action runs.
    const Case cases[] = {
        {R"(<Action type="playvideo" filename="intro.avi" channel="1"/>)",
         "Play video #LINE[intro.avi]#END in #LINE[channel 1]#END"},
        {R"(<Action type="playvideo" filename="intro.avi" channel="7"/>)", "Play video #LINE[intro.avi]#END in #LINE["},
        {R"(<Action type="stopvideo" channel="2"/>)", "Stop video channel 2"},
        {R"(<Action type="stopvideo" channel="3"/>)", "Stop all video channels"},
        {R"(<Action type="stopvideo" channel="-1"/>)", "Stop all video channels"},
        {R"(<Action type="seekvideo" min="1" sec="2" ms="500"/>)", "Seek video #LINE[channel 0]#END -> #LINE[1:2:500]#END"},
        {R"(<Action type="seekvideo" channel="-4" min="-1"/>)", "Seek video #LINE[channel -4]#END -> #LINE[-1:0:0]#END"},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadAction(c.markup)->GetSummary(), c.summary) << c.markup;
    EXPECT_EQ(tesActStopVideo().GetSummary(), "Stop all video channels");
}

TEST(VideoActions, RowsAndChannelChoices)
{
    tesActPlayVideo play;
    tesActStopVideo stop;
    tesActSeekVideo seek;
    EXPECT_EQ(RowNames(play), "[Action] Play video;Video source;Channel;Volume;Looping;");
    EXPECT_EQ(RowNames(stop), "[Action] Stop video;Channel;");
    EXPECT_EQ(RowNames(seek), "[Action] Seek video;Channel;Minutes;Seconds;Milliseconds;");
    EXPECT_EQ(ChannelChoices(play), (std::vector<std::string>{"0", "1", "2"}));
    // Only stopping offers a fourth choice. Its index is 3, the same number that a new stop action
    // writes to its markup.
    EXPECT_EQ(ChannelChoices(stop), (std::vector<std::string>{"0", "1", "2", "Stop all"}));
    EXPECT_EQ(ChannelChoices(seek), (std::vector<std::string>{"0", "1", "2"}));
}

TEST(VideoActions, TheSeekTimeIsDoubleSecondsNeverBelowZero)
{
    struct Case
    {
        int min, sec, ms;
        double seconds;
    };
    // The parts add up as min * 60 + sec + ms / 1000, so 1, 2, 500 gives 60 + 2 + 0.5 = 62.5. A
    // negative part may cancel others, and only the sum is held at zero: 5 s and -6000 ms make -1,
    // which becomes 0. With three times INT_MAX the sum is INT_MAX * 61 plus the milliseconds, far
    // beyond int, so the work must be done in double.
    const Case cases[] = {
        {1, 2, 500, 62.5},
        {0, 0, 1, 0.001},
        {-1, 0, 0, 0.0},
        {0, 5, -6000, 0.0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX * 61.0 + INT_MAX / 1000.0},
        {INT_MIN, INT_MIN, INT_MIN, 0.0},
    };
    for (const Case& c : cases) {
        tesActSeekVideo seek;
        seek.m_minutes = c.min;
        seek.m_seconds = c.sec;
        seek.m_milliseconds = c.ms;
        EXPECT_DOUBLE_EQ(seek.GetSeconds(), c.seconds) << c.min << ":" << c.sec << ":" << c.ms;
    }
}

TEST(VideoActions, AFileNameIsAnExternalVideoDependency)
{
    hcAssetDependencySet set;
    ReadAction(R"(<Action type="playvideo" filename="Movies\intro.avi"/>)")->CollectDependencies(set);
    ReadAction(R"(<Action type="playvideo"/>)")->CollectDependencies(set);
    // The name is recorded just as stored, with its backslash, and the action without a file name
    // adds no entry.
    EXPECT_EQ(set.GetExternals(), (std::map<std::string, std::string>{{"Movies\\intro.avi", "Video"}}));
    EXPECT_TRUE(set.GetAssets().empty());
}

namespace {

// The story application headless, its video channels on a hand-driven clock, and a generated clip of four
// colours (0.2 s each) in a folder under the asset root, named by a stored "\" path.
class VideoStage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(stage.Started());
        const std::string clip = video_clips::MakeClip({"colours.avi"});
        ASSERT_FALSE(clip.empty());
        const std::filesystem::path folder = std::filesystem::path(clip).parent_path();
        // The root is the folder above the clip's own folder, so the stored name needs one folder
        // step. For a clip at root/clips/colours.avi the stored name is "clips\colours.avi".
        hcAssetManager::Get()->SetRootFolder(folder.parent_path().string());
        stored = folder.filename().string() + "\\colours.avi";
        // The options are set before a test opens a channel, so playback time comes from the
        // manual clock and not from real time.
        for (int i = 0; i < VideoChannelSet::kChannels; ++i) Channel(i)->SetDecoderOptions(false, clock.Fn());
    }

    static hcVideoPlayer* Channel(int index) { return VideoChannelSet::Get()->GetChannel(index); }

    // The extra text follows the closing quote of the channel directly, so it must begin with a
    // space. The default sets the volume because markup without one plays silent; looping is left
    // to the file default, which is on.
    std::string Play(int channel, const std::string& extra = R"( volume="1")") const
    {
        return R"(<Action type="playvideo" filename=")" + stored + R"(" channel=")" + std::to_string(channel) + "\"" +
               extra + "/>";
    }

    // One game frame: the clock moves, the runner runs, the channels bring their pictures up to date.
    void Frame(int ms)
    {
        // The order matters. The clock moves first so the runner and the channels see the new
        // time, and the channels update last so a play or seek made by the runner shows its
        // picture in the same frame.
        clock.ms += static_cast<uint64_t>(ms);
        stage.Frame(static_cast<float>(ms) / 1000.0f);
        VideoChannelSet::Get()->Update();
    }

    // The sequence colour the canvas shows where the video image lies (-1 for none).
    int Shown()
    {
        // The picture must be drawn before the pixels are read. The point 32, 24 is the middle of
        // a 64 by 48 area at the canvas corner, the size the scene gives its video image.
        stage.App().DrawFrame();
        return video_test::ColourAt(testsupport::ReadAll(*hcDirectXDevice::Get()->GetD3DDevice()), 32, 24);
    }

    // Opened and playing flags of the three channels, as "op" letters ("--" closed).
    static std::string States()
    {
        // Each channel adds two letters and a space, so "-- op -- " means that only channel 1 is
        // open and playing. The space at the end belongs to the text that tests compare with.
        std::string text;
        for (int i = 0; i < VideoChannelSet::kChannels; ++i)
            text += std::string(Channel(i)->IsOpened() ? "o" : "-") + (Channel(i)->IsPlaying() ? "p" : "-") + " ";
        return text;
    }

    HeadlessStage stage;
    video_test::ManualClock clock;
    std::string stored;
};

} // namespace

TEST_F(VideoStage, PlaySeekAndStopEachFinishInTheirOwnFrameAndTheVideoImageShowsTheChannel)
{
    ASSERT_TRUE(stage.ShowScene(R"(<Layer name="L"><Video name="screen" channel="1" size="64,48"/></Layer>)"));
    // The list holds six actions: play at index 0, a wait at 1, seek at 2, a wait at 3, stop at 4
    // and a last wait at 5. The instant ones never show up as current between frames, so the
    // checks below look for 1, 3 and 5.
    ASSERT_TRUE(stage.Run(Play(1, R"( volume="1" loop="true")") + R"(<Action type="wait" mode="time" time="0.22"/>)" +
                          R"(<Action type="seekvideo" channel="1" ms="500"/>)" +
                          R"(<Action type="wait" mode="time" time="0.42"/>)" + R"(<Action type="stopvideo" channel="1"/>)" +
                          R"(<Action type="wait" mode="time" time="1"/>)"));
    tesActionList& list = stage.List();

    Frame(0);
    EXPECT_EQ(stage.Current(), list.GetAt(1)) << "the play ran and the runner went on in the same frame";
    EXPECT_EQ(States(), "-- op -- ");
    EXPECT_TRUE(Channel(1)->GetLoop());
    EXPECT_EQ(Shown(), 0);

    // Four frames make 200 ms, still short of the 220 ms wait. The fifth reaches 250 ms and ends
    // it.
    for (int i = 0; i < 4; ++i) Frame(50);
    EXPECT_EQ(stage.Current(), list.GetAt(1));
    Frame(50);
    EXPECT_EQ(stage.Current(), list.GetAt(3)) << "the seek ran in the frame the wait ended";
    // The position is exactly 0.5 because the clock stands still between the seek and this check.
    EXPECT_DOUBLE_EQ(Channel(1)->GetDecoder()->Position(), 0.5);
    // Each colour lasts 0.2 s, so 0.5 s falls in the third one, from 0.4 to 0.6 s, which has index
    // 2.
    EXPECT_EQ(Shown(), 2) << "the picture at 0.5 s";

    // Past the clip's end (0.8 s) the looping channel goes on playing until the stop.
    for (int i = 0; i < 8; ++i) {
        // Eight frames make 400 ms of the 420 ms wait. Counted from the seek to 0.5 s, playback
        // reaches 0.9 s, which is beyond the end of the clip.
        Frame(50);
        EXPECT_TRUE(Channel(1)->IsPlaying()) << i;
        EXPECT_EQ(stage.Current(), list.GetAt(3));
    }
    Frame(50);
    EXPECT_EQ(stage.Current(), list.GetAt(5)) << "the stop ran in the frame the wait ended";
    // Stopping leaves the channel open, so its last picture can stay on screen.
    EXPECT_EQ(States(), "-- o- -- ");
    const int last = Shown();
    // These 500 ms span more than two colours, so a channel still playing would show a change. The
    // last wait takes 1 s, so the runner is still in it.
    for (int i = 0; i < 5; ++i) Frame(100);
    EXPECT_EQ(Shown(), last) << "a stopped channel shows no new pictures";
}

TEST_F(VideoStage, ABadChannelOrFileIsReportedAndLeavesTheChannelsAsTheyWere)
{
    // Channel 1 is opened directly, without an action, so that each refusal has a playing clip it
    // could disturb.
    ASSERT_TRUE(Channel(1)->Open(video_clips::MakeClip({"colours.avi"}), true));
    struct Case
    {
        std::string markup;
        std::string message;
    };
    // The first three rows lie outside channels 0 to 2. The others fail on the file name: empty,
    // climbing out of the root, or a full path. The last row names a clip that can be played, yet
    // it is refused because its path is not given relative to the root.
    const Case cases[] = {
        {Play(5), "Invalid video channel"},
        {Play(-1), "Invalid video channel"},
        {Play(INT_MAX), "Invalid video channel"},
        {R"(<Action type="playvideo" channel="1"/>)", "Unable to play video: "},
        {R"(<Action type="playvideo" filename="..\..\x.avi" channel="1"/>)", "Unable to play video: ..\\..\\x.avi"},
        {R"(<Action type="playvideo" filename="C:\x.avi" channel="1"/>)", "Unable to play video: C:\\x.avi"},
        {"<Action type=\"playvideo\" filename=\"" + video_clips::MakeClip({"colours.avi"}) + "\" channel=\"1\"/>",
         "Unable to play video: " + video_clips::MakeClip({"colours.avi"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        LogCapture log;
        // The recorder is made after the clip was opened, so an empty event list means that the
        // refused action did not close, stop or reopen a channel.
        video_test::Recorder recorder({Channel(0), Channel(1), Channel(2)});
        auto action = ReadAction(c.markup);
        action->Execute();
        EXPECT_EQ(log.Count("Error: Action failed (Play video): " + c.message), 1);
        EXPECT_EQ(States(), "-- op -- ");
        EXPECT_TRUE(recorder.events.empty());
    }

    // A path inside the root that names no file is tried, so the player says why it failed.
    LogCapture log;
    // Unlike the refusals above, this name passes the path check and reaches the player. The
    // attempt closes the clip that channel 1 was playing, and two messages appear, one from the
    // player and one from the action.
    ReadAction(R"(<Action type="playvideo" filename="missing.avi" channel="1"/>)")->Execute();
    EXPECT_EQ(log.Count("Error: Action failed (Play video): Unable to play video: missing.avi"), 1);
    EXPECT_EQ(log.Count("Failed to load video"), 1);
    EXPECT_EQ(States(), "-- -- -- ");
}

TEST_F(VideoStage, PlayingReplacesWhatTheChannelPlayedAndKeepsTheLoopFlag)
{
    // Past the clip's end (0.8 s) a channel without looping stops; a new play replaces it and loops.
    for (bool loop : {false, true}) {
        SCOPED_TRACE(loop);
        auto action = ReadAction(Play(2, std::string(R"( loop=")") + (loop ? "true" : "false") + "\""));
        action->Execute();
        EXPECT_EQ(States(), "-- -- op ");
        EXPECT_EQ(Channel(2)->GetLoop(), loop);
        EXPECT_FALSE(action->IsDone()) << "an instant action never marks itself done";
        // Twelve frames make 1.2 s, well past the 0.8 s clip. Without looping the channel stops
        // but stays open, giving "o-"; with looping it is still playing.
        for (int i = 0; i < 12; ++i) Frame(100);
        EXPECT_EQ(States(), loop ? "-- -- op " : "-- -- o- ");
    }
}

TEST_F(VideoStage, StopReachesOneChannelAllOfThemOrNone)
{
    struct Case
    {
        const char* markup;
        const char* after;
    };
    // Without a channel the file default 0 applies. A number from 3 upwards stops all channels,
    // even the largest int, while -1 stops none. Stopped channels stay open in each case.
    const Case cases[] = {
        {R"(<Action type="stopvideo"/>)", "o- op op "},
        {R"(<Action type="stopvideo" channel="2"/>)", "op op o- "},
        {R"(<Action type="stopvideo" channel="3"/>)", "o- o- o- "},
        {R"(<Action type="stopvideo" channel="5"/>)", "o- o- o- "},
        {R"(<Action type="stopvideo" channel="2147483647"/>)", "o- o- o- "},
        {R"(<Action type="stopvideo" channel="-1"/>)", "op op op "},
    };
    for (const Case& c : cases) {
        // Each row starts all three channels again, so the stops of the row before do not affect
        // it.
        for (int i = 0; i < VideoChannelSet::kChannels; ++i) ReadAction(Play(i))->Execute();
        ASSERT_EQ(States(), "op op op ");
        ReadAction(c.markup)->Execute();
        EXPECT_EQ(States(), c.after) << c.markup;
    }
    tesActStopVideo fresh;
    // The last row stopped nothing, so all three channels are still playing when this new action
    // runs.
    fresh.Execute();
    EXPECT_EQ(States(), "o- o- o- ") << "a new stop reaches every channel, closing none";
}

TEST_F(VideoStage, SeekMovesOnlyAnExistingPlayingChannel)
{
    struct Case
    {
        const char* markup;
        double position; // of channel 1, which played from 0 for 100 ms
    };
    // The first four rows move channel 1, even far past the end of the 0.8 s clip, and a negative
    // time lands on 0. In the last three the position stays at 0.1, the 100 ms already played: 3
    // and -1 are no channels, and 3 does not mean all as it does for a stop. Channel 0 exists but
    // is not open.
    const Case cases[] = {
        {R"(<Action type="seekvideo" channel="1" min="1" sec="2" ms="500"/>)", 62.5},
        {R"(<Action type="seekvideo" channel="1" ms="650"/>)", 0.65},
        {R"(<Action type="seekvideo" channel="1" min="-3"/>)", 0.0},
        {R"(<Action type="seekvideo" channel="1" min="2147483647" sec="2147483647" ms="2147483647"/>)",
         2147483647.0 * 61 + 2147483.647},
        {R"(<Action type="seekvideo" channel="3" ms="650"/>)", 0.1},
        {R"(<Action type="seekvideo" channel="-1" ms="650"/>)", 0.1},
        {R"(<Action type="seekvideo" channel="0" ms="650"/>)", 0.1},
    };
    for (const Case& c : cases) {
        ReadAction(Play(1))->Execute();
        // Only the clock moves here, without a frame, so playback stands at exactly 0.1 s when the
        // seek runs.
        clock.ms += 100;
        ReadAction(c.markup)->Execute();
        EXPECT_NEAR(Channel(1)->GetDecoder()->Position(), c.position, 1e-6) << c.markup;
        // Seeking in a closed channel must not open it.
        EXPECT_FALSE(Channel(0)->IsOpened());
        Frame(0); // the decoder takes the far seek without trouble
    }
}

TEST_F(VideoStage, AFileWithoutVolumePlaysSilentANewActionAtFullVolume)
{
    auto output = std::make_unique<platform::media::NullAudioOutput>();
    // Ownership of the output moves into the mixer device below, so this plain pointer is kept to
    // capture and advance the sound. It may be used only while the device lives.
    platform::media::NullAudioOutput* out = output.get();
    out->SetCapture(true);
    ASSERT_TRUE(hcAudioDeviceRegistry::Get()->Register(new tesMixerDevice(std::move(output))));
    video_clips::ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    const std::string clip = video_clips::MakeClip(recipe);
    ASSERT_FALSE(clip.empty());
    const std::string file = std::filesystem::path(clip).parent_path().filename().string() + "\\sound.mpg";

    // Starts the action and returns the loudest sample of the next 200 ms. Captured sound is
    // cleared after the start, so samples from the previous clip do not count. Picture and sound
    // advance in equal steps of 50 ms, and the absolute value makes negative peaks count too.
    auto peak = [&](tesAction& action) {
        action.Execute();
        out->ClearCaptured();
        for (int step = 0; step < 4; ++step) {
            Frame(50);
            out->Advance(0.05);
        }
        float value = 0.0f;
        for (float sample : out->Captured()) value = std::max(value, std::fabs(sample));
        return value;
    };
    // The markup has no volume, which reads as 0, so each captured sample must be exactly zero.
    EXPECT_EQ(peak(*ReadAction(R"(<Action type="playvideo" channel="0" filename=")" + file + "\"/>")), 0.0f);
    // This action is built in code instead of read from a file, so it keeps the full volume of a
    // new action.
    tesActPlayVideo fresh;
    fresh.m_fileName = file;
    EXPECT_GT(peak(fresh), 0.05f);
    // Volumes outside 0-1 in a file play as their nearest end; one that is not a number is silent.
    EXPECT_GT(peak(*ReadAction(R"(<Action type="playvideo" volume="1e30" filename=")" + file + "\"/>")), 0.05f);
    // All four plays use channel 0, so this silence also shows that the loud clip before it was
    // replaced.
    EXPECT_EQ(peak(*ReadAction(R"(<Action type="playvideo" volume="nan" filename=")" + file + "\"/>")), 0.0f);
    // The last clip loops and would go on playing, so the channels are stopped before the test's
    // objects are destroyed.
    VideoChannelSet::Get()->StopAll(true);
}
