// Imported assets in a played novel: a picture and a bitmap font registered in the library, an animated GIF
// and a sound written into content packages, all used by a novel that the runner plays headless (the
// packages read through the archived asset provider), checked on the frame it shows.
#include "packaging/AssetImport.h"
#include "packaging/FontImport.h"
#include "packaging/TextureImport.h"
#include "support/GifWriter.h"
#include "support/SolidTextures.h"
#include "support/RunnerDriver.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace assetimport;

namespace {

// Agrees to each folder creation and overwrite, so the imports run through without a person. An
// error message fails the test at once but does not stop it, so its text appears beside whatever
// check fails next.
struct YesToAll : Questions
{
    Answer CreateFolder(const std::string&) override { return Answer::Yes; }
    Answer Overwrite(const std::string&) override { return Answer::Yes; }
    void Error(const std::string& text) override { ADD_FAILURE() << text; }
};

// A quarter second of a 440 Hz tone, 16-bit mono PCM.
void WriteTone(const fs::path& path)
{
    // 22050 / 4 is cut to 5512 samples, which makes 11024 bytes of data at two bytes a sample.
    const uint32_t rate = 22050, samples = rate / 4;
    std::string data;
    for (uint32_t i = 0; i < samples; ++i) {
        // The sign flips every 25 samples: samples 0 to 24 are -8000, 25 to 49 are 8000. A full
        // period is 50 samples, and 22050 / 50 gives 441 Hz, a square wave near enough to the
        // pitch named above.
        const int16_t value = int16_t(8000 * ((i / 25) % 2 ? 1 : -1));
        data.append(reinterpret_cast<const char*>(&value), 2);
    }
    // These copy the number's bytes as they lie in memory, so the little-endian order a WAV file
    // needs comes from the machine running the test.
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts all that follows it: 4 bytes for "WAVE", 8 + 16 for the format chunk
    // and 8 for the data header make 36, plus the samples, here 11060 in all. The byte rate is
    // rate * 2 because one mono sample takes two bytes.
    const std::string wav = "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
                            u32(rate * 2) + u16(2) + u16(16) + "data" + u32(uint32_t(data.size())) + data;
    std::ofstream(path, std::ios::binary) << wav;
}

// Both paths pass through the import's own normalising, so the settings have the form the import
// functions are given elsewhere. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value.
Settings InFolder(const char* folder)
{
    Settings settings;
    std::string error;
    EXPECT_TRUE(NormaliseFolder(folder, settings.folder, error));
    EXPECT_TRUE(NormaliseLibraryFile("Assets\\Assets.tml", settings.library, error));
    return settings;
}

} // namespace

TEST(ImportedAssetsPlay, LibraryAndPackageImportsAreUsedByANovelInTheRunner)
{
    // The folder names are fixed, so whatever a run that stopped early left behind is removed
    // before anything is written.
    const fs::path root = fs::temp_directory_path() / "imported-play";
    const fs::path media = fs::temp_directory_path() / "imported-media";
    fs::remove_all(root);
    fs::remove_all(media);
    fs::create_directories(root / "Assets");
    YesToAll yes;

    // The background and the font into the library.
    testsupport::WriteSolidPng(media / "sky.png", 320, 240, 0xFF2060C0);
    std::vector<ImportFileEntry> pictures;
    pictures.push_back(MakeTextureEntry((media / "sky.png").string()));
    // The page below asks for its background by this name, so the two must stay equal.
    pictures[0].name = "Sky";
    pictures[0].background = true;
    const TextureResult sky = ImportTexturesToLibrary(root.string(), pictures, InFolder("Assets\\Textures"), TextureOptions{},
                                                      yes, nullptr);
    ASSERT_TRUE(sky.done) << sky.error;

    // The two font pages lie in different folders and carry the ids 3 and 7 instead of 0 and 1. An
    // import that took ids for positions, or dropped the "pages" folder from the path, would lose
    // glyphs.
    testsupport::WriteSolidPng(media / "Fonts/Title_0.png", 32, 32, 0xFFFFFFFF);
    testsupport::WriteSolidPng(media / "Fonts/pages/Title_1.png", 32, 32, 0xFFFFFFFF);
    std::string chars;
    // The four different letters of "Hello" are each an 8 by 12 block cut from a white page. Only
    // 'l' comes from page 7, so both pages are needed to draw the word.
    for (int c : {'H', 'e', 'l', 'o'})
        chars += "<char id=\"" + std::to_string(c) + "\" x=\"0\" y=\"0\" width=\"8\" height=\"12\" xoffset=\"0\" yoffset=\"0\" "
                 "xadvance=\"9\" page=\"" + (c == 'l' ? "7" : "3") + "\"/>";
    std::ofstream(media / "Fonts/Title.fnt")
        << "<font><info face=\"Block\" size=\"12\"/><common lineHeight=\"14\" base=\"12\" scaleW=\"32\" scaleH=\"32\" "
           "pages=\"2\"/><pages><page id=\"3\" file=\"Title_0.png\"/><page id=\"7\" file=\"pages/Title_1.png\"/></pages>"
           "<chars count=\"4\">" << chars << "</chars></font>";
    const ImportResult font = ImportFontToLibrary(root.string(), (media / "Fonts/Title.fnt").string(), "Title", "Imported",
                                                  InFolder("Assets\\Textures"), yes);
    ASSERT_TRUE(font.done) << font.error;

    // The animated figure and the music into content packages.
    giftest::WriteFile((media / "Walk.gif").string(), giftest::Encode(giftest::WalkingFigure()));
    std::vector<ImportFileEntry> figures;
    // The entry keeps the name it is given here; the story refers to its results as tex_Walk and
    // anim_Walk.
    figures.push_back(MakeTextureEntry((media / "Walk.gif").string()));
    const TextureResult packed = SaveTexturePackage(figures, InFolder("Assets\\Textures"), TextureOptions{},
                                                    (root / "Assets/Figures.tsz").string(), yes, nullptr);
    ASSERT_TRUE(packed.done) << packed.error;
    // Saving also updates the entry passed in: the GIF is now listed as a PNG in the chosen asset
    // folder.
    EXPECT_EQ(figures[0].source, "Assets\\Textures\\Walk.png");

    WriteTone(media / "theme.wav");
    std::vector<ImportFileEntry> sounds;
    sounds.push_back(MakeEntry((media / "theme.wav").string()));
    // The rule replaces the question mark, and the playbgm action below must use the resulting
    // name, "Title Music_".
    ASSERT_TRUE(ApplyNameRule("Title Music?", sounds[0].name));
    sounds[0].cls = "bgm";
    const ImportResult music = SaveAudioPackage(sounds, InFolder("Assets\\Audio"), (root / "Assets/Music.tsz").string());
    ASSERT_TRUE(music.done) << music.error;

    // The runner takes the project's folder as the root when it holds "Assets".
    std::ofstream(root / "Imported.tes")
        << "<Project type=\"Tessivo Visual Novel\" version=\"1.5\" name=\"Imported\"><Settings canvas-size=\"320,240\"/>"
           "<Story><Chapter name=\"One\"><Page name=\"Walk\" uid=\"2001\" background=\"Sky\"><Scene><Layer name=\"Stage\">"
           "<Image name=\"Walker\" texture=\"tex_Walk\" animation=\"anim_Walk\" position=\"200,20\" size=\"100,80\"/>"
           "<Text name=\"Greeting\" font=\"Title\" text=\"Hello\" position=\"10,150\" size=\"200,40\"/>"
           "<SystemText name=\"Line\" font=\"DejaVu Sans\" position=\"0,220\" size=\"320,20\"><Traits><ShowDialogue/></Traits>"
           "</SystemText></Layer></Scene><Action type=\"playbgm\" name=\"Title Music_\"/>"
           "<Action type=\"say\" phrase=\"Here.\"/></Page></Chapter></Story></Project>";

    testsupport::DriverOptions options;
    options.program.workingFolder = root.string();
    options.program.timeLimitSeconds = 60;
    options.shotsFolder = (root / "shots").string();
    const testsupport::DriverRun run = testsupport::RunHeadlessDriver((root / "Imported.tes").string(), options);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("[Error]"), std::string::npos) << run.output;
    EXPECT_TRUE(run.Events("error").empty()) << run.transcript;
    // The say action comes last on the page, after playbgm, so a single say event shows that the
    // page ran to its end once.
    ASSERT_EQ(run.Events("say").size(), 1u) << run.transcript;

    const gfx::Image shot = testsupport::ReadImageFile((root / "shots/0001.png").string());
    // The pixel positions below count on a shot of exactly the canvas size, so a different size
    // ends the test here.
    ASSERT_EQ(shot.w, 320);
    ASSERT_EQ(shot.h, 240);
    // This point lies left of the figure, which starts at x 200, and above the greeting, which
    // starts at y 150, so only the background can colour it.
    EXPECT_TRUE(testsupport::PixelNear(shot, 160, 100, 0x2060C0, 4)) << std::hex << shot.PixelArgb(160, 100);
    // The figure's cell, and its transparent strip showing the sky through.
    EXPECT_TRUE(testsupport::PixelNear(shot, 250, 60, 0xC80000, 4)) << std::hex << shot.PixelArgb(250, 60);
    EXPECT_TRUE(testsupport::PixelNear(shot, 204, 60, 0x2060C0, 4)) << std::hex << shot.PixelArgb(204, 60);
    // "Hello" in the imported font: five white glyph blocks on the sky.
    int white = 0;
    // The area surrounds the greeting, which starts at 10,150, and ends above the dialogue line at
    // y 220, whose text would otherwise be counted too.
    for (int y = 140; y < 190; ++y)
        for (int x = 0; x < 100; ++x) white += testsupport::PixelNear(shot, x, y, 0xFFFFFF, 8);
    // Five blocks of 8 by 12 make 480 pixels, and the bounds 400 and 560 leave room for blended
    // edges. One missing glyph leaves 384 and fails the lower bound.
    EXPECT_GT(white, 5 * 8 * 10) << "glyph pixels";
    EXPECT_LT(white, 5 * 8 * 14);
    // A failed ASSERT returns before this point and leaves the files for a look; the next run
    // clears them at its start.
    fs::remove_all(root);
    fs::remove_all(media);
}
