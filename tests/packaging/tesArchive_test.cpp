// Zip archives: the writer's names and atomic commit, the reader's lookups and checks, and the index of a
// package with its asset and thumbnail maps.
#include "ZipTestSupport.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/core/DebugAlloc.h"
#include "engine/core/hcDebug.h"
#include "packaging/ZipReader.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchiveFile.h"
#include "platform/exe/ResourceTable.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using ziptest::Entries;

namespace {


// Gives a test an empty directory of its own and a capture of the log. A test writes a zip there
// with Zip, opens it through tesArchive and compares what Read returns. TearDown drops the shared
// asset manager and the directory, so nothing carries over to the next test.
class ArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Whether an index element maps a file depends on its kind being known, so the built-in
        // kinds must be registered before a test opens an archive.
        RegisterBuiltInResourceKinds();
        // The process id keeps test processes running side by side out of each other's files. An
        // earlier run may have left a directory of the same name, hence the removal before it is
        // created.
        dir = fs::path(::testing::TempDir()) / ("tessivo_archive_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        hcAssetManager::Destroy();
        fs::remove_all(dir);
    }

    // Goes through libzip directly instead of ZipWriter, so a test can store backslashes or "../"
    // in a name. An existing file of that name is replaced.
    std::string Zip(const std::string& file, const Entries& entries, bool store = false)
    {
        ziptest::WriteRawZip(dir / file, entries, store);
        return (dir / file).string();
    }

    // The bytes an archive asset reads, or "<failed>".
    static std::string Read(hcExternalAsset* asset)
    {
        std::unique_ptr<hcExternalAsset> owned(asset);
        if (asset == nullptr) return "<none>";
        uint8_t* data = nullptr;
        uint32_t size = 0;
        if (!asset->Open(data, size)) return "<failed>";
        return std::string(reinterpret_cast<const char*>(data), size);
    }

    fs::path dir;
    LogCapture log;
};

// The source is written with backslashes while the tests store the entry as Assets/Img/Logo.png,
// so a lookup through this index also depends on the separators being normalised.
const char* kPackageIndex =
    "<Project name='Demo'><Resources><Texture name='Logo' source='Assets\\Img\\Logo.png'/></Resources><Story/></Project>";

} // namespace

TEST_F(ArchiveTest, PackageAndContentPackageIndexesMapTheirResources)
{
    // An index may have a Project root with Resources inside it or be a bare Resources element;
    // both must give the same map.
    for (const char* index : {kPackageIndex, "<Resources><Texture name='Logo' source='Assets\\Img\\Logo.png'/></Resources>"}) {
        tesArchive archive;
        ASSERT_TRUE(archive.Open(Zip("p.tsz", {{"index.xml", index}, {"Assets/Img/Logo.png", "PNGBYTES"}}))) << index;
        EXPECT_TRUE(archive.HasAsset("Logo"));
        EXPECT_FALSE(archive.HasAsset("logo")) << "asset names are case-sensitive";
        EXPECT_EQ(Read(archive.OpenAsset("Logo")), "PNGBYTES");
        // An unmapped name gives null here, whereas a mapped name with unreadable data gives an
        // object whose Open fails.
        EXPECT_EQ(archive.OpenAsset("logo"), nullptr);
        EXPECT_FALSE(archive.IsResourceMode());
        EXPECT_EQ(archive.GetPath(), (dir / "p.tsz").string());
    }
}

TEST_F(ArchiveTest, IndexAttributeRules)
{
    // The path is kept because the failure message checked below contains it, followed by "#zip:"
    // and the entry name.
    const std::string path = Zip("rules.tsz", {
        {"index.xml", "<Project><Resources>"
                      "<Texture name='Both' source='x.png' src='y.png'/>"
                      "<Texture name='SrcOnly' src='y.png'/>"
                      "<Texture name='E'/>"
                      "<Texture name='X' source='a.png'/><Audio name='X' source='b.ogg'/>"
                      "<Widget name='W'><Meta thumbnail='Thumbs\\W.png'/></Widget>"
                      "<Texture name='T'><Meta thumbnail='Thumbs/T.png'/></Texture>"
                      "</Resources></Project>"},
        {"x.png", "X"}, {"y.png", "Y"}, {"a.png", "A"}, {"b.ogg", "B"}, {"Thumbs/W.png", "WT"}, {"Thumbs/T.png", "TT"}});
    tesArchive archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(Read(archive.OpenAsset("Both")), "X") << "\"source\" wins over \"src\"";
    EXPECT_EQ(Read(archive.OpenAsset("SrcOnly")), "Y");
    EXPECT_EQ(Read(archive.OpenAsset("X")), "B") << "a later element of the same name wins";

    // E has neither "source" nor "src" but is still mapped. OpenAsset therefore returns an object,
    // and the failure comes, with one log line, when that object is opened.
    EXPECT_TRUE(archive.HasAsset("E"));
    EXPECT_EQ(Read(archive.OpenAsset("E")), "<failed>");
    EXPECT_EQ(log.Count("Failed to load " + path + "#zip:"), 1);

    EXPECT_FALSE(archive.HasAsset("W")) << "an unknown kind maps no file";
    // The thumbnail map is filled separately from the file map: W has no file, yet its Meta
    // element still leads to Thumbs/W.png.
    std::unique_ptr<tesArchiveFile> thumbnail(archive.OpenThumbnail("W"));
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(Read(archive.OpenThumbnail("W")), "WT");
    // Reopen gives the same bytes as a stream. It is read while `thumbnail` is alive and is not
    // deleted here.
    std::istream* stream = thumbnail->Reopen();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(*stream), {}), "WT");
    EXPECT_EQ(Read(archive.OpenThumbnail("T")), "TT");
    // Both has a file but no Meta element, so there is no thumbnail object at all.
    EXPECT_EQ(archive.OpenThumbnail("Both"), nullptr);

    // OpenEntry takes an entry name, not an asset name, and normalises the backslash in the same
    // way. release() then passes ownership on to Read.
    std::unique_ptr<tesArchiveFile> entry(archive.OpenEntry("Thumbs\\T.png"));
    EXPECT_EQ(Read(entry.release()), "TT");
    EXPECT_EQ(archive.OpenEntry("missing.png"), nullptr);
}

TEST_F(ArchiveTest, EntryLookupNormalisesThenFallsBackToAUniqueCaseInsensitiveMatch)
{
    // The zip stores a backslash name; the index writes forward slashes with blanks around.
    tesArchive archive;
    // L loses its blanks and the leading "./" and then matches exactly. Folded has no exact match,
    // but one entry equals it when case is ignored. Twice folds to assets/img/two.png, which both
    // Two.png and two.PNG match, so neither is picked.
    ASSERT_TRUE(archive.Open(Zip("slashes.tsz", {
        {"index.xml", "<Resources><Texture name='L' source=' ./Assets/Img/Logo.png '/>"
                      "<Texture name='Folded' source='assets\\img\\logo.png'/>"
                      "<Texture name='Twice' source='assets\\img\\two.png'/></Resources>"},
        {"Assets\\Img\\Logo.png", "LOGO"}, {"Assets/Img/Two.png", "1"}, {"Assets/IMG/two.PNG", "2"}})));
    EXPECT_EQ(Read(archive.OpenAsset("L")), "LOGO");
    EXPECT_EQ(Read(archive.OpenAsset("Folded")), "LOGO");
    EXPECT_EQ(Read(archive.OpenAsset("Twice")), "<failed>") << "two case variants: ambiguous";
}

TEST_F(ArchiveTest, LaterDuplicateEntryWinsAndIsWarnedOnce)
{
    std::vector<uint8_t> bytes;
    const std::string path = Zip("dup.tsz", {{"index.xml", "<Resources><Texture name='a' source='a.png'/></Resources>"},
                                             {"a.png", "FIRST"}, {"b.png", "SECOND"}}, true);
    // libzip refuses to add a name that is already there, so the second entry goes in as b.png and
    // is renamed in the bytes. Both names are five characters long, which leaves the length fields
    // and offsets valid, and the local and central headers change together.
    bytes = ziptest::ReadFile(path);
    ziptest::RenameBytes(bytes, "b.png", "a.png");
    ziptest::WriteFile(path, bytes);

    tesArchive archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(Read(archive.OpenAsset("a")), "SECOND");
    // Counted before the second archive below is opened, so the one warning belongs to this Open.
    EXPECT_EQ(log.Count("Duplicate entry a.png"), 1);

    // The same package read in place from a program's resources.
    const fs::path program = dir / "Runner";
    // The copy just needs to be a real executable that can carry resources; the test does not run
    // it.
    fs::copy_file("/bin/true", program);
    platform::exe::ResourceUpdater update;
    ASSERT_TRUE(update.Begin(program.string()));
    ASSERT_TRUE(update.PutFile(platform::exe::kResourceRawData, "CONTENT", 0, path));
    ASSERT_TRUE(update.Commit());
    tesArchive inPlace;
    ASSERT_TRUE(inPlace.OpenFromResource("CONTENT", program.string()));
    // The duplicate rule has to hold in this mode too: the last entry is served whether the zip is
    // a file or a resource.
    EXPECT_TRUE(inPlace.IsResourceMode());
    EXPECT_EQ(Read(inPlace.OpenAsset("a")), "SECOND");
}

TEST_F(ArchiveTest, ResourceModeServesBytesButNoEntriesOrStreams)
{
    const std::string package = Zip("c.tsz", {{"index.xml", "<Resources><Texture name='Logo' source='Assets\\Img\\Logo.png'/>"
                                                            "<Texture name='Gone' source='Assets\\none.png'/></Resources>"},
                                              {"Assets/Img/Logo.png", "LOGO"}});
    const fs::path program = dir / "Runner";
    fs::copy_file("/bin/true", program);
    platform::exe::ResourceUpdater update;
    ASSERT_TRUE(update.Begin(program.string()));
    // A second resource beside CONTENT, a zero-terminated string, so that the package has to be
    // found by its resource name.
    update.Put(platform::exe::kResourceRawData, "ARCHIVE", 0, {'c', 0});
    ASSERT_TRUE(update.PutFile(platform::exe::kResourceRawData, "CONTENT", 0, package));
    ASSERT_TRUE(update.Commit());

    tesArchive archive;
    // A failed open leaves the object usable: the next line opens the same archive successfully.
    EXPECT_FALSE(archive.OpenFromResource("MISSING", program.string()));
    ASSERT_TRUE(archive.OpenFromResource("CONTENT", program.string()));
    // index.xml is in the package, but direct entry access is not offered in resource mode.
    EXPECT_EQ(archive.OpenEntry("index.xml"), nullptr);
    std::unique_ptr<hcExternalAsset> asset(archive.OpenAsset("Logo"));
    ASSERT_NE(asset, nullptr);
    // The cast relies on OpenAsset returning a tesArchiveFile behind the base pointer. Reopen has
    // no stream to give here, yet the asset's bytes can still be read afterwards.
    EXPECT_EQ(static_cast<tesArchiveFile*>(asset.get())->Reopen(), nullptr);
    EXPECT_EQ(Read(asset.release()), "LOGO");

    // A missing entry is named bare in resource mode.
    EXPECT_EQ(Read(archive.OpenAsset("Gone")), "<failed>");
    // The message keeps the index's own spelling, backslash included, without the archive path and
    // "#zip:" that file mode puts in front.
    EXPECT_EQ(log.Count("Failed to load Assets\\none.png"), 1);
}

TEST_F(ArchiveTest, BadArchivesFailToOpen)
{
    const std::string good = Zip("good.tsz", {{"index.xml", kPackageIndex}, {"Assets/Img/Logo.png", "LOGO"}});
    const std::vector<uint8_t> bytes = ziptest::ReadFile(good);

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // A zip written without a comment ends in a 22-byte end-of-central-directory record. Cutting
    // 10 bytes leaves 12 of it, so the directory can no longer be located although the entries are
    // intact.
    std::vector<Case> cases = {
        {"empty file", {}},
        {"not a zip", std::vector<uint8_t>(100, 'x')},
        {"tail cut", std::vector<uint8_t>(bytes.begin(), bytes.end() - 10)},
    };
    for (const Case& c : cases) {
        ziptest::WriteFile(dir / "bad.tsz", c.bytes);
        tesArchive archive;
        EXPECT_FALSE(archive.Open((dir / "bad.tsz").string())) << c.what;
    }
    // One object goes through all the failures below and must still open the good package at the
    // end, so a failed Open may not leave state behind.
    tesArchive archive;
    EXPECT_FALSE(archive.Open((dir / "missing.tsz").string()));
    // A valid zip without index.xml is not a package.
    EXPECT_FALSE(archive.Open(Zip("noindex.tsz", {{"other.xml", "<Project/>"}})));
    EXPECT_FALSE(archive.Open(Zip("badxml.tsz", {{"index.xml", "<Project><Resources></Project>"}})));
    EXPECT_TRUE(log.lines.empty()) << "Open leaves the logging to its callers";
    EXPECT_TRUE(archive.Open(good));
}

TEST_F(ArchiveTest, LyingSizesAndDamagedDataFailWithinTheCaps)
{
    // Both readings are taken before the first archive is opened. The peak is a high-water mark,
    // so a large block counts even if it was freed at once.
    const size_t blocks = DebugAllocLiveCount();
    const long rssBefore = ziptest::PeakRssKiB();

    // An index claiming almost 4 GiB is refused before anything is allocated.
    for (bool store : {true, false}) {
        const std::string path = Zip("huge.tsz", {{"index.xml", kPackageIndex}}, store);
        std::vector<uint8_t> bytes = ziptest::ReadFile(path);
        // 0xFFFFFFF0 stays below 0xFFFFFFFF, the value that would send a reader to the zip64
        // fields, so it is taken as a real size of 4294967280 bytes.
        ziptest::PatchDeclaredSize(bytes, "index.xml", 0xFFFFFFF0u);
        ziptest::WriteFile(path, bytes);
        tesArchive archive;
        EXPECT_FALSE(archive.Open(path)) << store;
    }
    EXPECT_LT(ziptest::PeakRssKiB() - rssBefore, 100 * 1024);

    // Each damage applied to the picture entry of a stored and of a deflated package.
    const std::string picture(25600, 'p');
    struct Damage
    {
        const char* what;
        void (*apply)(std::vector<uint8_t>&);
    };
    // The picture really holds 25600 bytes. The claims are far above it, exactly double (51200),
    // 314572800 and just 100, so a size that is too small has to fail as well as one that is too
    // large. The last case leaves the sizes right and changes one data byte.
    const Damage damages[] = {
        {"size claimed larger", [](std::vector<uint8_t>& b) { ziptest::PatchDeclaredSize(b, "Assets/Img/Logo.png", 4294967280u); }},
        {"size claimed double", [](std::vector<uint8_t>& b) { ziptest::PatchDeclaredSize(b, "Assets/Img/Logo.png", 51200); }},
        {"size claimed 300 MiB", [](std::vector<uint8_t>& b) { ziptest::PatchDeclaredSize(b, "Assets/Img/Logo.png", 300u << 20); }},
        {"size claimed smaller", [](std::vector<uint8_t>& b) { ziptest::PatchDeclaredSize(b, "Assets/Img/Logo.png", 100); }},
        {"byte flipped", [](std::vector<uint8_t>& b) { b[ziptest::DataOffset(b, "Assets/Img/Logo.png") + 3] ^= 0x55; }},
    };
    for (bool store : {true, false}) {
        for (const Damage& damage : damages) {
            // The package is built anew on each pass, so one damage does not add to the one
            // before.
            const std::string path = Zip("damaged.tsz", {{"index.xml", kPackageIndex}, {"Assets/Img/Logo.png", picture}}, store);
            std::vector<uint8_t> bytes = ziptest::ReadFile(path);
            damage.apply(bytes);
            ziptest::WriteFile(path, bytes);
            tesArchive archive;
            // Open reads the index, not the picture, so a package with a damaged picture opens and
            // the fault shows when the asset is read.
            ASSERT_TRUE(archive.Open(path)) << damage.what;
            EXPECT_EQ(Read(archive.OpenAsset("Logo")), "<failed>") << damage.what << (store ? " stored" : " deflated");
        }
    }
    EXPECT_LT(ziptest::PeakRssKiB() - rssBefore, 100 * 1024) << "sizes the data cannot hold allocate nothing";
    // The same index entry damaged: the archive does not open.
    const std::string path = Zip("badindex.tsz", {{"index.xml", kPackageIndex}}, true);
    std::vector<uint8_t> bytes = ziptest::ReadFile(path);
    // The index is stored, so the flip turns "<Project" into "<Psoject" directly, and the text no
    // longer agrees with the recorded CRC-32.
    bytes[ziptest::DataOffset(bytes, "index.xml") + 2] ^= 0x01;
    ziptest::WriteFile(path, bytes);
    tesArchive archive;
    EXPECT_FALSE(archive.Open(path));
    EXPECT_EQ(DebugAllocLiveCount(), blocks) << "no block outlives a failed read";
}

TEST_F(ArchiveTest, EscapingNamesAreRefusedByTheWriterAndMissingForReaders)
{
    ZipWriter writer;
    // A ".." is refused even where the path would stay inside: Assets\..\x.png would come down to
    // x.png, but it is turned away like the names that climb out.
    for (const char* name : {"../x.png", "/x.png", "C:\\x.png", "a/../../x.png", "Assets\\..\\x.png", ""})
        EXPECT_FALSE(writer.Add(name, std::string("x"))) << name;
    EXPECT_EQ(writer.GetCount(), 0u);

    tesArchive archive;
    // x.png is there as a decoy. If the lookup dropped the ".." or the drive instead of refusing
    // the name, Up or Drive would read "LOCAL".
    ASSERT_TRUE(archive.Open(Zip("slip.tsz", {
        {"index.xml", "<Resources><Texture name='Up' source='..\\x.png'/><Texture name='Abs' source='/abs.txt'/>"
                      "<Texture name='Drive' source='C:\\x.png'/></Resources>"},
        {"../x.png", "EVIL"}, {"/abs.txt", "EVIL"}, {"x.png", "LOCAL"}})));
    for (const char* name : {"Up", "Abs", "Drive"}) EXPECT_EQ(Read(archive.OpenAsset(name)), "<failed>") << name;
    std::shared_ptr<ZipReader> reader = ZipReader::Open((dir / "slip.tsz").string());
    ASSERT_NE(reader, nullptr);
    // The reader leaves the two escaping entries out of its list, so they cannot be reached by
    // name.
    EXPECT_EQ(reader->GetNames(), (std::vector<std::string>{"index.xml", "x.png"}));
}

TEST_F(ArchiveTest, WriterStoresEachNameOnceWithSlashesAndCommitsAtomically)
{
    // The blank, "#", "%20" and non-ASCII letter must reach the file system unchanged; treating
    // the path as a URL would alter it.
    const fs::path folder = dir / "Novel #2";
    fs::create_directories(folder);
    const std::string path = (folder / "über%20.tsz").string();

    ZipWriter writer;
    ASSERT_TRUE(writer.Add("index.xml", std::string(kPackageIndex)));
    ASSERT_TRUE(writer.Add("Assets\\Img\\Logo.png", std::string("OLD")));
    ASSERT_TRUE(writer.Add("./Assets/Img/Logo.png", std::string("NEW")));
    // Three additions give two entries, because the backslash and "./" spellings normalise to one
    // name. The later content replaces the earlier, and the entry keeps its place after index.xml.
    EXPECT_EQ(writer.GetCount(), 2u);
    ASSERT_TRUE(writer.Commit(path));

    tesArchive archive;
    ASSERT_TRUE(archive.Open(path));
    EXPECT_EQ(Read(archive.OpenAsset("Logo")), "NEW");
    std::shared_ptr<ZipReader> reader = ZipReader::Open(path);
    EXPECT_EQ(reader->GetNames(), (std::vector<std::string>{"index.xml", "Assets/Img/Logo.png"}));

    // A commit that cannot write leaves the old file and no temporary behind.
    const std::vector<uint8_t> before = ziptest::ReadFile(path);
    ZipWriter failing;
    // AddFile accepts a path that does not exist; the file is needed at Commit, which is where the
    // failure appears.
    ASSERT_TRUE(failing.AddFile("index.xml", (dir / "does-not-exist.xml").string()));
    EXPECT_FALSE(failing.Commit(path));
    EXPECT_FALSE(failing.GetError().empty());
    EXPECT_EQ(ziptest::ReadFile(path), before);
    // The folder holds one entry, the old package, which shows that no temporary file was left
    // beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    // A writer with no entries refuses to commit and creates no file.
    EXPECT_FALSE(ZipWriter().Commit((dir / "empty.tsz").string()));
    EXPECT_FALSE(fs::exists(dir / "empty.tsz"));
}

TEST_F(ArchiveTest, AssetsOutliveTheirArchiveAndKeepServingTheBytesItIndexed)
{
    const std::string path = Zip("live.tsz", {{"index.xml", kPackageIndex}, {"Assets/Img/Logo.png", "ORIGINAL"}});
    auto archive = std::make_unique<tesArchive>();
    ASSERT_TRUE(archive->Open(path));
    std::unique_ptr<hcExternalAsset> asset(archive->OpenAsset("Logo"));

    // The file is replaced on disk (as a rebuilt preview package is) and the archive is closed.
    const std::string replacement = Zip("new.tsz", {{"index.xml", kPackageIndex}, {"Assets/Img/Logo.png", "REPLACED"}});
    // The rename puts another file under the same path, while a handle opened earlier still reads
    // the old one. ORIGINAL and REPLACED are both eight bytes long, so the content has to tell
    // them apart, not the size.
    fs::rename(replacement, path);
    EXPECT_EQ(Read(archive->OpenAsset("Logo")), "ORIGINAL");
    // The asset has not been opened yet, so it must itself keep alive whatever it needs to read
    // its bytes once the archive is gone.
    archive->Clear();
    archive.reset();
    EXPECT_EQ(Read(asset.release()), "ORIGINAL");
}
