// Pictures imported into the asset folder from the layers pane: names that cannot be stored, libraries that
// must not be overwritten, copies onto the same file, and the image object that arrives.
#include "LayersFixture.h"

#include "editor/app/UndoStack.h"
#include "editor/panes/layers/ImportedAssets.h"
#include "editor/panes/layers/LayerNames.h"
#include "engine/core/hcXML.h"
#include "engine/scene/hcObject.h"
#include "platform/gfx/Image.h"
#include "story/app/tesSceneManipulator.h"
#include "story/model/tesObject.h"
#include "story/model/tesSceneLayer.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A picture with every byte 0x80, encoded in memory. The same size is encoded again later to get
// the expected length of a copied file.
std::string Png(int w, int h)
{
    gfx::Image image;
    image.w = w, image.h = h;
    image.rgba.assign(size_t(w) * h * 4, 0x80);
    const std::vector<uint8_t> bytes = gfx::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

TEST(ImportChecks, FileNamesThatCannotBeStoredAsAnAssetPathAreRefused)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"photo.png", true},
        {"\xD1\x84\xD0\xBE\xD1\x82\xD0\xBE.png", true}, // Cyrillic
        {"a\\b.png", false},
        {"line\nbreak.png", false},
        {"tab\t.png", false},
        {"", false},
    };
    // The ending replaces the last four characters, so the name stays 256 bytes long, one more
    // than the 255 that common file systems allow.
    std::string longName(256, 'x');
    longName.replace(252, 4, ".png");
    EXPECT_FALSE(CheckImportFileName(longName).empty());
    for (const auto& [name, ok] : cases) EXPECT_EQ(CheckImportFileName(name).empty(), ok) << name;
    EXPECT_EQ(StripControlCharacters("Lay\ter\n 1\x7f"), "Layer 1");
    EXPECT_TRUE(IsBlankName(" \t "));
    EXPECT_FALSE(IsBlankName(" a "));
}

TEST(ImportChecks, TheLibraryStartsEmptyOnlyWhenAbsentAndTheCopyOntoItselfLeavesTheFile)
{
    const fs::path folder = fs::temp_directory_path() / "layers-import";
    fs::create_directories(folder);
    const std::string library = (folder / "Imported assets.tml").string();
    std::string error;
    ImportedAssetsLibrary absent;
    // Opening a path where no file exists succeeds and gives an empty library; the file itself is
    // written by Save.
    ASSERT_TRUE(absent.Open(library, error));
    hcXML texture("Texture");
    texture.SetString("name", "sky");
    ASSERT_TRUE(absent.AppendTexture(texture));
    EXPECT_TRUE(absent.HasTexture("sky"));
    ASSERT_TRUE(absent.Save(error));
    ImportedAssetsLibrary again;
    ASSERT_TRUE(again.Open(library, error));
    EXPECT_TRUE(again.HasTexture("sky"));

    // The first text breaks off inside a tag, the second is well-formed but has another root
    // element. Both must fail to open, with a message that names the file, rather than count as an
    // empty library.
    for (const std::string content : {"<Resources><Texture name=\"a\"", "<Project/>"}) {
        std::ofstream(library, std::ios::binary) << content;
        ImportedAssetsLibrary broken;
        EXPECT_FALSE(broken.Open(library, error)) << content;
        EXPECT_NE(error.find("Imported assets.tml"), std::string::npos);
    }

    const std::string picture = (folder / "p.png").string();
    std::ofstream(picture, std::ios::binary) << Png(4, 3);
    // The two numbers are upper limits on the size, and 0 sets none: a 4 x 3 picture passes with
    // 0, 0 and is refused with 2, 2. The library file fails the last check because it holds
    // markup, not a picture.
    EXPECT_EQ(CheckImportPicture(picture, 0, 0), "");
    EXPECT_NE(CheckImportPicture(picture, 2, 2), "");
    EXPECT_NE(CheckImportPicture(library, 0, 0), "");
    // The same file reached by another path is not truncated by copying it onto itself.
    ASSERT_TRUE(CopyFileSafely(picture, (folder / "." / "p.png").string(), error));
    EXPECT_EQ(fs::file_size(picture), Png(4, 3).size());
    ASSERT_TRUE(CopyFileSafely(picture, (folder / "q.png").string(), error));
    EXPECT_EQ(fs::file_size(folder / "q.png"), Png(4, 3).size());
    // The callback tells which names are taken. "p" and "p #2" are, so numbering, which starts at
    // 2, goes on to "p #3".
    EXPECT_EQ(MakeUniqueAssetName("p", [](const std::string& n) { return n == "p" || n == "p #2"; }), "p #3");
    fs::remove_all(folder);
}

TEST_F(LayersTest, ImportingAPictureCopiesItRecordsItsTextureAndPlacesTheImageAndRefusesBadInput)
{
    Start("<Layer name=\"A\" uid=\"1\"/>");
    const std::string picture = root.Path("Pictures/photo one.png");
    fs::create_directories(root.Path("Pictures"));
    std::ofstream(picture, std::ios::binary) << Png(40, 30);

    // A library that exists but cannot be read is left as it is and nothing is copied.
    const std::string corrupt = "<Resources><Texture name=\"kept\" source=\"Assets\\kept.png\"";
    // The text ends inside the Texture tag. Treating it as empty and saving over it would lose the
    // entry "kept", hence the comparison of the file's content after the refusal.
    root.Write("Assets/Imported assets.tml", corrupt);
    std::string message;
    wxTEST_DIALOG(EXPECT_FALSE(pane->ImportImage(picture)), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("Imported assets.tml"), std::string::npos) << message;
    EXPECT_EQ(root.Read("Assets/Imported assets.tml"), corrupt);
    EXPECT_FALSE(fs::exists(root.Path("Assets/photo one.png")));

    // A name with "\" would be stored as another path.
    fs::remove(root.Path("Assets/Imported assets.tml"));
    // On this platform a backslash is an ordinary character in a file name, while the stored asset
    // paths use it as the folder separator, as in the source attribute above.
    const std::string backslash = root.Path("Pictures/a\\b.png");
    std::ofstream(backslash, std::ios::binary) << Png(4, 4);
    // The unreadable library is gone by now, so the refusal can come from the name alone, and the
    // message has to quote it.
    wxTEST_DIALOG(EXPECT_FALSE(pane->ImportImage(backslash)), AnswerMessage(wxID_OK, &message));
    EXPECT_NE(message.find("a\\b.png"), std::string::npos) << message;

    // No dialog answer is prepared here: a first import with a good name and no earlier copy must
    // finish without asking.
    ASSERT_TRUE(pane->ImportImage(picture));
    EXPECT_TRUE(fs::exists(root.Path("Assets/photo one.png")));
    tesObject* image = App().GetSceneManipulator()->GetSingleSelection();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetName(), "photo one");
    EXPECT_EQ(image->GetEngineObject()->GetSize(), Vector2(40, 30));
    EXPECT_EQ(UndoStack::Get()->PeekUndo()->GetDescription(), "Create object");
    // The same file again, keeping the copy already there: a second asset name.
    wxTEST_DIALOG(ASSERT_TRUE(pane->ImportImage(picture)), AnswerMessage(wxID_NO));
    // The first import took the asset name "photo one", so the second entry is numbered although
    // both use the same picture file.
    EXPECT_EQ(App().GetSceneManipulator()->GetSingleSelection()->GetName(), "photo one #2");
    // Reads the library back from disk, which shows that the import saved both entries and did not
    // just keep them in memory.
    ImportedAssetsLibrary library;
    std::string error;
    ASSERT_TRUE(library.Open(root.Path("Assets/Imported assets.tml"), error));
    EXPECT_TRUE(library.HasTexture("photo one"));
    EXPECT_TRUE(library.HasTexture("photo one #2"));
}
