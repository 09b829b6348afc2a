// The archived asset provider: folder scans, the version rule, which archive serves a name, rebuilds, and a
// package read as a file or in place from a program's resources giving the same pictures and sound.
#include "ZipTestSupport.h"

#include "engine/assets/AssetLibraryFixture.h"
#include "engine/audio/AudioTestFixture.h"

#include "engine/assets/hcAssetManager.h"
#include "engine/assets/hcResourceKinds.h"
#include "engine/assets/tesAudio.h"
#include "engine/core/hcDebug.h"
#include "packaging/ZipWriter.h"
#include "packaging/tesArchive.h"
#include "packaging/tesArchivedAssetProvider.h"
#include "platform/exe/ResourceTable.h"

#include <gtest/gtest.h>

#include <memory>

namespace fs = std::filesystem;
using ziptest::Entries;

namespace {

// Log lines and progress reports in the order they happen.
struct Recorder : hcObserver<hcDebug>, hcObserver<tesArchivedAssetProvider>
{
    // Subscribes to the log alone; a test that wants progress adds the recorder to the provider
    // itself. Both kinds of report go into one list, which is what lets a test check their
    // relative order.
    Recorder() { hcDebug::Get()->AddObserver(this); }
    ~Recorder() override
    {
        // The log object may be gone before the recorder is, so its existence is checked before
        // Get() is called.
        if (hcDebug::Exists()) hcDebug::Get()->RemoveObserver(this);
    }
    void OnLogMessage(const std::string& message, int) override { events.push_back(message); }
    // std::to_string writes six decimals, so 0.25 is recorded as "progress 0.250000".
    void OnLoadProgress(float fraction) override { events.push_back("progress " + std::to_string(fraction)); }
    int Count(const std::string& text) const
    {
        int n = 0;
        // Counts lines, not occurrences: a line that contains the text twice adds one.
        for (const std::string& e : events) n += e.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> events;
};

std::string Index(const std::string& resources) { return "<Project><Resources>" + resources + "</Resources></Project>"; }

std::string ReadAsset(hcExternalAsset* asset)
{
    std::unique_ptr<hcExternalAsset> owned(asset);
    if (asset == nullptr) return "<none>";
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!asset->Open(data, size)) return "<failed>";
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Puts a fresh provider into a fresh asset manager and points both at an empty Assets folder.
// Tests fill the folder with Archive, load it by scan or by path, and then check the catalogue,
// the bytes served and the recorded log.
class ProviderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterBuiltInResourceKinds();
        // Destroying first makes Get() build a new manager, so definitions from an earlier test
        // cannot win a version comparison. The kinds registered just before have to outlast this
        // replacement.
        hcAssetManager::Destroy();
        manager = hcAssetManager::Get();
        provider = new tesArchivedAssetProvider();
        // The fixture keeps a plain pointer and does not delete the provider, so the pointer must
        // not be used after the manager is destroyed in TearDown.
        manager->SetExternalAssetProvider(provider);
        dir = fs::path(::testing::TempDir()) / ("tessivo_provider_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Assets");
    }
    void TearDown() override
    {
        hcAssetManager::Destroy();
        fs::remove_all(dir);
    }

    std::string Archive(const std::string& file, const Entries& entries)
    {
        ziptest::WriteRawZip(dir / "Assets" / file, entries);
        return (dir / "Assets" / file).string();
    }
    // The trailing slash matters: logged paths are compared with this string followed directly by
    // the file name.
    std::string Folder() const { return (dir / "Assets").string() + "/"; }

    hcAssetManager* manager = nullptr;
    tesArchivedAssetProvider* provider = nullptr;
    fs::path dir;
    // Constructed before SetUp and destroyed after TearDown, so it also records what the log
    // reports while the manager is set up and torn down.
    Recorder recorder;
};

} // namespace

TEST_F(ProviderTest, ScanLoadsByExtensionThenNameAndReportsProgressBeforeEachOpen)
{
    // Every archive holds one asset named after its file and containing that name, so the bytes
    // show which archive answered. A.TSZ also checks that the extension is matched without regard
    // to case.
    for (const char* file : {"c.tsz", "A.TSZ", "a.tst", "b.zip"})
        Archive(file, {{"index.xml", Index(std::string("<Texture name='") + file + "' source='p.png'/>")}, {"p.png", file}});
    // A valid package with a foreign extension. It must be neither loaded nor counted, or progress
    // would move in fifths instead of quarters.
    Archive("ignored.txt", {{"index.xml", Index("")}});
    provider->AddObserver(&recorder);
    provider->ScanFolder(Folder(), 0);

    std::vector<std::string> order;
    // Other log lines are dropped. Thirteen characters cut "progress 0.250000" down to "progress
    // 0.25", and taking the filename of a whole log line leaves the part after its last slash.
    for (const std::string& e : recorder.events)
        if (e.rfind("progress", 0) == 0 || e.rfind("Loading assets from", 0) == 0)
            order.push_back(e.rfind("progress", 0) == 0 ? e.substr(0, 13) : fs::path(e).filename().string());
    // The .tsz files come first, then .tst, then .zip, sorted by name within an extension. The
    // fraction already counts the archive about to be opened, so the first of four reports 0.25
    // and the last 1.00.
    EXPECT_EQ(order, (std::vector<std::string>{"progress 0.25", "A.TSZ", "progress 0.50", "c.tsz", "progress 0.75",
                                               "a.tst", "progress 1.00", "b.zip"}));
    ASSERT_EQ(provider->GetArchives().size(), 4u);
    EXPECT_EQ(ReadAsset(provider->OpenAsset("A.TSZ")), "A.TSZ");

    recorder.events.clear();
    fs::create_directories(dir / "Empty");
    // An empty folder and one that does not exist both pass silently, with no progress report and
    // no log line.
    provider->ScanFolder((dir / "Empty").string() + "/", 0);
    provider->ScanFolder((dir / "Missing").string() + "/", 0);
    EXPECT_TRUE(recorder.events.empty());
    provider->RemoveObserver(&recorder);
}

TEST_F(ProviderTest, VersionRuleDecidesTheDefinitionAndTheBytesFollowIt)
{
    // A loose library declares Logo (version 1) and Sky (no version).
    const fs::path library = dir / "Assets" / "Library.tml";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // LoadDefinitionsFile reads it.
    std::ofstream(library) << "<Resources><Texture name='Logo' source='Assets\\Logo.png' version='1'/>"
                              "<Texture name='Sky' source='Assets\\Sky.png'/></Resources>";
    ASSERT_TRUE(manager->LoadDefinitionsFile(library.string(), 0));

    // Logo goes from loose version 1 to 2 here, and the 1 in b.tsz loses. Sky has no version in
    // the library, so version 1 replaces it, and the equal 1 in b.tsz does not. Moon starts at 3
    // in b.tsz and moves to 4 in c.tsz.
    const std::string newer = Archive("a.tsz", {{"index.xml", Index("<Texture name='Logo' source='l.png' version='2'/>"
                                                                    "<Texture name='Sky' source='s.png' version='1'/>")},
                                               {"l.png", "ARCHIVED LOGO"}, {"s.png", "ARCHIVED SKY"}});
    const std::string same = Archive("b.tsz", {{"index.xml", Index("<Texture name='Logo' source='l.png' version='1'/>"
                                                                   "<Texture name='Sky' source='s.png' version='1'/>"
                                                                   "<Texture name='Moon' source='m.png' version='3'/>")},
                                              {"l.png", "OLD LOGO"}, {"s.png", "SECOND SKY"}, {"m.png", "SECOND MOON"}});
    const std::string later = Archive("c.tsz", {{"index.xml", Index("<Texture name='Moon' source='m.png' version='4'/>")},
                                               {"m.png", "THIRD MOON"}});
    ASSERT_TRUE(provider->LoadArchive(newer, 0));
    ASSERT_TRUE(provider->LoadArchive(same, 0));

    EXPECT_EQ(recorder.Count("Loading compressed asset: Logo"), 1);
    EXPECT_EQ(recorder.Count("Ignoring compressed asset: Logo"), 1);
    EXPECT_EQ(recorder.Count("Ignoring compressed asset: Sky"), 1) << "equal versions keep the first";
    // The winning definition names the archive as its file, not the l.png inside it.
    EXPECT_EQ(manager->FindAssetDefinition("Texture", "Logo", 3).GetFile(), (dir / "Assets" / "a.tsz").string());
    // The low bit of the origin is set for this definition, which came from an archive.
    EXPECT_EQ(manager->FindAssetDefinition("Texture", "Logo", 3).GetOrigin() & 1, 1);
    // All three names are in more than one place or version, and the bytes must come from the
    // archive whose definition won, not from the one loaded last.
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Logo")), "ARCHIVED LOGO");
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Sky")), "ARCHIVED SKY");
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Moon")), "SECOND MOON");

    // A later archive with a higher version takes over the definition and the bytes.
    ASSERT_TRUE(provider->LoadArchive(later, 0));
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Moon")), "THIRD MOON");
    // Archives are listed in load order, so index 2 is c.tsz, the third one loaded.
    EXPECT_EQ(provider->FindArchive("Moon"), provider->GetArchives()[2].get());
}

TEST_F(ProviderTest, AnArchivedElementThatLostIsNotServed)
{
    const fs::path library = dir / "Assets" / "Library.tml";
    std::ofstream(library) << "<Resources><Texture name='Logo' source='Assets\\Logo.png' version='1'/></Resources>";
    ASSERT_TRUE(manager->LoadDefinitionsFile(library.string(), 0));
    // Both versions are 1, and a tie keeps the definition that was there first, here the loose
    // one.
    ASSERT_TRUE(provider->LoadArchive(Archive("a.tsz", {{"index.xml", Index("<Texture name='Logo' source='l.png' version='1'/>")},
                                                        {"l.png", "ARCHIVED"}}), 0));
    EXPECT_EQ(recorder.Count("Ignoring compressed asset: Logo"), 1);
    EXPECT_FALSE(manager->IsArchived("Logo")) << "the loose definition won, so its file is read";
    // The archive does contain a Logo, but serving follows the catalogue. Handing out its bytes
    // would pair the loose definition with another file's content.
    EXPECT_EQ(provider->OpenAsset("Logo"), nullptr);
}

TEST_F(ProviderTest, BadArchivesAreLoggedAndSkippedAndARebuildLoadsEachOnce)
{
    Archive("good1.tsz", {{"index.xml", Index("<Texture name='One' source='1.png'/>")}, {"1.png", "1"}});
    // A bare Resources root and the .zip extension are both accepted, so this counts among the
    // archives that load.
    Archive("good2.zip", {{"index.xml", "<Resources><Texture name='Two' source='2.png'><Meta thumbnail='t2.png'/></Texture></Resources>"},
                          {"2.png", "2"}, {"t2.png", "T2"}});
    Archive("noindex.tsz", {{"other.xml", "<Project/>"}});
    Archive("badxml.tst", {{"index.xml", "<Project"}});
    ziptest::WriteFile(dir / "Assets" / "empty.tsz", {});
    std::vector<uint8_t> cut = ziptest::ReadFile(dir / "Assets" / "good1.tsz");
    // Twelve bytes off the end cut into the 22-byte end-of-central-directory record, so the zip's
    // directory cannot be found.
    cut.resize(cut.size() - 12);
    ziptest::WriteFile(dir / "Assets" / "cut.zip", cut);
    // An index claiming almost 4 GiB, and one with a flipped byte (stored, so the CRC must catch it).
    ziptest::WriteRawZip(dir / "Assets" / "huge.tsz", {{"index.xml", Index("")}}, true);
    std::vector<uint8_t> huge = ziptest::ReadFile(dir / "Assets" / "huge.tsz");
    ziptest::PatchDeclaredSize(huge, "index.xml", 0xFFFFFFF0u);
    ziptest::WriteFile(dir / "Assets" / "huge.tsz", huge);
    ziptest::WriteRawZip(dir / "Assets" / "crc.tsz", {{"index.xml", Index("<Texture name='C' source='c.png'/>")}}, true);
    std::vector<uint8_t> crc = ziptest::ReadFile(dir / "Assets" / "crc.tsz");
    // Turns "<Project>" into "<PrOject>" without changing any length, so the sizes in the headers
    // still agree with the data.
    crc[ziptest::DataOffset(crc, "index.xml") + 3] ^= 0x20;
    ziptest::WriteFile(dir / "Assets" / "crc.tsz", crc);
    // A package whose entry escapes loads, but the escaping entry is never served.
    Archive("slip.zip", {{"index.xml", Index("<Texture name='Evil' source='..\\evil.png'/>")}, {"../evil.png", "EVIL"}});

    // Sampled after the damaged files are built, so the memory used to make them does not count
    // towards the limit of 100 MiB.
    const long rssBefore = ziptest::PeakRssKiB();
    provider->ScanFolder(Folder(), 0);
    EXPECT_LT(ziptest::PeakRssKiB() - rssBefore, 100 * 1024);
    // Each bad archive gives one line with its full path, and the scan goes on to the next file.
    for (const char* bad : {"noindex.tsz", "badxml.tst", "empty.tsz", "cut.zip", "huge.tsz", "crc.tsz"})
        EXPECT_EQ(recorder.Count("tesArchiveResources: Failed to load " + Folder() + bad), 1) << bad;
    // Nine files are in the folder and six are bad, which leaves good1.tsz, good2.zip and
    // slip.zip.
    EXPECT_EQ(provider->GetArchives().size(), 3u);
    // Evil is catalogued and mapped, so an asset object comes back, but its entry cannot be found
    // when it is opened.
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Evil")), "<failed>");
    provider->CloseAll();
    std::filesystem::remove(dir / "Assets" / "slip.zip");
    // Empties the catalogue, so that the definitions have to come from the archives still in the
    // folder.
    manager->ClearDefinitions(3, true);
    provider->ScanFolder(Folder(), 0);
    EXPECT_EQ(provider->GetArchives().size(), 2u);
    EXPECT_EQ(ReadAsset(provider->OpenAsset("One")), "1");
    EXPECT_EQ(ReadAsset(provider->OpenThumbnail("Two")), "T2");
    // One has no Meta element, so null is returned and not an asset that fails to open.
    EXPECT_EQ(provider->OpenThumbnail("One"), nullptr);

    // Assets handed out and definitions outlive CloseAll.
    std::unique_ptr<hcExternalAsset> held(provider->OpenAsset("Two"));
    provider->CloseAll();
    EXPECT_TRUE(provider->GetArchives().empty());
    // Closing affects the provider alone. It stops serving the name at once, while the manager
    // keeps the definition.
    EXPECT_FALSE(provider->HasAsset("One"));
    EXPECT_TRUE(manager->HasAssetDefinition("Texture", "One", 3));
    EXPECT_EQ(ReadAsset(held.release()), "2");

    // The editor's rebuild empties the catalogue first; archives then load once each, and serve again.
    manager->ClearDefinitions(3, true);
    provider->ScanFolder(Folder(), 0);
    EXPECT_EQ(provider->GetArchives().size(), 2u);
    EXPECT_EQ(ReadAsset(provider->OpenAsset("One")), "1");
    // A rescan that keeps the catalogue still serves the archives' own definitions.
    provider->CloseAll();
    provider->ScanFolder(Folder(), 0);
    EXPECT_EQ(provider->GetArchives().size(), 2u);
    // The definitions of the first scan are still in the catalogue, so the reloaded elements meet
    // versions equal to their own. An equal version from another source loses, but these
    // definitions name the same archive file and must be served again.
    EXPECT_EQ(ReadAsset(provider->OpenAsset("Two")), "2");
}

// The package of an exported game, read from its file and in place from the program it is bound to.
namespace {

struct Package
{
    std::string file;    // the .tsz
    std::string program; // a runner copy carrying the package as CONTENT
};

// Writes the package once as a file and once bound into a program, from the same bytes, so a
// difference between the two can only come from how they are read. The caller must provide the
// folder.
Package WritePackage(const fs::path& folder, const std::vector<uint8_t>& png, const std::vector<uint8_t>& ogg)
{
    ZipWriter writer;
    writer.Add("index.xml", std::string("<Project name='Demo'><Resources>"
                                        "<Texture name='Logo' source='Assets\\Img\\Logo.png'/>"
                                        "<Audio name='Theme' source='Assets\\Audio\\Theme.ogg'/>"
                                        "</Resources><Story/></Project>"));
    writer.Add("Assets/Img/Logo.png", png);
    writer.Add("Assets/Audio/Theme.ogg", ogg);
    Package package{(folder / "Demo.tsz").string(), (folder / "Demo").string()};
    // The checks here are EXPECT because a fatal ASSERT returns without a value and cannot be used
    // in a function that returns one.
    EXPECT_TRUE(writer.Commit(package.file)) << writer.GetError();
    fs::copy_file("/bin/true", package.program, fs::copy_options::overwrite_existing);
    platform::exe::ResourceUpdater update;
    EXPECT_TRUE(update.Begin(package.program));
    // The package's name without its extension, zero-terminated, is stored next to the package
    // itself.
    update.Put(platform::exe::kResourceRawData, "ARCHIVE", 0, {'D', 'e', 'm', 'o', 0});
    // Needs the .tsz that the writer committed above; the whole file becomes the resource, so the
    // archive can be read where it lies.
    EXPECT_TRUE(update.PutFile(platform::exe::kResourceRawData, "CONTENT", 0, package.file));
    EXPECT_TRUE(update.Commit());
    return package;
}

// Installs a fresh provider over either form of the package.
tesArchivedAssetProvider* InstallPackage(const Package& package, bool inPlace)
{
    // A new provider replaces the one from the previous pass, so an archive opened in the other
    // form cannot answer.
    auto* provider = new tesArchivedAssetProvider();
    hcAssetManager::Get()->SetExternalAssetProvider(provider);
    // Without this, definitions from the previous pass would stay and win the tie, since neither
    // form declares a version, and they would name the other form's file.
    hcAssetManager::Get()->ClearDefinitions(3, true);
    if (!inPlace) {
        EXPECT_TRUE(provider->LoadArchive(package.file, 0));
        return provider;
    }
    auto* archive = new tesArchive();
    // The archive is opened by the caller and then handed to the provider, which takes it like one
    // it loaded itself. It is not deleted here.
    EXPECT_TRUE(archive->OpenFromResource("CONTENT", package.program));
    EXPECT_TRUE(provider->AddArchive(archive, 0));
    return provider;
}

} // namespace

class PackagePictureTest : public assettest::LibraryTest
{
};

TEST_F(PackagePictureTest, FileAndInPlacePackagesGiveTheSamePixels)
{
    const gfx::Image picture = assettest::Pattern(6, 5, 9);
    // The sound is just the four bytes "OggS", because this test does not play it.
    const Package package = WritePackage(root, gfx::EncodePng(picture), {'O', 'g', 'g', 'S'});
    for (bool inPlace : {false, true}) {
        InstallPackage(package, inPlace);
        hcTexture* logo = manager->GetTextureByName("Logo");
        ASSERT_NE(logo, nullptr) << inPlace;
        EXPECT_EQ(logo->GetContentSize(), (hcPoint{6, 5}));
        // The picture is compared after drawing, pixel by pixel, with the one that was encoded.
        // Zero differences in both passes means the two forms also agree with each other.
        EXPECT_EQ(Differences(DrawAndRead(logo), picture), 0) << (inPlace ? "in place" : "file");
    }
}

class PackageSoundTest : public AudioTest
{
protected:
    void SetUp() override
    {
        RegisterBuiltInResourceKinds();
        AudioTest::SetUp();
    }
    // The asset manager, and with it the installed provider, goes first, while the audio set up by
    // the base class is still there.
    void TearDown() override
    {
        hcAssetManager::Destroy();
        AudioTest::TearDown();
    }
};

TEST_F(PackageSoundTest, FileAndInPlacePackagesPlayTheSameSound)
{
    // A real encoded tone of half a second is needed, because this test decodes and plays it.
    const std::vector<uint8_t> ogg = testsounds::ReadFile(testsounds::EncodeTone(dir, "Theme.ogg", 0.5));
    ASSERT_FALSE(ogg.empty());
    const fs::path folder = fs::path(dir.File("package"));
    fs::create_directories(folder);
    // Three arbitrary bytes serve as the picture, which is not decoded here.
    const Package package = WritePackage(folder, {1, 2, 3}, ogg);

    std::vector<std::vector<float>> heard;
    for (bool inPlace : {false, true}) {
        InstallPackage(package, inPlace);
        tesAudio theme;
        theme.SetName("Theme");
        theme.SetSource("Assets\\Audio\\Theme.ogg");
        // Shows that the sound will come from the package, not from a loose file at the source
        // path.
        ASSERT_TRUE(theme.IsPacked());
        // Drops what the previous pass left, so both recordings start at their own Play and can be
        // compared sample by sample.
        output_->ClearCaptured();
        manager->Play(&theme, tesAudioManager::kMusic, 1.0f, 0.0f, 0);
        ASSERT_NE(Stream(0), nullptr);
        // 0.3 seconds is shorter than the tone, so it is still sounding when the level is
        // measured.
        Run(0.3);
        // Without a minimum level, two silent recordings would compare equal and the test would
        // pass without any sound.
        EXPECT_GT(RecentPeak(0.2), 0.05f) << inPlace;
        heard.push_back(output_->Captured());
        manager->StopGroup(tesAudioManager::kMusic);
        // Runs the output a little longer after the stop, before `theme` goes out of scope at the
        // end of the pass.
        Run(0.1);
    }
    // An exact comparison of the float samples: both forms hold the same Ogg bytes and go through
    // the same steps, so no tolerance is allowed.
    EXPECT_EQ(heard[0], heard[1]);
}
