// Decoding sounds from files and memory into the mixer's format, and refusing what is not sound.
#include "platform/media/AudioSource.h"
#include "platform/media/FfmpegAudioSource.h"
#include "platform/media/FfmpegLibrary.h"
#include "platform/media/TestSounds.h"
#include "platform/media/WavAudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace platform::media;
using namespace testsounds;

namespace {

// Builds or encodes short sounds, opens them by path or from bytes, reads them to the end and
// checks length, level or exact samples. ReadAll yields interleaved stereo at 48000 frames a
// second whatever the source holds, so a frame is two floats and a mono sound appears on both
// sides. Lengths are exact where no rate conversion or lossy codec is involved and have a
// tolerance elsewhere. Plain WAV is also opened through OpenPlainWav, to tell that reader's
// results from those of FfmpegAudioSource.
size_t Frames(const std::vector<float>& samples)
{
    return samples.size() / 2;
}

// The largest absolute value over both channels. An empty vector gives 0, the same as silence, so
// a test that needs sound must ask for a peak above 0.
float Peak(const std::vector<float>& samples)
{
    float peak = 0.0f;
    for (float s : samples)
        peak = std::max(peak, std::fabs(s));
    return peak;
}

// A WAV of `frames` copies of one encoded frame, with the format tag (0xFFFE: extensible, carrying PCM or
// float by the bit count).
std::vector<uint8_t> OneFrameWav(uint16_t tag, int bits, int channels, const std::vector<uint8_t>& frame, int frames)
{
    const bool extensible = tag == 0xFFFE;
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    const uint32_t dataBytes = uint32_t(frame.size()) * uint32_t(frames);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 8 + 16 for the fmt chunk and 8 for
    // the data header make 36. The extensible fmt body has 40 bytes instead of 16, hence 60.
    Put32(out, (extensible ? 60 : 36) + dataBytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(out, extensible ? 40 : 16);
    Put16(out, tag);
    Put16(out, uint16_t(channels));
    Put32(out, 48000);
    // Bytes per second. The frame must hold one sample for each channel, since its size also
    // serves as the block alignment: 24-bit stereo has 6 bytes, so 288000.
    Put32(out, 48000u * uint32_t(frame.size()));
    Put16(out, uint16_t(frame.size()));
    Put16(out, uint16_t(bits));
    if (extensible) {
        // The extension is 22 bytes long: 2 for the valid bits, 4 for the speaker mask and 16 for
        // the sub-format, of which the first two carry the format tag.
        Put16(out, 22);
        Put16(out, uint16_t(bits));
        // Speaker mask: 4 is front centre for mono, 3 is front left plus front right.
        Put32(out, channels == 1 ? 4 : 3);
        Put16(out, 1); // the sub-format: PCM
        out.insert(out.end(), 14, 0);
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    Put32(out, dataBytes);
    for (int i = 0; i < frames; ++i)
        out.insert(out.end(), frame.begin(), frame.end());
    return out;
}

// One stereo frame of 32-bit floats. The bytes are copied as they lie in memory, which is the
// order WAV wants on a little-endian machine.
std::vector<uint8_t> FloatBytes(float a, float b)
{
    std::vector<uint8_t> out(8);
    std::memcpy(out.data(), &a, 4);
    std::memcpy(out.data() + 4, &b, 4);
    return out;
}

} // namespace

TEST(AudioDecode, WavFromFileAndMemoryHaveTheExactLength)
{
    TempDir dir;
    const std::string path = WriteToneWav(dir, "tone.wav", 1.0, 48000, 1);
    std::string err;
    auto fromFile = OpenAudio(path, &err);
    ASSERT_TRUE(fromFile) << err;
    EXPECT_TRUE(fromFile->IsMono());
    const auto fileSamples = ReadAll(*fromFile);
    // The tone is already at 48000 Hz, so no resampler can add or drop frames and the count must
    // match exactly.
    EXPECT_EQ(Frames(fileSamples), 48000u);
    EXPECT_NEAR(Peak(fileSamples), 0.5f, 0.01f);

    auto fromMemory = OpenAudio(ToAudioBytes(ReadFile(path)), "", &err);
    ASSERT_TRUE(fromMemory) << err;
    EXPECT_EQ(ReadAll(*fromMemory), fileSamples);
}

TEST(AudioDecode, OtherRatesAreResampled)
{
    TempDir dir;
    const std::string path = WriteToneWav(dir, "tone.wav", 0.5, 22050, 2);
    std::string err;
    auto source = OpenAudio(path, &err);
    ASSERT_TRUE(source) << err;
    EXPECT_FALSE(source->IsMono());
    // Half a second is 11025 frames at 22050 Hz and 24000 at 48000 Hz. The margin is for what a
    // resampler gains or loses at the ends.
    EXPECT_NEAR(double(Frames(ReadAll(*source))), 24000.0, 64.0);
}

TEST(AudioDecode, CompressedFormatsDecodeWithTheirLength)
{
    TempDir dir;
    for (const char* name : {"tone.ogg", "tone.mp3", "tone.mp2", "tone.wma"}) {
        const std::string path = EncodeTone(dir, name, 1.0);
        ASSERT_FALSE(path.empty()) << name;
        std::string err;
        auto source = OpenAudio(ToAudioBytes(ReadFile(path)), "", &err);
        ASSERT_TRUE(source) << name << ": " << err;
        // Encoders add a little padding; a wrong rate or codec would be far off.
        EXPECT_NEAR(double(Frames(ReadAll(*source))), 48000.0, 3000.0) << name;
    }
}

TEST(AudioDecode, RawDataIsReadAsStereo16BitAt44100)
{
    TempDir dir;
    const auto bytes = RawBytes(Tone(44100, 44100, 2));
    // The data has no header, so the format can come from nothing but the name. The capital
    // letters here and the leading dot in the memory case below must both be understood.
    const std::string path = dir.File("tone.RAW");
    WriteFile(path, bytes);
    std::string err;
    auto fromFile = OpenAudio(path, &err);
    ASSERT_TRUE(fromFile) << err;
    EXPECT_NEAR(double(Frames(ReadAll(*fromFile))), 48000.0, 64.0);

    auto fromMemory = OpenAudio(ToAudioBytes(bytes), ".raw", &err);
    ASSERT_TRUE(fromMemory) << err;
    const auto samples = ReadAll(*fromMemory);
    EXPECT_NEAR(double(Frames(samples)), 48000.0, 64.0);
    EXPECT_NEAR(Peak(samples), 0.5f, 0.02f);
}

TEST(AudioDecode, RewindRestartsAtTheFirstSample)
{
    TempDir dir;
    for (const char* name : {"tone.ogg", "tone.mp3", "tone.wav"}) {
        const std::string path = EncodeTone(dir, name, 0.5);
        ASSERT_FALSE(path.empty());
        std::string err;
        auto source = OpenAudio(ToAudioBytes(ReadFile(path)), "", &err);
        ASSERT_TRUE(source) << err;
        const auto first = ReadAll(*source);
        // The first rewind starts from the end of the sound, the second from the end of a replay.
        // Exact equality shows that no decoder or resampler state survives, as leftovers would
        // shift or alter the first samples.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(source->Rewind());
            EXPECT_EQ(ReadAll(*source), first) << name;
        }
    }
}

TEST(AudioDecode, BadInputIsRefusedWithAReason)
{
    TempDir dir;
    WriteFile(dir.File("empty.wav"), {});
    WriteFile(dir.File("text.ogg"), std::vector<uint8_t>(400, 'x'));
    const std::vector<std::string> paths = {dir.File("missing.wav"), dir.File("empty.wav"), dir.File("text.ogg")};
    for (const std::string& path : paths) {
        // A fresh string for each path, so that a reason found in it must come from this call.
        std::string err;
        EXPECT_FALSE(OpenAudio(path, &err)) << path;
        EXPECT_FALSE(err.empty()) << path;
    }
    std::string err;
    EXPECT_FALSE(OpenAudio(AudioBytes{}, "wav", &err));
    EXPECT_FALSE(err.empty());
    err.clear();
    EXPECT_FALSE(OpenAudio(ToAudioBytes(std::vector<uint8_t>(400, 'x')), "", &err));
    EXPECT_FALSE(err.empty());
}

TEST(AudioDecode, TruncatedDataPlaysWhatIsThere)
{
    TempDir dir;
    // The header claims two seconds, the file holds a half.
    const auto wav = WavBytes(Tone(24000, 48000, 1), 48000, 1, 96000);
    std::string err;
    auto source = OpenAudio(ToAudioBytes(wav), "", &err);
    ASSERT_TRUE(source) << err;
    // The length comes from the bytes present, not from the 96000 frames in the header.
    EXPECT_EQ(Frames(ReadAll(*source)), 24000u);

    const std::string ogg = EncodeTone(dir, "tone.ogg", 1.0);
    ASSERT_FALSE(ogg.empty());
    auto bytes = ReadFile(ogg);
    bytes.resize(bytes.size() / 2);
    auto cut = OpenAudio(ToAudioBytes(bytes), "", &err);
    // Half an Ogg file may be refused or may open; both are accepted. If it opens, it has to end
    // before the full second.
    if (cut) {
        const size_t frames = Frames(ReadAll(*cut));
        EXPECT_LT(frames, 48000u);
    }
}

TEST(AudioDecode, SoundThatTurnsFromStereoToMonoMidwayPlaysThrough)
{
    TempDir dir;
    // MPEG audio frames each describe themselves, so two streams joined byte for byte play as one whose
    // channel count changes halfway.
    const std::string stereo = EncodeTone(dir, "stereo.mp2", 0.5, 440.0, 2);
    const std::string mono = EncodeTone(dir, "mono.mp2", 0.5, 440.0, 1);
    ASSERT_FALSE(stereo.empty());
    ASSERT_FALSE(mono.empty());
    auto bytes = ReadFile(stereo);
    const auto second = ReadFile(mono);
    bytes.insert(bytes.end(), second.begin(), second.end());
    std::string err;
    auto source = OpenAudio(ToAudioBytes(bytes), "", &err);
    ASSERT_TRUE(source) << err;
    EXPECT_FALSE(source->IsMono());
    for (int pass = 0; pass < 2; ++pass) {
        const auto samples = ReadAll(*source);
        EXPECT_NEAR(double(Frames(samples)), 48000.0, 3000.0);
        // The mono half is heard on both sides.
        const std::vector<float> tail(samples.end() - 9600, samples.end());
        // The last 9600 floats are 4800 frames, a tenth of a second, well inside the mono half.
        // The level is checked first because silence would also pass the comparison of left and
        // right below.
        EXPECT_GT(Peak(tail), 0.05f);
        for (size_t i = 0; i + 1 < tail.size(); i += 2)
            ASSERT_FLOAT_EQ(tail[i], tail[i + 1]);
        // The second pass goes from the mono end back to the stereo start, so the channel count
        // has to change in that direction too.
        ASSERT_TRUE(source->Rewind());
    }
}

TEST(AudioDecode, RatesAndChannelCountsBeyondTheConverterAreRefusedWithAReason)
{
    // The reason is a piece of text the error must contain, so the message has to name the rate or
    // channel count that was refused.
    struct Case
    {
        int rate;
        int channels;
        const char* reason;
    } cases[] = {
        {1000000000, 2, "sample rate 1000000000 Hz"},
        {800000, 1, "sample rate 800000 Hz"},
        {44100, 30, "30 channels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        // A header that announces the format, over a little data.
        const auto wav = WavBytes(Tone(64, 44100, c.channels), c.rate, c.channels);
        std::string err;
        EXPECT_FALSE(OpenAudio(ToAudioBytes(wav), "wav", &err));
        EXPECT_NE(err.find(c.reason), std::string::npos) << err;
    }
    // The limits themselves still play.
    for (const int rate : {768000, 8000}) {
        std::string err;
        auto source = OpenAudio(ToAudioBytes(WavBytes(Tone(rate / 10, rate, 2), rate, 2)), "wav", &err);
        ASSERT_TRUE(source) << rate << ": " << err;
        // A tenth of a second at either limit, 76800 or 800 frames, becomes 4800 frames.
        EXPECT_NEAR(double(Frames(ReadAll(*source))), 4800.0, 64.0) << rate;
    }
}

namespace {

// One quarter-second note on the piano, as a format-0 Standard MIDI File.
std::vector<uint8_t> OneNoteMidi()
{
    // The header sets 96 ticks to a quarter note, and without a tempo event the MIDI default of
    // 120 bpm applies. The 12 in the track header is the byte length of the three events and must
    // change with them.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96,
            'M', 'T', 'r', 'k', 0, 0, 0, 12,
            0x00, 0x90, 60, 100,      // note on
            0x30, 0x80, 60, 0,        // 48 ticks later: note off (a quarter of a second at 120 bpm)
            0x00, 0xFF, 0x2F, 0x00};  // end of track
}

} // namespace

TEST(AudioDecode, MidiPlaysThroughTheSynthesizerWhenAvailable)
{
    std::string why;
    auto source = OpenAudio(ToAudioBytes(OneNoteMidi()), "mid", &why);
    // Both setups are tested: without a synthesizer the open must fail with a message that
    // mentions MIDI, and with one the note must sound.
    if (!MidiAvailable(nullptr)) {
        EXPECT_FALSE(source);
        EXPECT_NE(why.find("MIDI"), std::string::npos) << why;
        return;
    }
    ASSERT_TRUE(source) << why;
    // The cap of ten seconds keeps the test finite if the song does not end; a count below it
    // shows that the source stopped by itself.
    const auto samples = ReadAll(*source, 48000 * 10);
    EXPECT_GT(Peak(samples), 0.001f);
    EXPECT_LT(Frames(samples), size_t(48000 * 10)) << "the song must end";
}

// Uncompressed WAV is read by our own reader, sample for sample, in every sample format it takes.
TEST(AudioDecode, PlainWavSamplesAreExactInEverySampleFormat)
{
    struct Case { const char* name; uint16_t tag; int bits; int channels; std::vector<uint8_t> frame; float left, right; };
    // Samples are little-endian. 8-bit WAV is unsigned around 128, so 0xC0 gives (192 - 128) / 128
    // = 0.5; 16-bit 0x4000 gives 16384 / 32768 = 0.5 and 0xC000 gives -0.5. The values are exact
    // in a float, which allows the comparison without tolerance.
    const Case cases[] = {
        {"8-bit mono", 1, 8, 1, {0xC0}, 0.5f, 0.5f},
        {"16-bit stereo", 1, 16, 2, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
        {"24-bit stereo", 1, 24, 2, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 0.5f, -0.5f},
        {"32-bit mono", 1, 32, 1, {0x00, 0x00, 0x00, 0x40}, 0.5f, 0.5f},
        {"float stereo", 3, 32, 2, FloatBytes(0.25f, -1.0f), 0.25f, -1.0f},
        {"extensible 16-bit mono", 0xFFFE, 16, 1, {0x00, 0x20}, 0.25f, 0.25f},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> wav = OneFrameWav(c.tag, c.bits, c.channels, c.frame, 300);
        // OpenAudio alone would not show which reader took the file, so our own reader is asked
        // directly first.
        ASSERT_TRUE(OpenPlainWav(ToAudioBytes(wav))) << c.name;
        std::string err;
        auto source = OpenAudio(ToAudioBytes(wav), "wav", &err);
        ASSERT_TRUE(source) << c.name << ": " << err;
        EXPECT_EQ(source->IsMono(), c.channels == 1) << c.name;
        const std::vector<float> samples = ReadAll(*source);
        ASSERT_EQ(Frames(samples), 300u) << c.name;
        for (size_t f : {size_t(0), size_t(299)}) {
            EXPECT_EQ(samples[2 * f], c.left) << c.name;
            EXPECT_EQ(samples[2 * f + 1], c.right) << c.name;
        }
    }
}

// A novel whose sounds are plain WAV files never loads the media libraries (checked in a fresh process).
TEST(AudioDecodeDeathTest, PlainWavNeedsNoMediaLibraries)
{
    // The threadsafe style runs the test program anew for the child, so libraries that earlier
    // tests loaded into this process do not count.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TempDir dir;
            for (int rate : {48000, 22050}) {
                auto source = OpenAudio(WriteToneWav(dir, "tone" + std::to_string(rate) + ".wav", 0.2, rate, 2), nullptr);
                // Exit code 2 means a sound did not open or came out short, 1 that the media
                // libraries were loaded. 0.2 seconds are 9600 frames, so 9000 leaves room for
                // resampling.
                if (!source || Frames(ReadAll(*source)) < 9000) std::exit(2);
            }
            std::exit(ffmpeg::Loaded() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// At other rates our reader converts as the media libraries do: the same length, and the same sound within a
// small tolerance (both interpolate with a long low-pass filter).
TEST(AudioDecode, PlainWavAtOtherRatesSoundsAsTheMediaLibrariesConvertIt)
{
    TempDir dir;
    // 22,221 Hz falls between the rows of the filter; the others on them.
    for (int rate : {22050, 44100, 96000, 22221}) {
        for (int channels : {1, 2}) {
            const std::string path = WriteToneWav(dir, "tone.wav", 0.5, rate, channels, 1000.0);
            auto ours = OpenPlainWav(path);
            ASSERT_TRUE(ours) << rate;
            FfmpegAudioSource theirs(path, {});
            std::string err;
            ASSERT_TRUE(theirs.Open(&err)) << err;
            const std::vector<float> a = ReadAll(*ours), b = ReadAll(theirs);
            EXPECT_NEAR(double(Frames(a)), double(Frames(b)), 2.0) << rate << " " << channels;
            float worst = 0.0f;
            // Skips 200 frames at both ends, where the filters run out of input and may differ.
            // The margin is added to i rather than taken from the size, which is unsigned and
            // would wrap for a short result.
            for (size_t i = 2 * 200; i + 2 * 200 < std::min(a.size(), b.size()); ++i)
                worst = std::max(worst, std::fabs(a[i] - b[i]));
            // The tone peaks near 0.5, so this allows a difference of about 2 percent of it.
            EXPECT_LT(worst, 0.01f) << rate << " Hz, " << channels << " channels";
        }
    }
}
