// The audio actions on the null audio output: their markup, summaries and rows, what they play into which
// group, cross-faded and replaced music, fading out, replaced vocals, overlapping effects, and missing assets.
#include "ActionFixtures.h"
#include "engine/audio/AudioTestFixture.h"
#include "support/LogCapture.h"

#include "engine/assets/hcAssetDependencySet.h"
#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/properties/hcProperty.h"
#include "engine/core/properties/hcPropertySet.h"
#include "story/actions/tesActAudio.h"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// About 0.354: the tone peaks at 0.5, and centre panning gives each side 1/sqrt(2) of a mono
// signal.
const float kTonePeak = 0.5f * 0.70710677f; // the test tone's level, mono panned to the centre

// Plays real tones from a small asset library through the audio actions. Run with a string
// executes an action, while the inherited Run with a number lets that many seconds of audio pass;
// the using declaration is needed because the string overload would otherwise hide it. Streams are
// looked up by the order in which they were started, and a stopped stream keeps its number.
class AudioActions : public AudioTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the folder and the tone files used below come from it.
        AudioTest::SetUp();
        RegisterBuiltInResourceKinds();
        RegisterResourceKind("Audio", &tesAudio::Create, true);
        // Dropping the manager makes the Get() below start with a new one, so definitions from an
        // earlier test cannot answer for a name.
        hcAssetManager::Destroy();
        const fs::path root = fs::path(dir.File("root"));
        fs::create_directories(root);
        hcAssetManager::Get()->SetRootFolder(root.string());
        hcXML library("Resources");
        // The first entry spells out std::pair so that the list's type can be deduced; the other
        // entries convert to it. The 20 second tones outlast a whole cross-fade, while "short"
        // ends by itself within a test.
        for (const auto& [name, seconds] : {std::pair{"first", 20.0}, {"second", 20.0}, {"v1", 3.0}, {"v2", 3.0},
                                            {"s1", 3.0}, {"s2", 3.0}, {"short", 0.5}}) {
            fs::copy_file(Tone(std::string(name) + ".wav", seconds), root / (std::string(name) + ".wav"));
            library.AddChild("Audio");
            library.SetString("name", name);
            library.SetString("source", std::string(name) + ".wav");
            // Steps back to the root, so that the next Audio element becomes a sibling and not a
            // child of this one.
            library.Leave();
        }
        hcAssetManager::Get()->AddDefinitions(&library, "", true, 0, 0);
    }

    void TearDown() override
    {
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }

    // Reads the action from its element and runs it as the runner runs an action that does not wait.
    void Run(const std::string& element)
    {
        auto action = ReadAction(element);
        ASSERT_NE(action, nullptr) << element;
        // Nothing here updates the action after Execute, so only an action that does not wait can
        // be run this way.
        ASSERT_EQ(action->GetWaitKind(), 0);
        action->Execute();
    }
    using AudioTest::Run;
};

} // namespace

TEST(AudioActionMarkup, DefaultsRangesAndWhatIsWrittenBack)
{
    // Attributes left out come back with their defaults. Out-of-range values are clamped, so
    // volume 7 becomes 1 and balance -3 becomes -1, and a volume of "nan" leaves the default 1.
    // Attributes an action does not have are dropped: loop on a vocal and fade on stopvocal.
    const struct
    {
        const char* element;
        const char* written;
    } cases[] = {
        {R"(<Action type="playbgm" name="theme"/>)",
         R"(<Action type="playbgm" name="theme" volume="1" loop="true" fade="true" />)"},
        {R"(<Action type="playbgm" name="theme" volume="0.25" loop="false" fade="false"/>)",
         R"(<Action type="playbgm" name="theme" volume="0.25" loop="false" fade="false" />)"},
        {R"(<Action type="playsnd" name="s"/>)",
         R"(<Action type="playsnd" name="s" volume="1" loop="false" balance="0" />)"},
        {R"(<Action type="playsnd" name="s" volume="7" balance="-3" loop="true"/>)",
         R"(<Action type="playsnd" name="s" volume="1" loop="true" balance="-1" />)"},
        {R"(<Action type="playvocal" name="v" volume="nan" balance="0.5" loop="true"/>)",
         R"(<Action type="playvocal" name="v" volume="1" balance="0.5" />)"},
        {R"(<Action type="stopbgm"/>)", R"(<Action type="stopbgm" fade="0" />)"},
        {R"(<Action type="stopbgm" fade="2.5"/>)", R"(<Action type="stopbgm" fade="2.5" />)"},
        {R"(<Action type="stopvocal" fade="2"/>)", R"(<Action type="stopvocal" />)"},
        {R"(<Action type="stopsnd"/>)", R"(<Action type="stopsnd" />)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto action = ReadAction(c.element);
        ASSERT_NE(action, nullptr);
        // The whole string is compared, so the order of the attributes and the number format, "1"
        // and not "1.0", are fixed too.
        EXPECT_EQ(WriteAction(*action), c.written);
        EXPECT_EQ(action->GetWaitKind(), 0);
        EXPECT_TRUE(action->IsAllowedOnScreens());
    }
}

TEST(AudioActionMarkup, SummariesDependenciesAndRows)
{
    // A play action without a name ends its summary in "...", and with one it wraps the name in
    // icon and link marks. The stop actions give an empty summary.
    const struct
    {
        const char* element;
        const char* summary;
        const char* rows; // row names after the title, joined by "|"
    } cases[] = {
        {R"(<Action type="playbgm"/>)", "Play BGM ...", "Audio asset|Volume|Looping|Crossfade"},
        {R"(<Action type="playbgm" name="Theme"/>)", "Play #ICON:playbgm##LINE[Theme]#END",
         "Audio asset|Volume|Looping|Crossfade"},
        {R"(<Action type="playsnd"/>)", "Play sound ...", "Audio asset|Volume|Balance|Looping"},
        {R"(<Action type="playsnd" name="Bang"/>)", "Play #ICON:playsnd##LINE[Bang]#END",
         "Audio asset|Volume|Balance|Looping"},
        {R"(<Action type="playvocal"/>)", "Play vocal ...", "Audio asset|Volume|Balance"},
        {R"(<Action type="playvocal" name="Hi"/>)", "Play #ICON:playvocal##LINE[Hi]#END", "Audio asset|Volume|Balance"},
        {R"(<Action type="stopbgm" fade="1"/>)", "", "Fade time (sec)"},
        {R"(<Action type="stopvocal"/>)", "", ""},
        {R"(<Action type="stopsnd"/>)", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        auto action = ReadAction(c.element);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->GetSummary(), c.summary);

        hcPropertySet set;
        action->FillPropertySet(&set);
        ASSERT_GE(set.GetCount(), 1u);
        EXPECT_EQ(set.GetAt(0)->GetName(), "[Action] " + action->GetDisplayName());
        std::string rows;
        // Starts at 1 to skip the title row and puts the separator before each row but the first.
        // An action with only a title therefore gives an empty string.
        for (uint32_t i = 1; i < set.GetCount(); ++i) rows += (i > 1 ? "|" : "") + set.GetAt(i)->GetName();
        EXPECT_EQ(rows, c.rows);
    }

    auto named = ReadAction(R"(<Action type="playvocal" name="Hi"/>)");
    hcAssetDependencySet dependencies;
    named->CollectDependencies(dependencies);
    // Must stop the test on a mismatch, because begin() is dereferenced next.
    ASSERT_EQ(dependencies.GetAssets().size(), 1u);
    EXPECT_EQ(dependencies.GetAssets().begin()->second.kind, "Audio");
    EXPECT_EQ(dependencies.GetAssets().begin()->second.name, "Hi");
    // An action without a name adds no entry at all, rather than one with an empty name.
    auto unnamed = ReadAction(R"(<Action type="playbgm"/>)");
    hcAssetDependencySet none;
    unnamed->CollectDependencies(none);
    EXPECT_TRUE(none.GetAssets().empty());
}

TEST_F(AudioActions, AMissingOrUnnamedAssetIsReportedAndNothingPlays)
{
    // Three ways to have no asset: an empty name, a name the library does not know, and no
    // attribute. The reason logged is the same; only the display name in brackets differs.
    const struct
    {
        const char* element;
        const char* line;
    } cases[] = {
        {R"(<Action type="playbgm" name=""/>)", "Error: Action failed (Play BGM): Audio asset missing or undefined"},
        {R"(<Action type="playsnd" name="nowhere"/>)",
         "Error: Action failed (Play sound effect): Audio asset missing or undefined"},
        {R"(<Action type="playvocal"/>)", "Error: Action failed (Play vocal): Audio asset missing or undefined"},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the count of 1 from including lines of the case
        // before.
        LogCapture log;
        Run(c.element);
        EXPECT_EQ(log.Count(c.line), 1) << c.element;
    }
    // Not even the first stream exists, so none of the three actions got as far as starting one.
    EXPECT_EQ(Stream(0), nullptr);
    EXPECT_FALSE(manager->GetMusicState().playing);
}

TEST_F(AudioActions, CrossFadedMusicSoundsBothStreamsForFourSeconds)
{
    Run(R"(<Action type="playbgm" name="first"/>)");
    // There was no music to fade from, so the first track is at full level after one second
    // although fade is on by default.
    Run(1.0);
    EXPECT_NEAR(RecentPeak(0.5), kTonePeak, 0.01f);
    Run(R"(<Action type="playbgm" name="second" volume="0.8"/>)");
    hcAudioStreamBase* old = Stream(0);
    hcAudioStreamBase* fresh = Stream(1);
    ASSERT_NE(old, nullptr);
    ASSERT_NE(fresh, nullptr);
    // Halfway through the four seconds the old stream has gone from 1 to 0.5, and the new one has
    // reached half of its own target: 0.8 * 0.5 = 0.4.
    Run(2.0);
    EXPECT_TRUE(old->IsPlaying());
    EXPECT_TRUE(fresh->IsPlaying());
    EXPECT_NEAR(old->GetVolume(), 0.5f, 0.02f);
    EXPECT_NEAR(fresh->GetVolume(), 0.4f, 0.02f);
    // 2.0 + 1.9 = 3.9 seconds, just before the end of the fade; the next step reaches 4.1, just
    // after it.
    Run(1.9);
    EXPECT_TRUE(old->IsPlaying());
    Run(0.2);
    EXPECT_FALSE(old->IsPlaying());
    EXPECT_TRUE(fresh->IsPlaying());
    EXPECT_FLOAT_EQ(fresh->GetVolume(), 0.8f);
    EXPECT_EQ(manager->GetMusicState().assetName, "second");
    EXPECT_TRUE(manager->GetMusicState().loop);
}

TEST_F(AudioActions, MusicWithoutCrossFadeOrAfterTheOldOneEndedStartsAtItsVolume)
{
    Run(R"(<Action type="playbgm" name="first"/>)");
    Run(0.5);
    Run(R"(<Action type="playbgm" name="second" fade="false"/>)");
    // No time has passed since the action ran, so the old stream was cut and the new one began at
    // full volume.
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_FLOAT_EQ(Stream(1)->GetVolume(), 1.0f);

    // The tone lasts 0.5 seconds and does not loop, so after one second it has ended by itself.
    // The next track asks for a cross-fade, but with nothing sounding it starts at full volume.
    Run(R"(<Action type="playbgm" name="short" loop="false" fade="false"/>)");
    Run(1.0);
    ASSERT_FALSE(Stream(2)->IsPlaying());
    Run(R"(<Action type="playbgm" name="first"/>)");
    EXPECT_FALSE(Stream(3)->IsFading());
    EXPECT_FLOAT_EQ(Stream(3)->GetVolume(), 1.0f);
}

TEST_F(AudioActions, StoppingMusicFadesOverItsTimeOrStopsAtOnce)
{
    Run(R"(<Action type="playbgm" name="first"/>)");
    Run(0.5);
    Run(R"(<Action type="stopbgm" fade="2"/>)");
    // The music state says stopped as soon as the fade begins, while the stream itself still
    // sounds for two seconds.
    EXPECT_FALSE(manager->GetMusicState().playing);
    Run(1.0);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    // One of two seconds has passed, so the level is half: about 0.177. The window is short
    // because the level keeps falling; over 0.05 seconds it changes by only about 0.009, inside
    // the tolerance.
    EXPECT_NEAR(RecentPeak(0.05), kTonePeak * 0.5f, 0.02f);
    Run(1.1);
    EXPECT_FALSE(Stream(0)->IsPlaying());
    // Lets more than the 0.1 second window pass after the stream's end, so that no tail of the
    // fade is measured.
    Run(0.2);
    EXPECT_EQ(RecentPeak(0.1), 0.0f);

    Run(R"(<Action type="playbgm" name="first" fade="false"/>)");
    Run(R"(<Action type="playbgm" name="second"/>)"); // cross-fading: two streams in the music group
    // A stop with no fade time must end both halves of a running cross-fade, not only the newer
    // stream.
    Run(R"(<Action type="stopbgm" fade="0"/>)");
    EXPECT_FALSE(Stream(1)->IsPlaying());
    EXPECT_FALSE(Stream(2)->IsPlaying());
    EXPECT_FALSE(manager->GetMusicState().playing);
}

TEST_F(AudioActions, VocalsReplaceEachOtherWhileEffectsOverlapAndEachGroupStopsAlone)
{
    Run(R"(<Action type="playvocal" name="v1"/>)");
    Run(0.2);
    Run(R"(<Action type="playvocal" name="v2" balance="0.5"/>)");
    // The first vocal is 3 seconds long and only 0.2 have passed, so it was stopped by the second
    // one and did not run out.
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_TRUE(Stream(1)->IsPlaying());

    Run(R"(<Action type="playsnd" name="s1"/>)");
    // This effect loops, so it can fall silent below only because stopsnd ends it.
    Run(R"(<Action type="playsnd" name="s2" loop="true"/>)");
    Run(0.2);
    EXPECT_TRUE(Stream(2)->IsPlaying());
    EXPECT_TRUE(Stream(3)->IsPlaying());

    // The second vocal still has most of its 3 seconds left, so its end comes from this action,
    // while the effects play on.
    Run(R"(<Action type="stopvocal"/>)");
    EXPECT_FALSE(Stream(1)->IsPlaying());
    EXPECT_TRUE(Stream(2)->IsPlaying());
    Run(R"(<Action type="stopsnd"/>)");
    EXPECT_FALSE(Stream(2)->IsPlaying());
    EXPECT_FALSE(Stream(3)->IsPlaying());
    Run(0.2);
    EXPECT_EQ(RecentPeak(0.1), 0.0f);
}
