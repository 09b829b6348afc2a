// Imported assets in the editor's test play: a background picture, an animated GIF turned into a sprite sheet,
// a bitmap font, a music and a sound effect, imported into the root's library, used by a page that plays in the
// scene view; the frame read back through the device shows the pictures and the text, and the sound the mixer
// renders on its null output carries the music and the effect.
#include "EditorFixture.h"
#include "packaging/AssetImport.h"
#include "packaging/FontImport.h"
#include "packaging/ImportQuestions.h"
#include "packaging/TextureImport.h"
#include "platform/media/TestSounds.h"
#include "support/GifWriter.h"
#include "support/SolidTextures.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/audio/hcAudioDeviceRegistry.h"
#include "engine/audio/tesAudioManager.h"
#include "engine/audio/tesMixerDevice.h"
#include "engine/audio/tesMixerStream.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace assetimport;

namespace {

bool Near(uint32_t argb, uint32_t rgb, int tolerance)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((argb >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

constexpr uint32_t kSky = 0x2060C0;

// Stereo sine tones at the mixer's rate, told apart in the output by their levels: the music plays in the
// middle, the effect is panned fully left, so the right channel carries only the music.
constexpr double kMusicLevel = 0.4;
constexpr double kEffectLevel = 0.2;

void WriteStereoTone(const std::string& path, double seconds, double hz, double level)
{
    const int rate = platform::media::kRate;
    testsounds::WriteFile(path, testsounds::WavBytes(testsounds::Tone(int(seconds * rate), rate, 2, hz, level), rate, 2));
}

// The editor's audio set-up picks the null output, rendered as the frames advance.
struct NullAudioOutputSetting
{
    NullAudioOutputSetting() { setenv("TESSIVO_AUDIO_OUTPUT", "null", 1); }
    ~NullAudioOutputSetting() { unsetenv("TESSIVO_AUDIO_OUTPUT"); }
};

using ImportedAssetsTestPlay = EditorFixture;

} // namespace

TEST_F(ImportedAssetsTestPlay, PictureSheetFontAndAudioImportedIntoTheLibraryPlayInTestPlay)
{
    const NullAudioOutputSetting nullAudio;
    const std::string media = root.Path("Media/");
    RecordedQuestions yes;
    yes.answerYesWhenOut = true;
    Settings settings;
    std::string error;
    ASSERT_TRUE(NormaliseFolder("Assets\\Textures", settings.folder, error)) << error;
    ASSERT_TRUE(NormaliseLibraryFile("Assets\\Assets.tml", settings.library, error)) << error;

    testsupport::WriteSolidPng(media + "sky.png", 320, 240, 0xFF000000 | kSky);
    giftest::WriteFile(media + "Walk.gif", giftest::Encode(giftest::WalkingFigure()));
    std::vector<ImportFileEntry> pictures;
    pictures.push_back(MakeTextureEntry(media + "sky.png"));
    pictures.push_back(MakeTextureEntry(media + "Walk.gif"));
    pictures[0].name = "Sky";
    pictures[0].background = true;
    const TextureResult imported = ImportTexturesToLibrary(root.folder, pictures, settings, TextureOptions{}, yes, nullptr);
    ASSERT_TRUE(imported.done) << imported.error;

    // A font of white 8 x 12 blocks.
    testsupport::WriteSolidPng(media + "Title_0.png", 32, 32, 0xFFFFFFFF);
    std::string chars;
    for (int c : {'H', 'e', 'l', 'o'})
        chars += "<char id=\"" + std::to_string(c) +
                 "\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"0\" xadvance=\"9\" page=\"0\"/>";
    root.Write("Media/Title.fnt", "<font><info face=\"Block\" size=\"12\"/><common lineHeight=\"14\" base=\"12\" "
                                  "scaleW=\"32\" scaleH=\"32\" pages=\"1\"/><pages><page id=\"0\" file=\"Title_0.png\"/>"
                                  "</pages><chars count=\"4\">" + chars + "</chars></font>");
    const ImportResult font = ImportFontToLibrary(root.folder, media + "Title.fnt", "Title", "Imported", settings, yes);
    ASSERT_TRUE(font.done) << font.error;

    // The music (class BGM, named as the author typed it) and a sound effect through the audio import.
    WriteStereoTone(media + "theme.wav", 1.0, 440, kMusicLevel);
    WriteStereoTone(media + "door.wav", 2.0, 1000, kEffectLevel);
    std::vector<ImportFileEntry> sounds;
    sounds.push_back(MakeEntry(media + "theme.wav"));
    sounds.push_back(MakeEntry(media + "door.wav"));
    ASSERT_TRUE(ApplyNameRule("Title Music?", sounds[0].name));
    sounds[0].cls = "bgm";
    sounds[1].name = "Door";
    sounds[1].cls = "effect";
    Settings audioSettings = settings;
    ASSERT_TRUE(NormaliseFolder("Assets\\Audio", audioSettings.folder, error)) << error;
    const ImportResult audio = ImportAudioToLibrary(root.folder, sounds, audioSettings, yes);
    ASSERT_TRUE(audio.done) << audio.error;
    EXPECT_TRUE(fs::is_regular_file(root.Path("Assets/Audio/Title Music_.wav")));
    EXPECT_EQ(yes.asked, (std::vector<std::string>{"create Assets\\Textures", "create Assets\\Audio"}));

    ASSERT_NE(Start("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                    "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Imported\" uid=\"77\">"
                    "<Settings canvas-size=\"320,240\"/><Story><Chapter name=\"One\">"
                    "<Page name=\"Walk\" uid=\"10\" background=\"Sky\"><Scene><Layer name=\"Stage\" uid=\"11\">"
                    "<Image name=\"Walker\" uid=\"12\" texture=\"tex_Walk\" animation=\"anim_Walk\" position=\"200,20\" "
                    "size=\"100,80\"/><Text name=\"Greeting\" uid=\"13\" font=\"Title\" text=\"Hello\" "
                    "position=\"10,150\" size=\"200,40\"/></Layer></Scene>"
                    "<Action type=\"playbgm\" name=\"Title Music_\"/>"
                    "<Action type=\"playsnd\" name=\"Door\" balance=\"-1\"/>"
                    "<Action type=\"wait\" infinite=\"true\"/></Page></Chapter></Story></Project>\n"),
              nullptr);
    ASSERT_NE(hcAssetManager::Get()->GetAnimationByName("anim_Walk"), nullptr);

    ASSERT_TRUE(App().PlayFromStart());
    for (int i = 0; i < 5; ++i) App().IdleFrame();
    ASSERT_TRUE(App().IsPlaying());
    int w = 0, h = 0;
    const std::vector<uint32_t> view = ReadView(w, h);
    ASSERT_EQ(view.size(), size_t(w) * h);

    // The sky marks out the canvas in the view; the figure and the text are placed in canvas units.
    int left = w, top = h, right = -1, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (Near(view[size_t(y) * w + x], kSky, 4)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, left) << "no sky in the view";
    const double scale = double(right - left + 1) / 320;
    EXPECT_NEAR(double(bottom - top + 1) / 240, scale, 0.02);
    auto at = [&](int x, int y) {
        return view[size_t(top + int(y * scale)) * w + size_t(left + int(x * scale))];
    };
    // The figure's cell, and its transparent strip showing the sky through.
    EXPECT_TRUE(Near(at(250, 60), 0xC80000, 4)) << std::hex << at(250, 60);
    EXPECT_TRUE(Near(at(204, 60), kSky, 4)) << std::hex << at(204, 60);
    // "Hello" in the imported font: five white 8 x 12 blocks a pixel apart, so they nearly fill the box around
    // them (the letters of a drawn font would not).
    int white = 0, textLeft = 320, textTop = 240, textRight = -1, textBottom = -1;
    for (int y = 140; y < 200; ++y)
        for (int x = 0; x < 120; ++x)
            if (Near(at(x, y), 0xFFFFFF, 8)) {
                ++white;
                textLeft = std::min(textLeft, x), textRight = std::max(textRight, x);
                textTop = std::min(textTop, y), textBottom = std::max(textBottom, y);
            }
    ASSERT_GT(white, 0) << "no text drawn";
    EXPECT_NEAR(textRight - textLeft + 1, 5 * 9 - 1, 2);
    EXPECT_NEAR(textBottom - textTop + 1, 12, 1);
    EXPECT_GT(white, (textRight - textLeft + 1) * (textBottom - textTop + 1) * 8 / 10);

    // The imported music is the page's music, and its voice plays in the mixer.
    auto* mixerDevice = dynamic_cast<tesMixerDevice*>(hcAudioDeviceRegistry::Get()->GetFirstDevice());
    ASSERT_NE(mixerDevice, nullptr);
    auto* output = dynamic_cast<platform::media::NullAudioOutput*>(mixerDevice->GetOutput());
    ASSERT_NE(output, nullptr) << "the editor did not take the null output";
    tesAudioManager* audioManager = tesAudioManager::Get();
    EXPECT_EQ(audioManager->GetMusicState().assetName, "Title Music_");
    EXPECT_TRUE(audioManager->GetMusicState().playing);
    auto* music = dynamic_cast<tesMixerStream*>(mixerDevice->FindStream(audioManager->GetMusicStreamId()));
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(mixerDevice->GetMixer()->IsLive(music->GetVoice()));
    EXPECT_EQ(mixerDevice->GetMixer()->LiveCount(), 2u) << "the music and the effect";

    // Over a few more frames of test play the mixed sound carries both tones at their own levels.
    output->SetCapture(true);
    ASSERT_TRUE(editortest::YieldUntil([&] {
        App().IdleFrame();
        return output->Captured().size() >= size_t(platform::media::kRate / 5) * 2;
    }));
    float musicPeak = 0.0f, effectPeak = 0.0f;
    const std::vector<float>& mixed = output->Captured();
    for (size_t i = 0; i + 1 < mixed.size(); i += 2) {
        musicPeak = std::max(musicPeak, std::fabs(mixed[i + 1]));
        effectPeak = std::max(effectPeak, std::fabs(mixed[i] - mixed[i + 1]));
    }
    EXPECT_NEAR(musicPeak, kMusicLevel, 0.02) << "the music in the output";
    EXPECT_NEAR(effectPeak, kEffectLevel, 0.02) << "the effect in the output";

    App().GetStoryManager().GetStoryPlayer()->Stop();
    EXPECT_FALSE(App().IsPlaying());
}
