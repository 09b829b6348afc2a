/*
 * Plays short generated clips through VideoDecoder and checks which picture shows, which events
 * come out and what reaches the sound sink. Time comes mostly from a clock the test moves by hand,
 * so a picture can be expected at an exact millisecond. An unthreaded decoder moves on when Pump
 * is called after the clock changes; a threaded one follows by itself and the test waits for it.
 * Clips show colours 0 to 3 in turn, 200 ms each, so colour and position can be worked out from
 * each other. Clock and sink are declared before the decoder that uses them, so they outlive it.
 */
#include "platform/media/video/VideoDecoder.h"
#include "platform/media/TestSounds.h"
#include "platform/media/video/VideoSoundSink.h"
#include "platform/video/VideoClips.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

using platform::media::VideoDecoder;
using platform::media::VideoFrame;
using video_clips::ClipRecipe;
using video_clips::ColourIndex;
using video_clips::MakeClip;

namespace {

// A clock that stands still until a test adds to it. It starts at 1000, so a position has to be
// counted from Run: after 250 ms the clock reads 1250 while the decoder reports 0.25 s.
struct ManualTime
{
    // Atomic because a threaded decoder may read it while the test thread adds to it.
    std::atomic<uint64_t> ms{1000};
    VideoDecoder::ClockMs Clock()
    {
        // The function keeps a pointer to this object, so the object must stay in place for as
        // long as the decoder may ask the time.
        return [this] { return ms.load(); };
    }
};

struct Shown
{
    uint64_t serial = 0;
    // Stays -1 when there is no picture, which matches none of the colours the tests expect.
    int colour = -1;
};

Shown Centre(VideoDecoder& decoder)
{
    // Frame() gives a reference into the decoder, so the lock is held until the texel and the
    // serial have both been read; otherwise the decode thread could replace the picture in
    // between.
    std::lock_guard<std::mutex> lock(decoder.FrameLock());
    const VideoFrame& frame = decoder.Frame();
    if (frame.pixels.empty()) return {};
    // Row offset plus column: for a 64 by 48 picture this is 24 * 64 + 32 = 1568.
    const uint32_t texel = frame.pixels[static_cast<size_t>(frame.height / 2) * frame.width + frame.width / 2];
    // The top byte is alpha, and a video picture has to be fully opaque.
    EXPECT_EQ(texel >> 24, 0xFFu);
    return {frame.serial, ColourIndex(texel)};
}

// Empties the queue and drops events of other kinds, so a call counts just what arrived since the
// last one. A test that needs two kinds has to poll for itself.
int CountEvents(VideoDecoder& decoder, VideoDecoder::Event kind)
{
    int count = 0;
    VideoDecoder::Event event;
    while (decoder.PollEvent(event))
        if (event == kind) ++count;
    return count;
}

// Waits for the decode thread to reach a state; the bound only keeps a broken build from hanging.
template <class Predicate> bool WaitFor(Predicate done)
{
    for (int i = 0; i < 4000; ++i) {
        // Returns at the first success without asking again, which matters for a predicate that
        // takes an event off the queue.
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last try, for a state reached during the final sleep.
    return done();
}

// Counts what the decoder hands over instead of playing it. The counters are atomic because a
// threaded decoder can call the sink from its own thread.
class FakeSink : public platform::media::VideoSoundSink
{
public:
    // Adds up frames, not single samples, so the total can be compared with seconds times the
    // sample rate whatever the channel count. Clear does not reset it.
    void Write(const float*, int frames, double) override { written += frames; }
    void Clear() override { ++clears; }
    void SetPaused(bool value) override { paused = value; }
    std::atomic<long long> written{0};
    std::atomic<int> clears{0};
    std::atomic<bool> paused{false};
};

} // namespace

TEST(VideoDecoder, PicturesArriveInOrderAtTheirTimes)
{
    for (const char* name : {"colours.avi", "colours.mpg"}) {
        SCOPED_TRACE(name);
        ClipRecipe recipe{name};
        if (std::string(name) == "colours.mpg") {
            recipe.codec = "mpeg1video";
        }
        const std::string clip = MakeClip(recipe);
        ASSERT_FALSE(clip.empty());
        ManualTime time;
        VideoDecoder decoder({false, time.Clock(), nullptr});
        std::string err;
        ASSERT_TRUE(decoder.Open(clip, &err)) << err;
        EXPECT_EQ(decoder.Width(), 64);
        EXPECT_EQ(decoder.Height(), 48);
        // Program streams carry no reliable length; the other container does.
        if (std::string(name) == "colours.avi") {
            // Four colours of 200 ms make 0.8 s.
            EXPECT_NEAR(decoder.Duration(), 0.8, 0.05);
        }
        // The first picture is there before playback starts.
        EXPECT_EQ(Centre(decoder).colour, 0);

        ASSERT_TRUE(decoder.Run());
        std::vector<int> seen;
        int completes = 0;
        for (int step = 0; step < 12; ++step) {
            // Pumping before the clock moves means step n shows the picture for n * 100 ms after
            // Run.
            decoder.Pump();
            const Shown shown = Centre(decoder);
            seen.push_back(shown.colour);
            completes += CountEvents(decoder, VideoDecoder::Event::Complete);
            // Step 7 is at 700 ms, and the last picture runs from 600 to 800 ms.
            if (step == 7) {
                EXPECT_EQ(completes, 0) << "complete before the last picture has had its time";
            }
            time.ms += 100;
        }
        // Two steps for each 200 ms colour; from step 8 on the clip is over and its last picture
        // stays up.
        EXPECT_EQ(seen, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3}));
        // Pumping on past the end must not report completion again.
        EXPECT_EQ(completes, 1);
    }
}

TEST(VideoDecoder, PauseHoldsThePictureAndSeekRestarts)
{
    const std::string clip = MakeClip({"colours.avi"});
    ManualTime time;
    VideoDecoder decoder({false, time.Clock(), nullptr});
    ASSERT_TRUE(decoder.Open(clip, nullptr));
    decoder.Run();
    // 250 ms falls in the second colour, which runs from 200 to 400 ms.
    time.ms += 250;
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 1);
    decoder.Pause();
    // Far more than the clip's 0.8 s, so a pause that let time run on would end it.
    time.ms += 5000;
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 1);
    EXPECT_NEAR(decoder.Position(), 0.25, 1e-9);
    EXPECT_EQ(CountEvents(decoder, VideoDecoder::Event::Complete), 0) << "a paused video does not end";

    // Playback goes on from 0.25 s, not from where the clock has got to; the next second carries
    // it past the end.
    decoder.Run();
    time.ms += 1000;
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 3);
    EXPECT_EQ(CountEvents(decoder, VideoDecoder::Event::Complete), 1);

    // Looping is a seek to the start; it ends a second time.
    ASSERT_TRUE(decoder.Seek(0.0));
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 0);
    // No second Run is needed after the seek. 450 ms lies in the third colour, and 500 ms more
    // takes it past 800 ms.
    time.ms += 450;
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 2);
    EXPECT_EQ(CountEvents(decoder, VideoDecoder::Event::Complete), 0);
    time.ms += 500;
    decoder.Pump();
    EXPECT_EQ(CountEvents(decoder, VideoDecoder::Event::Complete), 1);

    // A seek to the middle lands on the picture of that time.
    decoder.Seek(0.45);
    decoder.Pump();
    EXPECT_EQ(Centre(decoder).colour, 2);
}

// Nothing pumps here: the decode thread has to notice the clock by itself. The clock moves again
// only after the wait, so a slow thread cannot miss a colour.
TEST(VideoDecoder, ThreadedPlaybackFollowsTheClock)
{
    const std::string clip = MakeClip({"colours.avi"});
    ManualTime time;
    VideoDecoder decoder({true, time.Clock(), nullptr});
    ASSERT_TRUE(decoder.Open(clip, nullptr));
    EXPECT_EQ(Centre(decoder).colour, 0);
    decoder.Run();
    for (int colour = 1; colour < 4; ++colour) {
        time.ms += 200;
        EXPECT_TRUE(WaitFor([&] { return Centre(decoder).colour == colour; })) << colour;
    }
    // Brings the clock to 800 ms, the end of the last colour.
    time.ms += 200;
    VideoDecoder::Event event;
    // The predicate takes the event off the queue and leaves it in the variable for the next
    // check.
    EXPECT_TRUE(WaitFor([&] { return decoder.PollEvent(event); }));
    EXPECT_EQ(event, VideoDecoder::Event::Complete);
    decoder.Seek(0.0);
    EXPECT_TRUE(WaitFor([&] { return Centre(decoder).colour == 0; }));
}

TEST(VideoDecoder, OpenRefusesWhatItCannotShow)
{
    const std::string corrupt = video_clips::TempPath("corrupt.avi");
    {
        // The inner block closes the file, so its bytes are on disk before the decoder opens it.
        // The pattern is fixed, so each run gets the same contents.
        std::ofstream out(corrupt, std::ios::binary);
        for (int i = 0; i < 4096; ++i) out.put(static_cast<char>((i * 7919) & 0xFF));
    }
    const std::string empty = video_clips::TempPath("empty.mpg");
    std::ofstream(empty, std::ios::binary).close();
    using Error = VideoDecoder::OpenError;
    struct Case
    {
        std::string path;
        const char* expected;
        Error error;
    } cases[] = {
        {video_clips::TempPath("missing.avi"), "cannot open", Error::Unreadable},
        {corrupt, "", Error::Unreadable},
        {empty, "", Error::Unreadable},
        {video_clips::MakeSoundOnly(), "has no video stream", Error::NoVideoStream},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A new decoder for each case, so nothing can carry over from the one before.
        VideoDecoder decoder;
        std::string err;
        EXPECT_FALSE(decoder.Open(c.path, &err));
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_FALSE(err.empty());
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_EQ(decoder.GetOpenError(), c.error);
        // After a failed Open, Run and Seek must report failure too, and there must be no picture.
        EXPECT_FALSE(decoder.Run());
        EXPECT_FALSE(decoder.Seek(1.0));
        EXPECT_TRUE(decoder.Frame().pixels.empty());
    }
}

TEST(VideoDecoder, TruncatedFilePlaysWhatItHasAndEnds)
{
    const std::string clip = MakeClip({"whole.mpg", "mpeg1video"});
    const std::string cut = video_clips::TempPath("cut.mpg");
    // Overwriting is allowed because an earlier run may have left the file behind.
    std::filesystem::copy_file(clip, cut, std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(cut, std::filesystem::file_size(clip) / 2);
    ManualTime time;
    VideoDecoder decoder({false, time.Clock(), nullptr});
    std::string err;
    ASSERT_TRUE(decoder.Open(cut, &err)) << err;
    decoder.Run();
    int completes = 0;
    // Two seconds in all, well past the whole clip's 0.8 s; the missing half must lead to one
    // ordinary Complete, not to an error or an endless wait.
    for (int step = 0; step < 20; ++step) {
        time.ms += 100;
        decoder.Pump();
        completes += CountEvents(decoder, VideoDecoder::Event::Complete);
    }
    EXPECT_EQ(completes, 1);
}

TEST(VideoDecoder, SoundGoesToTheSinkAndHoldsWithThePicture)
{
    ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    const std::string clip = MakeClip(recipe);
    ASSERT_FALSE(clip.empty());
    ManualTime time;
    FakeSink sink;
    VideoDecoder decoder({false, time.Clock(), &sink});
    ASSERT_TRUE(decoder.Open(clip, nullptr));
    EXPECT_TRUE(decoder.HasSound());
    // Open leaves the sink paused, and sound is let go only by Run.
    EXPECT_TRUE(sink.paused);
    decoder.Run();
    EXPECT_FALSE(sink.paused);
    for (int step = 0; step < 12; ++step) {
        time.ms += 100;
        decoder.Pump();
    }
    EXPECT_EQ(CountEvents(decoder, VideoDecoder::Event::Complete), 1);
    // 0.8 s of sound at the sink's rate, give or take a codec frame.
    EXPECT_NEAR(static_cast<double>(sink.written), 0.8 * platform::media::kVideoSoundRate, 2000.0);
    decoder.Pause();
    EXPECT_TRUE(sink.paused);
    // Clears made so far are set aside, so the check covers just the one the seek causes.
    const int clears = sink.clears;
    decoder.Seek(0.0);
    decoder.Pump();
    EXPECT_EQ(sink.clears, clears + 1);
}

TEST(VideoDecoder, ClosingWhileTheThreadDecodesIsClean)
{
    ClipRecipe recipe{"sound.mpg", "mpeg1video"};
    recipe.sound = true;
    const std::string clip = MakeClip(recipe);
    FakeSink sink;
    // The remainders mix the cases: round 0 seeks and closes, round 1 does neither, round 2 only
    // seeks and round 3 only closes.
    for (int round = 0; round < 20; ++round) {
        VideoDecoder decoder({true, {}, &sink});
        ASSERT_TRUE(decoder.Open(clip, nullptr));
        decoder.Run();
        if (round % 2 == 0) decoder.Seek(0.3);
        if (round % 3 == 0) {
            decoder.Close();
            EXPECT_FALSE(decoder.IsOpen());
        }
        // Otherwise the destructor closes it.
    }
    // Reopening the same decoder replaces the running thread.
    VideoDecoder decoder({true, {}, &sink});
    for (int round = 0; round < 5; ++round) {
        ASSERT_TRUE(decoder.Open(clip, nullptr));
        decoder.Run();
    }
}

namespace {

// Plays a clip with sound on an unthreaded decoder in 100 ms steps: the colours shown, the events seen and
// what reached the sound sink.
struct PlayedThrough
{
    std::vector<int> colours;
    int completes = 0;
    int soundDrops = 0;
    std::string dropReason;
    long long soundWritten = 0;
};

// Step n is taken n * 100 ms after Run, so an index into colours is also a time.
PlayedThrough PlayWithSound(const std::string& clip, int steps)
{
    PlayedThrough played;
    ManualTime time;
    FakeSink sink;
    VideoDecoder decoder({false, time.Clock(), &sink});
    std::string err;
    EXPECT_TRUE(decoder.Open(clip, &err)) << err;
    decoder.Run();
    for (int step = 0; step < steps; ++step) {
        decoder.Pump();
        played.colours.push_back(Centre(decoder).colour);
        VideoDecoder::Event event;
        // Both kinds are counted in one pass, since CountEvents would throw away the other kind.
        while (decoder.PollEvent(event)) {
            if (event == VideoDecoder::Event::Complete) ++played.completes;
            if (event == VideoDecoder::Event::SoundDropped) ++played.soundDrops;
        }
        time.ms += 100;
    }
    played.dropReason = decoder.SoundDropReason();
    played.soundWritten = sink.written;
    return played;
}

} // namespace

TEST(VideoDecoder, SoundThatTurnsFromStereoToMonoMidwayGoesOn)
{
    ClipRecipe stereo{"stereo-part.mpg", "mpeg1video"};
    stereo.sound = true;
    stereo.audioChannels = 2;
    ClipRecipe mono{"mono-part.mpg", "mpeg1video"};
    mono.sound = true;
    const std::string clip = video_clips::Concatenate("stereo-then-mono.mpg", {MakeClip(stereo), MakeClip(mono)});
    ASSERT_FALSE(clip.empty());
    const PlayedThrough played = PlayWithSound(clip, 20);
    EXPECT_EQ(played.soundDrops, 0) << played.dropReason;
    EXPECT_EQ(played.completes, 1);
    // Both halves' pictures, and the sound of both halves.
    EXPECT_EQ(played.colours[2], 1);
    // Step 11 is at 1100 ms, 300 ms into the second clip, which starts at 800 ms; that is its
    // second colour again.
    EXPECT_EQ(played.colours[11], 1);
    EXPECT_NEAR(static_cast<double>(played.soundWritten), 1.6 * platform::media::kVideoSoundRate, 4000.0);
}

TEST(VideoDecoder, SoundTheConverterCannotTakeIsGivenUpAndThePicturesGoOn)
{
    // Forty channels: more than any layout names, so there is no way to fold them into stereo.
    const int channels = 40, rate = 44100;
    const std::string sound = video_clips::TempPath("forty.wav");
    // 44100 * 4 / 5 = 35280 frames, the same 0.8 s as the pictures.
    testsounds::WriteFile(sound, testsounds::WavBytes(testsounds::Tone(rate * 4 / 5, rate, channels), rate, channels));
    const std::string clip = video_clips::MuxWithPictures("forty.avi", sound, 0.8);
    ASSERT_FALSE(clip.empty());
    const PlayedThrough played = PlayWithSound(clip, 12);
    // The sound is given up once for the whole clip, not once for each packet that fails.
    EXPECT_EQ(played.soundDrops, 1);
    EXPECT_NE(played.dropReason.find("40 channels"), std::string::npos) << played.dropReason;
    EXPECT_EQ(played.completes, 1);
    EXPECT_EQ(played.colours.front(), 0);
    EXPECT_EQ(played.soundWritten, 0);
}

TEST(VideoDecoder, PicturesLargerThanTheLimitAreRefused)
{
    ClipRecipe recipe{"wide.nut", "rawvideo"};
    // Only the width is over the limit. Two rows and one frame per colour keep the raw clip small.
    recipe.width = VideoDecoder::kMaxPictureSide + 16;
    recipe.height = 2;
    recipe.framesPerColour = 1;
    const std::string clip = MakeClip(recipe);
    ASSERT_FALSE(clip.empty());
    VideoDecoder decoder;
    std::string err;
    EXPECT_FALSE(decoder.Open(clip, &err));
    EXPECT_NE(err.find("too large"), std::string::npos) << err;
}
