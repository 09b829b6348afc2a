// The image and font outputs without a window: failed saves reported and left out, existing files kept on
// No, packages with converted pictures and thumbnails, and font descriptions confined to their own folder.
#include "ImportQuestions.h"
#include "engine/core/hcXML.h"
#include "packaging/FontImport.h"
#include "packaging/TextureImport.h"
#include "packaging/ZipReader.h"
#include "support/GifWriter.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace fs = std::filesystem;
using namespace assetimport;

namespace {

// Runs the picture and font imports on small files made on the spot and reads back what they
// wrote. The fixture sets up a project root as the target and a media folder as the source, and
// fills the settings with normalised target paths. A picture test turns media files into entries,
// hands them to the library import or the package writer, and then looks at the result, the flags
// set in the entries, the recorded questions and the text of the library or index. Answers have to
// be queued before the call, because questions come up while it runs.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WritePicture(const fs::path& path, int w, int h)
{
    // The picture writer makes no folders, and some tests ask for paths such as "a/tree.png".
    fs::create_directories(path.parent_path());
    // Three bytes a pixel, all 90: an even dark grey.
    std::vector<uint8_t> rgb(size_t(w) * h * 3, 90);
    const std::string name = path.string();
    // The ending is compared with its case, so "tree.PNG" goes to the PNG writer like everything
    // else that doesn't end in ".bmp".
    if (name.ends_with(".bmp")) stbi_write_bmp(name.c_str(), w, h, 3, rgb.data());
    else stbi_write_png(name.c_str(), w, h, 3, rgb.data(), w * 3);
}

// Root and media are kept apart, so a file found under the root was put there by the import or by
// the test itself.
struct ImageRoot : ::testing::Test
{
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Both folders carry the test's name, so tests that run side by side do not share files.
        root = fs::temp_directory_path() / ("textures-" + name);
        media = fs::temp_directory_path() / ("textures-media-" + name);
        fs::remove_all(root);
        fs::remove_all(media);
        fs::create_directories(root / "Assets/Textures");
        fs::create_directories(media);
        std::string error;
        // Fills settings.folder from a path written with backslashes, the form in which sources
        // also stand in the library.
        EXPECT_TRUE(NormaliseFolder("Assets\\Textures", settings.folder, error));
        EXPECT_TRUE(NormaliseLibraryFile("Assets\\Assets.tml", settings.library, error));
        // Questions without a queued answer are answered with yes, so a test queues only the
        // answers that differ.
        questions.answerYesWhenOut = true;
    }
    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove_all(media);
    }
    fs::path root, media;
    Settings settings;
    RecordedQuestions questions;
};

} // namespace

TEST_F(ImageRoot, FailedSavesAreReportedAndTheirEntriesOrThumbnailsLeftOut)
{
    WritePicture(media / "scan.bmp", 8, 6);
    WritePicture(media / "photo.png", 8, 6);
    // Directories where the converted picture and the photo's thumbnail would go: neither can be written.
    fs::create_directories(root / "Assets/Textures/scan.png");
    // A file can't be written where a folder of the same name lies, which makes the save fail
    // whatever rights the test runs with.
    fs::create_directories(root / "Assets/Textures/photo.thumb.jpg");
    std::vector<ImportFileEntry> entries;
    entries.push_back(MakeTextureEntry((media / "scan.bmp").string()));
    entries.push_back(MakeTextureEntry((media / "photo.png").string()));
    const TextureResult result = ImportTexturesToLibrary(root.string(), entries, settings, TextureOptions{}, questions, nullptr);
    ASSERT_TRUE(result.done) << result.error;
    // The folder in the place of scan.png counts as something that exists, so the overwrite
    // question comes before the failed save. The thumbnail is written without a question.
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"overwrite Assets\\Textures\\scan.png",
                                                         "error Failed to save Assets\\Textures\\scan.png",
                                                         "error Failed to save Assets\\Textures\\photo.thumb.jpg"}));
    // The converted picture is all there is of scan.bmp, so its entry drops out. The photo itself
    // was copied and stays registered; it only goes without its thumbnail.
    EXPECT_FALSE(entries[0].imported);
    EXPECT_TRUE(entries[1].imported);
    EXPECT_FALSE(entries[1].thumbnail);
    const std::string library = Read(root / "Assets/Assets.tml");
    EXPECT_EQ(library.find("scan"), std::string::npos) << library;
    EXPECT_NE(library.find("<Texture name=\"photo\" source=\"Assets\\Textures\\photo.png\" filter=\"Imported\" size=\"8,6\" />"),
              std::string::npos)
        << library;
}

TEST_F(ImageRoot, NoToAnOverwriteRegistersTheExistingFileAsAPlainTexture)
{
    // Two frames that differ: the full 4 by 4 in colour 1, then a 2 by 2 corner in colour 0. The
    // GIF would count as animated if it were converted.
    giftest::Gif gif{4, 4, 0, {{0, 0, 0}, {200, 0, 0}}, {giftest::Solid(0, 0, 4, 4, 1), giftest::Solid(0, 0, 2, 2, 0)}};
    giftest::WriteFile((media / "Walk.gif").string(), giftest::Encode(gif));
    // Plain text under a picture's name, so the size "4,4" expected below can only come from the
    // GIF.
    std::ofstream(root / "Assets/Textures/Walk.png") << "existing";
    std::vector<ImportFileEntry> entries;
    entries.push_back(MakeTextureEntry((media / "Walk.gif").string()));
    // Used for the one question that comes up, whether to overwrite Walk.png.
    questions.answers = {Answer::No};
    const TextureResult result = ImportTexturesToLibrary(root.string(), entries, settings, TextureOptions{}, questions, nullptr);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(Read(root / "Assets/Textures/Walk.png"), "existing");
    const std::string library = Read(root / "Assets/Assets.tml");
    EXPECT_NE(library.find("<Texture name=\"Walk\" source=\"Assets\\Textures\\Walk.png\" filter=\"Imported\" size=\"4,4\" />"),
              std::string::npos)
        << library;
    // The file that was kept need not hold the frames of this GIF, so no animation may refer to
    // it, and no thumbnail is made.
    EXPECT_EQ(library.find("Animation"), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "Assets/Textures/Walk.thumb.jpg"));
}

TEST_F(ImageRoot, PackagesHoldConvertedPicturesAndThumbnailsAndLeaveOutUnreadableOnes)
{
    giftest::Gif gif{10, 8, 0, {{0, 0, 0}, {200, 0, 0}}, {}};
    // Colours 0, 1, 0: each frame differs from the one before it.
    for (int i = 0; i < 3; ++i) gif.frames.push_back(giftest::Solid(0, 0, 10, 8, uint8_t(i % 2)));
    giftest::WriteFile((media / "Walk.gif").string(), giftest::Encode(gif));
    WritePicture(media / "tree.PNG", 12, 10);
    // Begins like a bitmap but holds no picture, so it fails when it's read and not because of its
    // ending.
    std::ofstream(media / "broken.bmp") << "BM not really";
    std::vector<ImportFileEntry> entries;
    for (const char* file : {"Walk.gif", "tree.PNG", "broken.bmp"}) entries.push_back(MakeTextureEntry((media / file).string()));
    // The entry's name decides the name in the package, while the ending keeps its case: tree.PNG
    // becomes Tree.PNG.
    entries[1].name = "Tree";
    const fs::path package = media / "pictures.tsz";
    const TextureResult result =
        SaveTexturePackage(entries, settings, TextureOptions{}, package.string(), questions, nullptr);
    ASSERT_TRUE(result.done) << result.error;
    // The unreadable file is reported and skipped; the package is still completed with the other
    // two.
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"error Failed to copy file to Assets\\Textures\\broken.bmp"}));
    EXPECT_TRUE(entries[0].imported && entries[1].imported);
    EXPECT_FALSE(entries[2].imported);
    std::shared_ptr<ZipReader> zip = ZipReader::Open(package.string());
    ASSERT_TRUE(zip);
    // Names inside the package use forward slashes, while the index and the messages write the
    // same paths with backslashes.
    for (const char* name : {"Assets/Textures/Walk.png", "Assets/Textures/Walk.thumb.jpg", "Assets/Textures/Tree.PNG",
                             "Assets/Textures/Tree.thumb.jpg", "index.xml"})
        EXPECT_TRUE(zip->Has(name)) << name;
    // Two pictures, two thumbnails and the index, so nothing of broken.bmp got in.
    EXPECT_EQ(zip->GetNames().size(), 5u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zip->Read("index.xml", 1 << 20, bytes));
    const std::string index(bytes.begin(), bytes.end());
    // The size is that of the converted picture, not the 10 by 8 of a frame. The package puts
    // "tex_" before the name, where the library import above kept the plain one.
    EXPECT_NE(index.find("<Texture name=\"tex_Walk\" source=\"Assets\\Textures\\Walk.png\" filter=\"Imported\" "
                         "size=\"250,8\" hidden=\"true\">"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<Meta thumbnail=\"Assets\\Textures\\Tree.thumb.jpg\""), std::string::npos);
    EXPECT_EQ(index.find("broken"), std::string::npos);
}

// Pictures of one file name from two folders, and two GIFs of one asset name, each keep their own picture
// and thumbnail in a package.
TEST_F(ImageRoot, PackagedPicturesOfOneNameEachKeepTheirPictureAndThumbnail)
{
    WritePicture(media / "a" / "tree.png", 12, 10);
    // Another size than the first tree, so the two files differ in their bytes and the last check
    // can tell them apart.
    WritePicture(media / "b" / "tree.png", 30, 6);
    giftest::Gif gif{10, 8, 0, {{0, 0, 0}, {200, 0, 0}}, {}};
    for (int i = 0; i < 2; ++i) gif.frames.push_back(giftest::Solid(0, 0, 10, 8, uint8_t(i % 2)));
    giftest::WriteFile((media / "a" / "walk.gif").string(), giftest::Encode(gif));
    giftest::WriteFile((media / "b" / "walk.gif").string(), giftest::Encode(gif));
    std::vector<ImportFileEntry> entries;
    for (const char* file : {"a/tree.png", "b/tree.png", "a/walk.gif", "b/walk.gif"})
        entries.push_back(MakeTextureEntry((media / file).string()));
    settings.rename = false;
    const fs::path package = media / "pictures.tsz";
    const TextureResult result =
        SaveTexturePackage(entries, settings, TextureOptions{}, package.string(), questions, nullptr);
    ASSERT_TRUE(result.done) << result.error;
    std::vector<std::string> sources, thumbnails;
    for (const ImportFileEntry& entry : entries) {
        sources.push_back(entry.source);
        thumbnails.push_back(entry.thumbnailPath);
    }
    // The first of a name keeps it and the next gets "_2", in the order of the entries. GIFs are
    // numbered by the name of the PNG they turn into.
    EXPECT_EQ(sources, (std::vector<std::string>{"Assets\\Textures\\tree.png", "Assets\\Textures\\tree_2.png",
                                                 "Assets\\Textures\\walk.png", "Assets\\Textures\\walk_2.png"}));
    // Each thumbnail follows the number of its picture; otherwise the second would replace the
    // first.
    EXPECT_EQ(thumbnails, (std::vector<std::string>{"Assets\\Textures\\tree.thumb.jpg", "Assets\\Textures\\tree_2.thumb.jpg",
                                                    "Assets\\Textures\\walk.thumb.jpg", "Assets\\Textures\\walk_2.thumb.jpg"}));
    std::shared_ptr<ZipReader> zip = ZipReader::Open(package.string());
    ASSERT_TRUE(zip);
    // Four pictures, four thumbnails and the index.
    EXPECT_EQ(zip->GetNames().size(), 9u);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zip->Read("Assets/Textures/tree_2.png", 1 << 20, bytes));
    // The numbered file must hold the picture from folder b, copied byte for byte.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), Read(media / "b" / "tree.png"));
}

// Conversions go through the caller's runner, which may run them elsewhere and stop them: the job asks after
// every frame, and a stopped conversion aborts the output with nothing written.
TEST_F(ImageRoot, ConversionsRunThroughTheCallersRunnerAndCanBeCancelled)
{
    giftest::Gif gif{10, 8, 0, {{0, 0, 0}, {200, 0, 0}}, {}};
    for (int i = 0; i < 5; ++i) gif.frames.push_back(giftest::Solid(0, 0, 10, 8, uint8_t(i % 2)));
    giftest::WriteFile((media / "Walk.gif").string(), giftest::Encode(gif));
    WritePicture(media / "scan.bmp", 8, 6);
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancelled" : "to the end");
        // Both rounds share one root, so the library of the first must be gone before the second
        // checks that none was written.
        fs::remove(root / "Assets/Assets.tml");
        std::vector<ImportFileEntry> entries;
        for (const char* file : {"Walk.gif", "scan.bmp"}) entries.push_back(MakeTextureEntry((media / file).string()));
        std::vector<std::string> files;
        size_t checks = 0;
        TextureOptions options;
        // The runner gets the file's name and a job. It must run the job and return true if it
        // went through, or false if it was stopped.
        options.runConversion = [&](const std::string& file, const ConversionJob& job) {
            files.push_back(file);
            bool stopped = false;
            // The job may run on another thread as long as it's over when the runner returns. The
            // join ensures that, and so `checks` and `stopped` need no lock.
            std::thread worker([&] {
                job([&] {
                    ++checks;
                    // In the cancelled round the first two checks let the job go on, and the third
                    // stops it in the middle of the five frames.
                    stopped = cancel && checks > 2;
                    return !stopped;
                });
            });
            worker.join();
            return !stopped;
        };
        const TextureResult result = ImportTexturesToLibrary(root.string(), entries, settings, options, questions, nullptr);
        EXPECT_EQ(result.aborted, cancel);
        EXPECT_EQ(result.done, !cancel) << result.error;
        EXPECT_EQ(fs::exists(root / "Assets/Assets.tml"), !cancel);
        EXPECT_EQ(fs::exists(root / "Assets/Textures/Walk.png"), !cancel);
        // A stopped conversion ends the whole import, so the runner is never asked for scan.bmp.
        EXPECT_EQ(files, cancel ? std::vector<std::string>{"Walk.gif"} : (std::vector<std::string>{"Walk.gif", "scan.bmp"}));
        // Five frames read and five painted.
        if (!cancel) {
            // The count runs over both files, so a total of ten also means that the conversion of
            // scan.bmp asked nothing.
            EXPECT_EQ(checks, 10u);
        }
        // A converted picture left here would raise an overwrite question in the next round and
        // make the check that Walk.png is absent fail.
        fs::remove(root / "Assets/Textures/Walk.png");
        fs::remove(root / "Assets/Textures/scan.png");
    }
}

TEST_F(ImageRoot, FontDescriptionsNameOnlyFilesBesideThemAndKeepTheirPageIds)
{
    WritePicture(media / "Fonts/pages/Title_0.png", 8, 8);
    WritePicture(media / "Fonts/Title_1.png", 8, 8);
    // One page lies in a folder below the description and one right beside it; both are allowed.
    // The ids 4 and 9 neither start at 0 nor follow each other, so numbering the pages afresh
    // would show.
    const std::string pages = "<pages><page id=\"4\" file=\"pages/Title_0.png\"/><page id=\"9\" file=\"Title_1.png\"/></pages>";
    std::ofstream(media / "Fonts/Title.fnt") << "<font><common lineHeight=\"10\"/>" << pages
                                             << "<chars><char id=\"65\" page=\"9\"/></chars><kernings/></font>";
    settings.rename = false;
    const ImportResult result =
        ImportFontToLibrary(root.string(), (media / "Fonts/Title.fnt").string(), "my_font", "", settings, questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_TRUE(fs::exists(root / "Assets/Textures/Title_0.png"));
    const std::string library = Read(root / "Assets/Assets.tml");
    // The first page's texture takes the font's name and the second adds "_2". The subfolder
    // "pages" is dropped from the target path.
    EXPECT_NE(library.find("<Texture name=\"font_my_font\" source=\"Assets\\Textures\\Title_0.png\" hidden=\"true\" />"),
              std::string::npos)
        << library;
    EXPECT_NE(library.find("<page id=\"4\" texture=\"font_my_font\" />"), std::string::npos);
    // Characters refer to pages by id, as 65 does to page 9, so the ids must stay as they were
    // even though the textures get new names.
    EXPECT_NE(library.find("<page id=\"9\" texture=\"font_my_font_2\" />"), std::string::npos);
    EXPECT_NE(library.find("<Font name=\"my_font\">"), std::string::npos); // no filter
    // The empty kernings element is not carried over into the library.
    EXPECT_EQ(library.find("kernings"), std::string::npos);

    // Each description is paired with a part of the error it must give. The first three paths lead
    // out of the font's folder: upwards, from the root, and by a drive letter, which is refused
    // here too. The last two have no pages or are not XML at all.
    const std::pair<const char*, const char*> bad[] = {
        {"<font><pages><page file=\"../../.ssh/id_rsa\"/></pages></font>", "not inside"},
        {"<font><pages><page file=\"/etc/passwd\"/></pages></font>", "not inside"},
        {"<font><pages><page file=\"C:\\\\keys.txt\"/></pages></font>", "not inside"},
        {"<font><pages><page file=\"missing.png\"/></pages></font>", "not found"},
        {"<font><chars/></font>", "Unable to load font"},
        {"info face=Sans size=12", "Unable to load font"},
    };
    for (const auto& [text, reason] : bad) {
        // Each round replaces the text of the one before, and the temporary stream closes before
        // the file is read.
        std::ofstream(media / "Fonts/Bad.fnt", std::ios::trunc) << text;
        // Created anew in each round, so no page or message carries over from the last one.
        hcXML description;
        std::vector<FontPage> found;
        std::string error;
        EXPECT_FALSE(ReadFontDescription((media / "Fonts/Bad.fnt").string(), description, found, error)) << text;
        EXPECT_NE(error.find(reason), std::string::npos) << text << ": " << error;
    }

    // A page the author declines to overwrite fails the whole font: nothing is registered.
    questions.answers = {Answer::No};
    // The first font is registered by now and its pictures are in place, so the second import
    // comes upon an existing Title_0.png and has to ask.
    const std::string before = Read(root / "Assets/Assets.tml");
    const ImportResult again =
        ImportFontToLibrary(root.string(), (media / "Fonts/Title.fnt").string(), "other", "", settings, questions);
    EXPECT_FALSE(again.done);
    // The error names the page as the description writes it, not by its target path.
    EXPECT_NE(again.error.find("pages/Title_0.png"), std::string::npos) << again.error;
    // The whole text is compared, so a texture entry for a page without its font would be noticed
    // too.
    EXPECT_EQ(Read(root / "Assets/Assets.tml"), before);
}
