// Playing audio resources through the manager on the null output: lengths, loops, groups, fades, the music
// cross-fade, vocal replacement, the music state and the periodic release of finished streams.
#include "AudioTestFixture.h"

namespace {

// The product is about 0.354, so the 0.01 tolerance used with it allows an error of roughly 3
// percent. The two stereo tones in these tests are checked only for silence or for still playing,
// not against this level.
const float kTonePeak = 0.5f * 0.70710677f; // the test tone's level, mono panned to the centre

} // namespace

TEST_F(AudioTest, ASoundPlaysForItsLengthAndEndsOnce)
{
    FakeAudio click("click", Tone("click.wav", 1.0));
    EXPECT_TRUE(manager->Play(&click, tesAudioManager::kEffects, 1.0f, 0.0f, 0));
    // Stream ids count up from 0 in the order of the Play calls, because the fixture sets up a new
    // device for each test. The tests below rely on this to name their streams.
    hcAudioStreamBase* stream = Stream(0);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsPlaying());
    Run(0.9);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_NEAR(RecentPeak(0.1), kTonePeak, 0.01f);
    Run(0.2);
    EXPECT_FALSE(stream->IsPlaying());
    // After 1.1 seconds the window covers 1.01 to 1.10, just behind the end of the one-second
    // tone. A window of 0.1 or more would reach back to its last samples.
    EXPECT_EQ(RecentPeak(0.09), 0.0f);
}

TEST_F(AudioTest, LoopsKeepPlaying)
{
    FakeAudio song("song", Tone("song.wav", 0.5));
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    // Three seconds is six times the length of the tone, so both the playing flag and the peak at
    // the end depend on the loop bit.
    Run(3.0);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    EXPECT_NEAR(RecentPeak(0.2), kTonePeak, 0.01f);
    EXPECT_TRUE(manager->GetMusicState().playing);
    EXPECT_TRUE(manager->GetMusicState().loop);
}

TEST_F(AudioTest, GroupVolumeAndPauseApply)
{
    FakeAudio a("a", Tone("a.wav", 2.0));
    manager->Play(&a, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    // The volume is set after Play, so the group has to pass it on to a stream that is already
    // running.
    manager->SetGroupVolume(tesAudioManager::kEffects, 0.5f);
    Run(0.2);
    EXPECT_NEAR(RecentPeak(0.1), kTonePeak * 0.5f, 0.01f);

    manager->GetGroup(tesAudioManager::kEffects)->SetPaused(true);
    // The pause is longer than the whole two-second tone. If paused time counted as played time,
    // the stream would be over before the group resumes.
    Run(5.0);
    EXPECT_EQ(RecentPeak(4.0), 0.0f);
    EXPECT_TRUE(Stream(0)->IsPlaying()) << "a paused sound keeps its place";
    manager->GetGroup(tesAudioManager::kEffects)->SetPaused(false);
    // With the 0.2 seconds heard before the pause this makes 1.9 of 2.0 seconds, so the sound must
    // still be playing. The next 0.2 seconds carry it past its end.
    Run(1.7);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    Run(0.2);
    EXPECT_FALSE(Stream(0)->IsPlaying());
}

TEST_F(AudioTest, FadesReachTheirTargetOnTime)
{
    FakeAudio a("a", Tone("a.wav", 10.0));
    FakeAudio b("b", Tone("b.wav", 10.0));
    manager->Play(&a, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    manager->Play(&b, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    hcAudioStreamBase* down = Stream(0);
    hcAudioStreamBase* level = Stream(1);
    down->FadeTo(0.05f, 2.0f);
    level->FadeTo(0.1f, 2.0f);
    Run(1.0);
    // The fade is linear in time: halfway from 1.0 to 0.05 the volume is 1.0 - 0.95 * 0.5 = 0.525.
    EXPECT_NEAR(down->GetVolume(), 0.525f, 1e-3);
    // The fades now stand at 1.95 of 2.0 seconds. The stream bound for 0.05 may end only when its
    // fade is complete, not earlier on the way down.
    Run(0.95);
    EXPECT_TRUE(down->IsPlaying());
    EXPECT_TRUE(down->IsFading());
    Run(0.1);
    EXPECT_FALSE(down->IsPlaying()) << "a fade down below 0.1 ends the sound";
    EXPECT_TRUE(level->IsPlaying());
    EXPECT_FALSE(level->IsFading());
    // A target of exactly 0.1 is not below the limit, so this stream goes on playing at its new
    // level.
    EXPECT_FLOAT_EQ(level->GetVolume(), 0.1f);
    // The extra 0.1 seconds move the 0.05-second window wholly past the end of the fades, so only
    // the remaining stream is measured, at about 0.035.
    Run(0.1);
    EXPECT_NEAR(RecentPeak(0.05), kTonePeak * 0.1f, 0.005f);
}

TEST_F(AudioTest, AFadeUpToAQuietLevelKeepsPlaying)
{
    FakeAudio a("a", Tone("a.wav", 10.0));
    manager->Play(&a, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    hcAudioStreamBase* stream = Stream(0);
    // Starting from silence makes this a fade upwards. Its target of 0.05 lies under the limit
    // that ends a downward fade, so the direction of the fade has to decide and not the target
    // alone.
    stream->SetVolume(0.0f);
    stream->FadeTo(0.05f, 1.0f);
    Run(1.5);
    EXPECT_TRUE(stream->IsPlaying());
    EXPECT_FLOAT_EQ(stream->GetVolume(), 0.05f);
}

TEST_F(AudioTest, MusicWithoutCrossFadeReplacesTheOldAtOnce)
{
    FakeAudio first("first", Tone("first.wav", 10.0));
    FakeAudio second("second", Tone("second.wav", 10.0));
    manager->Play(&first, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    Run(0.5);
    manager->Play(&second, tesAudioManager::kMusic, 0.8f, 0.0f, 0);
    // Nothing has run since the second Play, so the old music must have been stopped inside that
    // call.
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_EQ(manager->GetMusicStreamId(), 1);
    EXPECT_EQ(manager->GetMusicState().assetName, "second");
    EXPECT_FLOAT_EQ(manager->GetMusicState().volume, 0.8f);
    // The first music looped and the second was started with no flags, so the state has to come
    // from the latest Play and keep nothing of the earlier one.
    EXPECT_FALSE(manager->GetMusicState().loop);
}

TEST_F(AudioTest, TheMusicCrossFadeSwapsOverFourSeconds)
{
    FakeAudio first("first", Tone("first.wav", 20.0));
    FakeAudio second("second", Tone("second.wav", 20.0));
    manager->Play(&first, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    Run(1.0);
    manager->Play(&second, tesAudioManager::kMusic, 0.8f, 0.0f, tesAudioManager::kLoop | tesAudioManager::kCrossFade);
    hcAudioStreamBase* oldMusic = Stream(0);
    hcAudioStreamBase* newMusic = Stream(1);
    // The new music must be at zero as soon as Play returns, before any update has moved the fade.
    EXPECT_FLOAT_EQ(newMusic->GetVolume(), 0.0f);
    Run(2.0);
    // Two of the four seconds have passed: the old music has gone from 1.0 to 0.5 and the new one
    // from 0 to half of its own 0.8, which is 0.4.
    EXPECT_NEAR(oldMusic->GetVolume(), 0.5f, 1e-3);
    EXPECT_NEAR(newMusic->GetVolume(), 0.4f, 1e-3);
    EXPECT_TRUE(oldMusic->IsPlaying());
    // At 3.95 seconds the old music is down to about 0.0125, far below 0.1, and still counts as
    // playing because its fade has not finished. The next 0.1 seconds take it past the four-second
    // mark.
    Run(1.95);
    EXPECT_TRUE(oldMusic->IsPlaying());
    Run(0.1);
    EXPECT_FALSE(oldMusic->IsPlaying());
    EXPECT_TRUE(newMusic->IsPlaying());
    EXPECT_FLOAT_EQ(newMusic->GetVolume(), 0.8f);
    EXPECT_EQ(manager->GetMusicState().assetName, "second");
}

TEST_F(AudioTest, ACrossFadeStartsSilentInTheSameBlockAsThePlay)
{
    FakeAudio first("first", Tone("first.wav", 20.0));
    FakeAudio second("second", Tone("second.wav", 20.0, 2));
    manager->Play(&first, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    Run(0.5);
    // The first music is muted directly, and a short run lets the output move on before the
    // capture is cleared. Whatever is heard afterwards can come only from the second music.
    Stream(0)->SetVolume(0.0f);
    Run(0.1);
    output_->ClearCaptured();
    manager->Play(&second, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kCrossFade);
    // Only the output advances here and the registry is not updated, so the zero volume has to be
    // in place already when Play returns. A fade set up by the next update would let one loud
    // block through.
    output_->AdvanceFrames(platform::media::kBlockFrames);
    EXPECT_EQ(RecentPeak(0.02), 0.0f) << "no block at full volume before the fade-in";
}

TEST_F(AudioTest, ACrossFadeWithoutMusicStartsAtFullVolume)
{
    FakeAudio song("song", Tone("song.wav", 10.0));
    manager->Play(&song, tesAudioManager::kMusic, 0.7f, 0.0f, tesAudioManager::kCrossFade);
    // With no music to fade from, the cross-fade bit has no effect and the requested 0.7 applies
    // at once.
    EXPECT_FLOAT_EQ(Stream(0)->GetVolume(), 0.7f);
    EXPECT_FALSE(Stream(0)->IsFading());

    // A saved game's load stops the music group first and then replays with the cross-fade bit.
    manager->StopGroup(tesAudioManager::kMusic);
    EXPECT_FALSE(manager->GetMusicState().playing);
    manager->Play(&song, tesAudioManager::kMusic, 0.7f, 0.0f, tesAudioManager::kCrossFade | tesAudioManager::kLoop);
    // The stopped stream 0 has not been released yet, but it no longer plays. It must not count as
    // music to fade from, so stream 1 starts without a fade.
    EXPECT_FALSE(Stream(1)->IsFading());
    EXPECT_TRUE(manager->GetMusicState().playing);
}

TEST_F(AudioTest, StopMusicAtOnceOrFading)
{
    FakeAudio song("song", Tone("song.wav", 10.0));
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    // A fade time of zero stops the stream within the call, which is why no Run is needed before
    // the checks.
    manager->StopMusic(0.0f);
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_FALSE(manager->GetMusicState().playing);

    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    manager->StopMusic(2.0f);
    // The music state reports the end as soon as a fading stop is requested, although the stream
    // itself stays audible for two more seconds.
    EXPECT_FALSE(manager->GetMusicState().playing);
    Run(1.0);
    EXPECT_TRUE(Stream(1)->IsPlaying());
    // One of two seconds has passed, so the volume is half of 1.0. After 2.05 seconds in total the
    // fade is complete and the stream has ended.
    EXPECT_NEAR(Stream(1)->GetVolume(), 0.5f, 1e-3);
    Run(1.05);
    EXPECT_FALSE(Stream(1)->IsPlaying());
}

TEST_F(AudioTest, AnEndedMusicIsNotReportedAsPlaying)
{
    FakeAudio jingle("jingle", Tone("jingle.wav", 0.5));
    manager->Play(&jingle, tesAudioManager::kMusic, 1.0f, 0.0f, 0);
    EXPECT_TRUE(manager->GetMusicState().playing);
    Run(1.0);
    EXPECT_FALSE(manager->GetMusicState().playing) << "long before the minute's release";
    // The finished stream object still exists at this point. The music state must therefore ask
    // whether the stream plays, not whether it can be found.
    EXPECT_NE(Stream(0), nullptr);
}

TEST_F(AudioTest, ANewVocalStopsTheOldWhileEffectsOverlap)
{
    FakeAudio line1("line1", Tone("line1.wav", 5.0));
    FakeAudio line2("line2", Tone("line2.wav", 5.0));
    manager->Play(&line1, tesAudioManager::kVocal, 1.0f, 0.0f, 0);
    manager->Play(&line2, tesAudioManager::kVocal, 1.0f, 0.0f, 0);
    // The vocal group holds one voice at a time, so the second line silences the first inside
    // Play, without any flag.
    EXPECT_FALSE(Stream(0)->IsPlaying());
    EXPECT_TRUE(Stream(1)->IsPlaying());
    EXPECT_EQ(manager->GetVocalStreamId(), 1);

    // The same two resources are played again in another group. Each Play makes its own stream, so
    // these get ids 2 and 3 and leave each other running.
    manager->Play(&line1, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    manager->Play(&line2, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    EXPECT_TRUE(Stream(2)->IsPlaying());
    EXPECT_TRUE(Stream(3)->IsPlaying());
}

TEST_F(AudioTest, ManyEffectsNeverCutOffTheMusic)
{
    FakeAudio song("song", Tone("song.wav", 1.0));
    FakeAudio hover("hover", Tone("hover.wav", 30.0));
    // The music is started first and so is the oldest stream of all. If voices were taken by age
    // alone, it would be the first to go.
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    // Together with the music these make 81 streams, more than the voice limit. Each effect lasts
    // 30 seconds, so after 0.1 seconds none can have ended by itself.
    for (int i = 0; i < 80; ++i)
        manager->Play(&hover, tesAudioManager::kEffects, 0.1f, 0.0f, 0);
    Run(0.1);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    int playing = 0;
    // Id 0 is the music, so the effects are 1 to 80. Effects that lost their voice can still be
    // found as streams and merely report that they are not playing.
    for (int id = 1; id <= 80; ++id)
        playing += Stream(id)->IsPlaying() ? 1 : 0;
    // One voice of the limit belongs to the music, and the effects share the rest.
    EXPECT_EQ(playing, int(tesMixerDevice::kVoiceLimit) - 1) << "the oldest effects gave way";
    EXPECT_FALSE(Stream(1)->IsPlaying());
    EXPECT_TRUE(Stream(80)->IsPlaying());
}

TEST_F(AudioTest, FinishedStreamsAreReleasedAfterAMinuteOfFrameTime)
{
    FakeAudio click("click", Tone("click.wav", 0.2));
    FakeAudio song("song", Tone("song.wav", 1.0));
    manager->Play(&click, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    registry->Update(0.0f); // the first update counts nothing
    // These are 119 frames of 500 ms, which bring the count to 59,500 ms.
    Run(59.5, 0.5);
    // A stall of 1.5 seconds between two frames counts nothing either.
    clock.Advance(1500);
    registry->Update(0.0f);
    // One more frame makes exactly 60,000 ms, and the release needs more than that. Had the stall
    // been counted, the total would be 61,500 ms and the click would be gone already.
    Run(0.5, 0.5);
    EXPECT_NE(Stream(0), nullptr) << "60,000 ms counted, not more";
    // At 60,500 ms the release runs. It removes the click, which ended after 0.2 seconds, and
    // keeps the looping song.
    Run(0.5, 0.5);
    EXPECT_EQ(Stream(0), nullptr);
    EXPECT_NE(Stream(1), nullptr) << "a playing stream stays";
}

TEST_F(AudioTest, ReleasingAllOrOnlyFinishedStreams)
{
    FakeAudio click("click", Tone("click.wav", 0.2));
    FakeAudio song("song", Tone("song.wav", 1.0));
    manager->Play(&click, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    Run(0.5);
    // With true only finished streams go: the click has ended after 0.2 seconds, while the looping
    // song stays.
    registry->ReleaseStreams(true);
    EXPECT_EQ(Stream(0), nullptr);
    EXPECT_NE(Stream(1), nullptr);
    registry->StopAll();
    // StopAll ends playback but deletes nothing, so the stream can still be looked up here.
    EXPECT_FALSE(Stream(1)->IsPlaying());
    manager->Play(&song, tesAudioManager::kMusic, 1.0f, 0.0f, tesAudioManager::kLoop);
    // With false every stream is deleted, including the song that was started just before.
    registry->ReleaseStreams(false);
    EXPECT_EQ(device->GetStreamCount(), 0u);
}

TEST_F(AudioTest, PackedSoundsPlayFromMemoryAndTheirBlockIsFreedWithTheStream)
{
    // The count is taken after the set-up, so blocks that the audio set-up itself may hold do not
    // disturb the comparison.
    const size_t before = DebugAllocLiveCount();
    FakeAudio packed("packed", testsounds::ReadFile(Tone("p.wav", 0.3)), "Assets\\Audio\\p.wav");
    manager->Play(&packed, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    // The package entry is read and closed once each within Play. Playback afterwards depends only
    // on the block that was copied out.
    EXPECT_EQ(packed.opened, 1);
    EXPECT_EQ(packed.closed, 1);
    ASSERT_NE(Stream(0), nullptr);
    Run(0.5);
    EXPECT_FALSE(Stream(0)->IsPlaying());
    // The window covers the whole half second. The tone lasts only 0.3 seconds, so a shorter
    // window could fall into the silence after it.
    EXPECT_NEAR(RecentPeak(0.5), kTonePeak, 0.01f);
    EXPECT_EQ(DebugAllocLiveCount(), before + 1) << "the stream keeps its block until it is deleted";
    registry->ReleaseStreams(true);
    EXPECT_EQ(DebugAllocLiveCount(), before);
}

TEST_F(AudioTest, PackedRawDataUsesTheRawFormat)
{
    // The ending .RAW, here in capitals, selects the format. Played at 44,100 frames a second in
    // stereo the data lasts one second; at 48,000 it would end after about 0.92 seconds and fail
    // the first check, and as mono it would outlast the second.
    FakeAudio raw("raw", testsounds::RawBytes(testsounds::Tone(44100, 44100, 2)), "Assets\\Audio\\tone.RAW");
    manager->Play(&raw, tesAudioManager::kEffects, 1.0f, 0.0f, 0);
    ASSERT_NE(Stream(0), nullptr);
    Run(0.95);
    EXPECT_TRUE(Stream(0)->IsPlaying());
    Run(0.1);
    EXPECT_FALSE(Stream(0)->IsPlaying());
}

TEST_F(AudioTest, BadAudioIsLoggedAndNothingPlays)
{
    const size_t before = DebugAllocLiveCount();
    testsounds::WriteFile(dir.File("empty.wav"), {});
    testsounds::WriteFile(dir.File("text.wav"), std::vector<uint8_t>(300, 'x'));
    for (const std::string& path : {dir.File("missing.ogg"), dir.File("empty.wav"), dir.File("text.wav")}) {
        FakeAudio bad("bad", path);
        EXPECT_FALSE(manager->Play(&bad, tesAudioManager::kEffects, 1.0f, 0.0f, 0)) << path;
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The reason in the brackets is left open.
        EXPECT_EQ(hcDebug::Get()->GetLastMessage().rfind("Failed to load audio stream '" + path + "' (", 0), 0u)
            << hcDebug::Get()->GetLastMessage();
    }
    // This resource has packed bytes and no path, so the failure is reported for a buffer and
    // names no file.
    FakeAudio notAudio("notaudio", std::vector<uint8_t>(300, 'x'));
    EXPECT_FALSE(manager->Play(&notAudio, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    EXPECT_EQ(hcDebug::Get()->GetLastMessage().rfind("Failed to load audio stream buffer (", 0), 0u);
    // Reading an empty entry succeeds with a null block and length 0, so Play has to refuse it on
    // its own account.
    FakeAudio empty("empty", std::vector<uint8_t>{});
    EXPECT_FALSE(manager->Play(&empty, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    FakeAudio unreadable("unreadable", testsounds::ReadFile(Tone("u.wav", 0.3)));
    unreadable.failRead = true;
    const std::string lastLog = hcDebug::Get()->GetLastMessage();
    EXPECT_FALSE(manager->Play(&unreadable, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), lastLog) << "an unreadable package entry plays nothing silently";

    EXPECT_EQ(device->GetStreamCount(), 0u);
    // The resource that was not audio had its block allocated before the refusal, so the count
    // returns to its start only if the refusing code frees that block.
    EXPECT_EQ(DebugAllocLiveCount(), before) << "blocks of refused sounds are freed";
    EXPECT_FALSE(manager->GetMusicState().playing);
    // Updates have to keep working when every Play was refused and no stream exists.
    Run(0.5);
}

TEST(AudioDevice, SupportedExtensionsIgnoreCase)
{
    tesMixerDevice device(std::make_unique<platform::media::NullAudioOutput>());
    // Extensions are given without their dot. A null pointer counts as unsupported and does not
    // crash the query.
    EXPECT_TRUE(device.IsSupportedExtension("MP3"));
    EXPECT_TRUE(device.IsSupportedExtension("xm"));
    EXPECT_FALSE(device.IsSupportedExtension("flac"));
    EXPECT_FALSE(device.IsSupportedExtension(nullptr));
}

TEST(AudioDevice, StreamsNeedAnInitialisedDevice)
{
    tesMixerDevice device(std::make_unique<platform::media::NullAudioOutput>());
    hcAudioStreamBase* stream = nullptr;
    // The device has been constructed but not initialised, so the call returns -1 and logs the
    // reason.
    EXPECT_EQ(device.CreateStream("x.wav", &stream), -1);
    EXPECT_EQ(hcDebug::Get()->GetLastMessage(), "Can't load sound. FMOD is not initialized.");
}

TEST(AudioRegistry, RegistersOneDevicePerBackEndName)
{
    hcAudioDeviceRegistry* registry = hcAudioDeviceRegistry::Get();
    auto* first = new tesMixerDevice(std::make_unique<platform::media::NullAudioOutput>());
    // Both devices answer to the name "Mixer", so the second is refused. It can live on the stack
    // because the registry does not take it, whereas the test hands over the first and never
    // deletes it.
    tesMixerDevice second(std::make_unique<platform::media::NullAudioOutput>());
    EXPECT_FALSE(registry->Register(nullptr));
    EXPECT_TRUE(registry->Register(first));
    EXPECT_FALSE(registry->Register(&second));
    EXPECT_EQ(registry->GetFirstDevice(), first);
    EXPECT_EQ(registry->FindDevice("Mixer"), first);
    EXPECT_TRUE(registry->Unregister("Mixer"));
    EXPECT_FALSE(registry->Unregister("Mixer"));
    EXPECT_EQ(registry->GetFirstDevice(), nullptr);
    // The registry is a singleton. Destroying it here keeps later tests from starting with what
    // this one left behind.
    hcAudioDeviceRegistry::Destroy();
}

TEST(AudioSetUp, WithoutASoundCardTheNullOutputPlaysSilently)
{
    // SDL reads its driver from this variable, so an unknown name makes opening a sound device
    // fail on any machine.
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SetUpAudio();
    auto* device = static_cast<tesMixerDevice*>(hcAudioDeviceRegistry::Get()->GetFirstDevice());
    ASSERT_NE(device, nullptr);
    // An output that does not run in real time shows that the set-up fell back to the null output.
    EXPECT_FALSE(device->GetOutput()->Realtime());
    EXPECT_EQ(hcDebug::Get()->GetLastMessage().rfind("No sound output (", 0), 0u) << hcDebug::Get()->GetLastMessage();
    for (int index = 0; index < tesAudioManager::kGroupCount; ++index)
        EXPECT_NE(tesAudioManager::Get()->GetGroup(index), nullptr);
    EXPECT_EQ(tesAudioManager::Get()->GetGroup(2)->GetName(), "vocal");
    tesAudioManager::Destroy();
    hcAudioDeviceRegistry::Destroy();
    unsetenv("SDL_AUDIODRIVER");
}

// On a device that opens sounds aside a play starts at once; the sound is heard once opened, and a file that
// turns out not to be sound is logged on the thread that plays and ends the music.
TEST_F(AudioTest, SoundsOpenedAsideStartAtOnceAndReportBadFilesLater)
{
    device->SetOpensAside(true);
    FakeAudio theme("theme", Tone("theme.wav", 0.5));
    // Play reports success and the music state follows at once, before the file has been opened.
    EXPECT_TRUE(manager->Play(&theme, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    EXPECT_TRUE(manager->GetMusicState().playing);
    Run(0.3);
    EXPECT_NEAR(RecentPeak(0.1), kTonePeak, 0.01f);
    Run(0.3);
    EXPECT_FALSE(manager->GetMusicState().playing);

    testsounds::WriteFile(dir.File("text.wav"), std::vector<uint8_t>(300, 'x'));
    FakeAudio bad("bad", dir.File("text.wav"));
    // The same kind of file makes Play return false on a device that opens sounds directly. Here
    // the content is not known yet, so Play accepts it and the failure shows up during the
    // following run.
    EXPECT_TRUE(manager->Play(&bad, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    Run(0.1);
    EXPECT_EQ(hcDebug::Get()->GetLastMessage().rfind("Failed to load audio stream '" + dir.File("text.wav") + "' (", 0), 0u)
        << hcDebug::Get()->GetLastMessage();
    EXPECT_FALSE(manager->GetMusicState().playing);

    // Nothing to read still fails at once.
    FakeAudio missing("missing", dir.File("missing.ogg"));
    // A missing file and an empty package entry are noticed without decoding anything, so Play can
    // still refuse them itself.
    EXPECT_FALSE(manager->Play(&missing, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
    FakeAudio empty("empty", std::vector<uint8_t>{});
    EXPECT_FALSE(manager->Play(&empty, tesAudioManager::kMusic, 1.0f, 0.0f, 0));
}
