// What the import wizards share without a window: the name rule, settings kept inside the root, copying
// with the author's answers (in place by file identity, atomic copies, aborts that keep what was copied),
// the library file (".tml" only, never replaced when unreadable) and content packages.
#include "engine/core/hcXML.h"
#include "ImportQuestions.h"
#include "packaging/AssetImport.h"
#include "packaging/ZipReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace assetimport;

namespace {

// The stream is a temporary, so the file is closed and complete when the call returns. Missing
// parent folders are made, and binary mode keeps the bytes as given.
void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Gives an empty string for a file that cannot be opened, so a missing file and an empty one read
// the same.
std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}


// Gives each test two sibling folders in the temporary directory, named after the test: `root`,
// which imports go into, and `outside`, where most of the files to import come from. Only
// root/Assets exists at the start, so an import into Assets\Audio first has to ask for that
// folder. Queue makes an entry for a freshly written file, Audio builds the usual settings, and
// `questions` hands out prepared answers in order and lists what was asked.
struct ImportRoot : ::testing::Test
{
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("import-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(root);
        fs::create_directories(root / "Assets");
        outside = root.parent_path() / (root.filename().string() + "-music");
        fs::remove_all(outside);
        fs::create_directories(outside);
    }
    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove_all(outside);
    }
    ImportFileEntry Queue(const fs::path& file, const std::string& content)
    {
        Write(file, content);
        return MakeEntry(file.string());
    }
    // Goes through the normalisers, so tests work with the form they produce, such as
    // "Assets\Audio\" with its closing separator. The checks are EXPECT because a function that
    // returns a value cannot use ASSERT.
    Settings Audio(bool rename = true)
    {
        Settings settings;
        std::string error;
        EXPECT_TRUE(NormaliseFolder("Assets\\Audio", settings.folder, error));
        EXPECT_TRUE(NormaliseLibraryFile("Assets\\Assets.tml", settings.library, error));
        settings.rename = rename;
        return settings;
    }

    fs::path root;
    fs::path outside;
    RecordedQuestions questions;
};

} // namespace

TEST(AssetNameRule, ReplacesReservedAndControlCharactersAndKeepsTheOldNameForBlanks)
{
    // Trailing blanks are cut before characters are replaced: "trail" followed by spaces and a tab
    // ends as "trail", where the tab would otherwise have become an underscore. Leading blanks
    // stay.
    const std::pair<const char*, const char*> cases[] = {
        {"my.song?", "my_song_"},   {"Title Music?", "Title Music_"}, {"a,b:c/d\\e|f*g>h<i\"j", "a_b_c_d_e_f_g_h_i_j"},
        {"trail  \t", "trail"},     {"  lead", "  lead"},             {"tab\x01name\x7f", "tab_name_"},
    };
    for (const auto& [typed, expected] : cases) {
        std::string name = "old";
        EXPECT_TRUE(ApplyNameRule(typed, name)) << typed;
        EXPECT_EQ(name, expected);
    }
    std::string name = "old";
    EXPECT_FALSE(ApplyNameRule("   ", name));
    EXPECT_EQ(name, "old");
    // Both kinds of separator are replaced, so a file name cannot step into another folder, and
    // ".." cannot end up pointing at the parent.
    EXPECT_EQ(SafeFileName("a\\b/c\nd.ogg"), "a_b_c_d.ogg");
    EXPECT_EQ(SafeFileName(".."), "_");
    // Renaming takes over the asset name but keeps the source's extension, upper case included;
    // StemOf removes only the last extension.
    EXPECT_EQ(TargetFileName("title_music", "/music/Theme.OGG", true), "title_music.OGG");
    EXPECT_EQ(TargetFileName("x", "/music/Theme.OGG", false), "Theme.OGG");
    EXPECT_EQ(StemOf("/music/Theme.final.ogg"), "Theme.final");
}

TEST(ImportSettings, FolderAndLibraryStayInsideTheRoot)
{
    struct Case
    {
        const char* text;
        const char* folder; // nullptr: refused
    };
    // Accepted text is trimmed, gets backslashes throughout and a closing one. "Assets\..\..\x" is
    // refused because its first step up cancels Assets and the second leaves the root; absolute
    // paths, drive letters and server paths are refused too.
    const Case folders[] = {
        {"Assets/Audio/", "Assets\\Audio\\"}, {" Assets\\Audio ", "Assets\\Audio\\"}, {"Assets\\A/B", "Assets\\A\\B\\"},
        {"..\\..\\x", nullptr},               {"/home/author", nullptr},               {"C:\\Music", nullptr},
        {"Assets\\..\\..\\x", nullptr},       {"\\\\server\\share", nullptr},
    };
    for (const Case& c : folders) {
        std::string folder, error;
        const bool ok = NormaliseFolder(c.text, folder, error);
        EXPECT_EQ(ok, c.folder != nullptr) << c.text;
        if (ok) EXPECT_EQ(folder, c.folder);
        else EXPECT_NE(error.find("outside the root"), std::string::npos) << error;
    }
    // Empty text and a path without an extension give the default file. The extension matches in
    // upper or lower case, but a different one such as .png is refused. Whether the folder exists
    // is not looked at here, so "Missing\Lib.TML" passes; the import deals with that later.
    const Case libraries[] = {
        {"", "Assets\\Imported assets.tml"},    {"Assets\\Library", "Assets\\Imported assets.tml"},
        {"Assets/My.tml", "Assets\\My.tml"},    {"Missing\\Lib.TML", "Missing\\Lib.TML"},
        {"Assets\\logo.png", nullptr},          {"..\\Assets.tml", nullptr},
        {"/etc/x.tml", nullptr},                {"C:\\lib.tml", nullptr},
    };
    for (const Case& c : libraries) {
        std::string file, error;
        const bool ok = NormaliseLibraryFile(c.text, file, error);
        EXPECT_EQ(ok, c.folder != nullptr) << c.text;
        if (ok) EXPECT_EQ(file, c.folder);
        else EXPECT_FALSE(error.empty());
    }
}

TEST_F(ImportRoot, AudioIsCopiedRenamedAndRegisteredWithItsClass)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "theme.ogg", "theme"));
    ASSERT_TRUE(ApplyNameRule("Title Music?", entries[0].name));
    entries[0].cls = "bgm";
    entries.push_back(Queue(outside / "click.wav", "click"));
    // An empty filter leaves the attribute out, which is why click is expected as a bare element
    // with just name and source.
    entries[1].filter = "";
    // Two assets share the name click, so replacing has to match on the element type as well as on
    // the name.
    Write(root / "Assets/Assets.tml", "<Resources xmlns=\"urn:tessivo\"><Audio name=\"click\" source=\"old\"/>"
                                      "<Texture name=\"click\" source=\"x.png\"/></Resources>");
    // One answer is enough for two files: once the folder exists it is not asked about again.
    questions.answers = {Answer::Yes};
    const ImportResult result = ImportAudioToLibrary(root.string(), entries, Audio(), questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"create Assets\\Audio"}));
    EXPECT_EQ(Read(root / "Assets/Audio/Title Music_.ogg"), "theme");
    EXPECT_EQ(Read(root / "Assets/Audio/click.wav"), "click");
    EXPECT_TRUE(entries[0].imported);
    EXPECT_EQ(entries[0].source, "Assets\\Audio\\Title Music_.ogg");

    hcXML library;
    ASSERT_TRUE(library.Load((root / "Assets/Assets.tml").string()));
    const std::string text = library.ToString();
    // The older Audio "click" is replaced and moves last; the texture of that name stays; the root keeps its
    // namespace.
    EXPECT_NE(text.find("xmlns=\"urn:tessivo\""), std::string::npos);
    EXPECT_NE(text.find("<Texture name=\"click\""), std::string::npos);
    EXPECT_LT(text.find("Title Music_"), text.find("<Audio name=\"click\" source=\"Assets\\Audio\\click.wav\"/>"));
    EXPECT_NE(text.find("<Audio name=\"Title Music_\" source=\"Assets\\Audio\\Title Music_.ogg\" filter=\"Imported\">"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("source=\"old\""), std::string::npos);
    EXPECT_NE(text.find("<Meta class=\"bgm\""), std::string::npos);
}

TEST_F(ImportRoot, FilesAlreadyInPlaceAreFoundByIdentityNotByName)
{
    // Needs a case-sensitive file system, where these two names are two files.
    Write(root / "Assets/Audio/Theme.ogg", "upper");
    Write(root / "Assets/Audio/theme.ogg", "lower");
    fs::create_symlink(root / "Assets/Audio/Theme.ogg", outside / "link.ogg");

    // The same file through "x/../" and through a link: nothing asked, nothing copied.
    std::vector<ImportFileEntry> entries;
    entries.push_back(MakeEntry((root / "Assets/Audio/../Audio/Theme.ogg").string()));
    entries.push_back(MakeEntry((outside / "link.ogg").string()));
    // The link's own stem would give link.ogg as the target; with the name Theme the target is
    // Theme.ogg, the very file the link leads to.
    entries[1].name = "Theme";
    ImportResult result = ImportAudioToLibrary(root.string(), entries, Audio(), questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_TRUE(questions.asked.empty());
    EXPECT_EQ(Read(root / "Assets/Audio/Theme.ogg"), "upper");

    // theme.ogg named Theme is another file: asked, and copying it never truncates either file.
    std::vector<ImportFileEntry> other;
    other.push_back(MakeEntry((root / "Assets/Audio/theme.ogg").string()));
    other[0].name = "Theme";
    // With renaming on, the target is Theme.ogg, which exists and is a different file, so Yes lets
    // "lower" replace "upper" while the source stays.
    questions.answers = {Answer::Yes};
    result = ImportAudioToLibrary(root.string(), other, Audio(), questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"overwrite Assets\\Audio\\Theme.ogg"}));
    EXPECT_EQ(Read(root / "Assets/Audio/Theme.ogg"), "lower");
    EXPECT_EQ(Read(root / "Assets/Audio/theme.ogg"), "lower");

    // Copying a file onto itself (no in-place test) keeps its content.
    std::string error;
    // Source and target are one file here, so opening the target for writing before the source is
    // read would empty it.
    ASSERT_TRUE(CopyFileAtomically((root / "Assets/Audio/theme.ogg").string(), (root / "Assets/Audio/theme.ogg").string(), error));
    EXPECT_EQ(Read(root / "Assets/Audio/theme.ogg"), "lower");
}

TEST_F(ImportRoot, CancelKeepsCopiedFilesAndTheLibraryAndARetryFindsThemInPlace)
{
    const std::string library = "<Resources><Audio name=\"keep\" source=\"k.ogg\"/></Resources>";
    Write(root / "Assets/Assets.tml", library);
    std::vector<ImportFileEntry> entries;
    for (const char* name : {"a", "b", "c"}) {
        entries.push_back(Queue(outside / (std::string(name) + ".ogg"), std::string("new ") + name));
        Write(root / "Assets/Audio" / (std::string(name) + ".ogg"), "old");
    }
    // a is overwritten, Cancel at b ends the run, and c is never reached. The library is written
    // only after the copying, so it still has its first content.
    questions.answers = {Answer::Yes, Answer::Cancel};
    ImportResult result = ImportAudioToLibrary(root.string(), entries, Audio(), questions);
    EXPECT_TRUE(result.aborted);
    EXPECT_FALSE(result.done);
    EXPECT_EQ(Read(root / "Assets/Assets.tml"), library);
    EXPECT_EQ(Read(root / "Assets/Audio/a.ogg"), "new a");
    EXPECT_EQ(Read(root / "Assets/Audio/b.ogg"), "old");

    questions.asked.clear();
    // The same entries go in again. Only b and c are asked about, as a was copied in the first
    // run, so Yes is for b and No for c.
    questions.answers = {Answer::Yes, Answer::No};
    result = ImportAudioToLibrary(root.string(), entries, Audio(), questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"overwrite Assets\\Audio\\b.ogg", "overwrite Assets\\Audio\\c.ogg"}));
    const std::string text = Read(root / "Assets/Assets.tml");
    EXPECT_NE(text.find("name=\"a\""), std::string::npos);
    EXPECT_NE(text.find("name=\"b\""), std::string::npos);
    EXPECT_EQ(text.find("name=\"c\""), std::string::npos); // No skipped it
    EXPECT_NE(text.find("name=\"keep\""), std::string::npos);
}

TEST_F(ImportRoot, LibraryFileThatIsNotALibraryIsNeverReplaced)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "a.ogg", "a"));
    Write(root / "Assets/Assets.tml", "\x89PNG not a library");
    questions.answers = {};
    ImportResult result = ImportAudioToLibrary(root.string(), entries, Audio(), questions);
    EXPECT_FALSE(result.done);
    EXPECT_NE(result.error.find("Assets\\Assets.tml"), std::string::npos) << result.error;
    EXPECT_EQ(Read(root / "Assets/Assets.tml"), "\x89PNG not a library");
    EXPECT_FALSE(fs::exists(root / "Assets/Audio")); // checked before anything is copied

    // A library in a folder that does not exist falls back to "Imported assets.tml".
    Settings settings = Audio();
    std::string error;
    // Normalising accepts the path; only the import finds that the folder is missing, and it does
    // not create it.
    ASSERT_TRUE(NormaliseLibraryFile("Missing\\Lib.tml", settings.library, error));
    // The Yes is for creating Assets\Audio, which the stopped first run never made.
    questions.answers = {Answer::Yes};
    result = ImportAudioToLibrary(root.string(), entries, settings, questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_NE(Read(root / "Assets/Imported assets.tml").find("<Audio name=\"a\""), std::string::npos);
    EXPECT_FALSE(fs::exists(root / "Missing"));
}

TEST_F(ImportRoot, FolderQuestionCreatesOneLevelAndFailuresSkipTheEntry)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "a.ogg", "a"));
    entries.push_back(Queue(outside / "b.ogg", "b"));
    Settings settings = Audio();
    std::string error;
    // Neither Deep nor Er exists. Creating one level means making Er inside a missing Deep, which
    // fails, so Yes for the first file ends in an error and a skip; the second file asks again and
    // gets No.
    ASSERT_TRUE(NormaliseFolder("Assets\\Deep\\Er", settings.folder, error));
    questions.answers = {Answer::Yes, Answer::No};
    const ImportResult result = ImportAudioToLibrary(root.string(), entries, settings, questions);
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(questions.asked, (std::vector<std::string>{"create Assets\\Deep\\Er", "error Failed to create Assets\\Deep\\Er",
                                                         "create Assets\\Deep\\Er"}));
    EXPECT_FALSE(entries[0].imported);
    EXPECT_FALSE(entries[1].imported);
    EXPECT_EQ(Read(root / "Assets/Assets.tml").find("<Audio"), std::string::npos);
}

TEST_F(ImportRoot, PackagesNameFilesThatCannotBeReadAndWriteNothingOnFailure)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "Theme.ogg", "theme"));
    entries[0].cls = "vocal";
    entries.push_back(Queue(outside / "gone.ogg", "gone"));
    // Removed after queuing, so the entry is complete but its file cannot be opened when the
    // package is written.
    fs::remove(outside / "gone.ogg");
    Settings settings = Audio(false);

    const fs::path package = outside / "music.tsz";
    ImportResult result = SaveAudioPackage(entries, settings, package.string());
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(result.failed, (std::vector<std::string>{(outside / "gone.ogg").string() + " (No such file or directory)"}));
    EXPECT_TRUE(entries[0].imported);
    EXPECT_EQ(entries[0].source, "Assets\\Audio\\Theme.ogg");
    EXPECT_FALSE(entries[1].imported);

    std::shared_ptr<ZipReader> zip = ZipReader::Open(package.string());
    ASSERT_TRUE(zip);
    std::vector<uint8_t> bytes;
    // Names inside the zip use forward slashes, while the source in the index keeps backslashes.
    ASSERT_TRUE(zip->Read("Assets/Audio/Theme.ogg", 1 << 20, bytes));
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "theme");
    ASSERT_TRUE(zip->Read("index.xml", 1 << 20, bytes));
    const std::string index(bytes.begin(), bytes.end());
    // rfind from position 0 can match only at the very start, so this means the index begins with
    // the root element.
    EXPECT_EQ(index.rfind("<Resources>", 0), 0u) << index;
    EXPECT_NE(index.find("<Audio name=\"Theme\" source=\"Assets\\Audio\\Theme.ogg\" filter=\"Imported\">"), std::string::npos);
    EXPECT_EQ(index.find("gone"), std::string::npos);

    // A package that cannot be written: reported, nothing marked.
    std::vector<ImportFileEntry> again;
    again.push_back(Queue(outside / "b.ogg", "b"));
    // The parent folders do not exist, and saving the package does not create them.
    result = SaveAudioPackage(again, settings, (outside / "missing/folder/x.tsz").string());
    EXPECT_FALSE(result.done);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(again[0].imported);
}

// Files of one name from several folders (renaming off) each keep their own bytes in a package: the later
// ones take free names, and a file named like the index never replaces it.
TEST_F(ImportRoot, PackagedFilesOfOneNameEachKeepTheirBytes)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "a" / "Theme.ogg", "first"));
    entries.push_back(Queue(outside / "b" / "Theme.ogg", "second"));
    entries.push_back(Queue(outside / "c" / "Theme.ogg", "third"));
    entries.push_back(Queue(outside / "index.xml", "not the index"));
    // The asset names are made unique so that the index can show which element belongs to which
    // file; the clash is only among file names.
    for (size_t i = 0; i < entries.size(); ++i) entries[i].name = "Theme " + std::to_string(i);
    Settings settings = Audio(false);
    // With an empty folder the files go to the top level of the package, where a queued index.xml
    // meets the package's own index.
    settings.folder.clear();
    const fs::path package = outside / "music.tsz";
    const ImportResult result = SaveAudioPackage(entries, settings, package.string());
    ASSERT_TRUE(result.done) << result.error;

    std::shared_ptr<ZipReader> zip = ZipReader::Open(package.string());
    ASSERT_TRUE(zip);
    const std::pair<const char*, const char*> expected[] = {
        {"Theme.ogg", "first"}, {"Theme_2.ogg", "second"}, {"Theme_3.ogg", "third"}, {"index_2.xml", "not the index"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].source, expected[i].first);
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(zip->Read(expected[i].first, 1 << 20, bytes)) << expected[i].first;
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected[i].second);
    }
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(zip->Read("index.xml", 1 << 20, bytes));
    // Entry 1 has the name Theme 1 but the file Theme_2.ogg: the index must point to the name used
    // inside the package, not to the one in the source folder.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("<Audio name=\"Theme 1\" source=\"Theme_2.ogg\""),
              std::string::npos);
}

// A file larger than the package readers take is left out when packing, with the reason, instead of making
// a package whose asset never loads.
TEST_F(ImportRoot, PackagesLeaveOutFilesTheReadersWouldRefuse)
{
    std::vector<ImportFileEntry> entries;
    entries.push_back(Queue(outside / "Theme.ogg", "theme"));
    // Starts empty and is then stretched to one byte past the cap, the smallest size that must be
    // refused.
    entries.push_back(Queue(outside / "Huge.ogg", ""));
    fs::resize_file(outside / "Huge.ogg", ZipReader::kEntryCap + 1); // sparse: no disk space taken
    const fs::path package = outside / "music.tsz";
    const ImportResult result = SaveAudioPackage(entries, Audio(false), package.string());
    ASSERT_TRUE(result.done) << result.error;
    EXPECT_EQ(result.failed, (std::vector<std::string>{(outside / "Huge.ogg").string() +
                                                       " (larger than 512 MB, more than a package can hold)"}));
    EXPECT_TRUE(entries[0].imported);
    EXPECT_FALSE(entries[1].imported);
    std::shared_ptr<ZipReader> zip = ZipReader::Open(package.string());
    ASSERT_TRUE(zip);
    // The index comes after the assets, and the file left out has no entry at all, not even an
    // empty one.
    EXPECT_EQ(zip->GetNames(), (std::vector<std::string>{"Assets/Audio/Theme.ogg", "index.xml"}));
}

